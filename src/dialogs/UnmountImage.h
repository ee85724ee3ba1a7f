// The "Unmount Image" dialog: lists the volumes the engine has open from
// image files, whoever mounted them, and dismounts the selected one on OK,
// offering a forced dismount when the ordinary one fails.
#pragma once

#include "dialogs/ModalCtl.h"
#include "ui/Form.h"
#include "ui/ListView.h"

#include <memory>

class TOpenVolume;
class TOpenVolumeList;

class TUnmountImageForm : public TForm {
public:
    enum TControlId : int {
        InfoLabelId = 101,
        ListViewId,
    };
    static constexpr int ClientWidth = 414;
    static constexpr int ClientHeight = 281;

    TUnmountImageForm();
    ~TUnmountImageForm() override;

    void Create(HWND Owner);
    // Create and ShowModal in one.
    int Execute(HWND Owner);

    // Dismounts one volume; when that fails, asks whether to force it. A
    // declined force raises TDismountDeclined; other errors pass on.
    void Dismount(TOpenVolume& Volume);
    // Enumerates the open image volumes again and shows them.
    void UpdateDisplay();
    // The unmount dialog when it is the active window, else nullptr: the eject
    // handler refreshes it after dismounting an image volume.
    static TUnmountImageForm* ActiveForm();

    TListView ListView() const { return Item<TListView>(ListViewId); }
    const TOpenVolumeList& OpenVolumeList() const { return *FOpenVolumeList; }
    const TModalCtlFrame& ModalCtlFrame() const { return FModalCtlFrame; }

    // The user answered No to the force question: nothing to report.
    struct TDismountDeclined {};

protected:
    void OnCreate() override;
    void OnDestroy() override;
    bool OnCommand(const TCommandArgs& Args) override;
    LRESULT OnNotify(const NMHDR& Header) override;
    void OnPaint(HDC DC, const RECT& Rect) override;

private:
    void FormCreate();
    void ListViewData(NMLVDISPINFOW& Info);
    void OKButtonClick();

    std::unique_ptr<TOpenVolumeList> FOpenVolumeList;
    TModalCtlFrame FModalCtlFrame;
    TImageListHandle FImages;
    TBitmapHandle FLogo;
    // Texts handed to the list view until it asks again.
    std::wstring FItemText;
};
