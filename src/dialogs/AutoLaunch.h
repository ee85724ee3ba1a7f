// The "Automatically Starting Applications" dialog: the command lines the
// program starts once its disks are up, each with its program's icon. It
// edits its own copy of the list; the caller takes the copy back after OK.
// OK is not the default button, so Enter (also the one that ends an
// in-place edit) never closes the dialog.
#pragma once

#include "dialogs/ModalCtlVert.h"
#include "ui/Actions.h"
#include "ui/Form.h"
#include "ui/ListView.h"
#include "ui/MessageLoop.h"

#include <memory>
#include <string>
#include <vector>

class TAutoLaunchForm : public TForm {
public:
    enum TControlId : int {
        ListViewId = 101,
        ButtonAddId,
        ButtonDelId,
        // A label without a size: it names the list for a screen reader.
        ListLabelId,
    };
    // The buttons' commands carry the buttons' ids.
    static constexpr int ActionAddAppId = ButtonAddId;
    static constexpr int ActionDelAppId = ButtonDelId;
    static constexpr int ClientWidth = 429;
    static constexpr int ClientHeight = 314;

    // Works on a copy of the given list.
    explicit TAutoLaunchForm(std::vector<std::wstring> AutoStartingApps);
    ~TAutoLaunchForm() override;

    void Create(HWND Owner);
    // Create and ShowModal in one.
    int Execute(HWND Owner);

    // The edited copy.
    const std::vector<std::wstring>& AutoStartingApps() const { return FAutoStartingApps; }
    // Shows the list's current length and repaints it.
    void UpdateView();
    // Runs the commands' enabled rules and shows them on the buttons.
    void UpdateActions();

    // The system's small-icon index of the program a command line starts; -1 when it has none.
    static int ProgramIconIndex(const std::wstring& CommandLine);

    TListView ListView() const { return Item<TListView>(ListViewId); }
    TButton ButtonAdd() const { return Item<TButton>(ButtonAddId); }
    TButton ButtonDel() const { return Item<TButton>(ButtonDelId); }
    const TModalCtrlVertFrame& ModalCtrlVertFrame() const { return FModalCtrlVertFrame; }
    TActionList& ActionList() { return FActionList; }

protected:
    void OnCreate() override;
    void OnShow(bool Showing) override;
    bool OnCommand(const TCommandArgs& Args) override;
    LRESULT OnNotify(const NMHDR& Header) override;

private:
    void FormCreate();
    void ListViewData(NMLVDISPINFOW& Info);
    void ListViewEdited(const NMLVDISPINFOW& Info);
    void ActionAddAppExecute();
    void ActionDelAppExecute();

    std::vector<std::wstring> FAutoStartingApps;
    TModalCtrlVertFrame FModalCtrlVertFrame;
    TActionList FActionList;
    std::unique_ptr<TIdleHandler> FIdleUpdate;
    // The text handed to the list view until it asks again.
    std::wstring FItemText;
};
