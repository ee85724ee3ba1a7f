// The "Mount Image" dialog: an existing image file, a free drive letter and
// whether the image is presented as a hard disk. It mounts nothing; the
// caller reads the properties after OK.
#pragma once

#include "dialogs/ModalCtl.h"
#include "ui/Form.h"

#include <string>

class TMountImageForm : public TForm {
public:
    enum TControlId : int {
        FileNameLabelId = 101,
        FileNameEditId,
        BrowseButtonId,
        DriveLetterLabelId,
        DriveLetterComboBoxId,
        HardDiskEmulationCheckBoxId,
    };
    static constexpr int ClientWidth = 310;
    static constexpr int ClientHeight = 181;

    void Create(HWND Owner);
    // Create and ShowModal in one.
    int Execute(HWND Owner);

    std::wstring FileName() const;
    // The chosen letter; 0 when no letter was free.
    wchar_t Letter() const;
    bool HDDEmulation() const;

    TEdit FileNameEdit() const { return Item<TEdit>(FileNameEditId); }
    TButton BrowseButton() const { return Item<TButton>(BrowseButtonId); }
    TComboBox DriveLetterComboBox() const { return Item<TComboBox>(DriveLetterComboBoxId); }
    TCheckBox HardDiskEmulationCheckBox() const { return Item<TCheckBox>(HardDiskEmulationCheckBoxId); }
    const TModalCtlFrame& ModalCtlFrame() const { return FModalCtlFrame; }

protected:
    void OnCreate() override;
    bool OnCommand(const TCommandArgs& Args) override;

private:
    void FormCreate();
    void FileNameEditRightButtonClick();
    void OKButtonClick();

    TModalCtlFrame FModalCtlFrame;
};
