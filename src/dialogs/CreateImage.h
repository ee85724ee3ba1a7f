// The "Create Image" dialog: name, size, file system, label and image type of
// a new image file. It creates nothing; the caller reads the properties after
// OK and makes the file. OK is enabled only for a rooted, local file name,
// and asks before a typed name replaces an existing file.
#pragma once

#include "dialogs/ModalCtl.h"
#include "model/VolumesText.h"
#include "ui/Form.h"

#include <cstdint>
#include <string>

class TCreateImageForm : public TForm {
public:
    enum TControlId : int {
        FileNameLabelId = 101,
        FileNameEditId,
        BrowseButtonId,
        SizeLabelId,
        ImageTypeLabelId,
        ImageTypeComboBoxId,
        SizeEditLabelId,
        SizeEditId,
        SizeUpDownId,
        FileSystemLabelId,
        FileSystemComboBoxId,
        LabelEditLabelId,
        LabelEditId,
    };
    static constexpr int ClientWidth = 325;
    static constexpr int ClientHeight = 200;

    void Create(HWND Owner);
    // Create and ShowModal in one.
    int Execute(HWND Owner);

    // The text of the file-name edit.
    std::wstring FileName() const;
    // The size in bytes: whole megabytes, 1 to 2147483647.
    uint64_t FileSize() const;
    TFileSystemType FileSystem() const;
    // The label edit's text made fit for the chosen file system.
    std::wstring VolumeLabel() const;
    // The image type "Hard Disk" is chosen.
    bool HDDEmulation() const;

    TEdit FileNameEdit() const { return Item<TEdit>(FileNameEditId); }
    TButton BrowseButton() const { return Item<TButton>(BrowseButtonId); }
    TLabel SizeLabel() const { return Item<TLabel>(SizeLabelId); }
    TComboBox ImageTypeComboBox() const { return Item<TComboBox>(ImageTypeComboBoxId); }
    TEdit SizeEdit() const { return Item<TEdit>(SizeEditId); }
    TUpDown SizeUpDown() const { return Item<TUpDown>(SizeUpDownId); }
    TComboBox FileSystemComboBox() const { return Item<TComboBox>(FileSystemComboBoxId); }
    TEdit LabelEdit() const { return Item<TEdit>(LabelEditId); }
    const TModalCtlFrame& ModalCtlFrame() const { return FModalCtlFrame; }

protected:
    void OnCreate() override;
    bool OnCommand(const TCommandArgs& Args) override;

private:
    void FormCreate();
    void FileNameEditChange();
    void FileSystemComboBoxChange();
    void FileNameEditRightButtonClick();
    void OKButtonClick();

    TModalCtlFrame FModalCtlFrame;
    TFontHandle FBoldFont;
    // The name the save dialog gave, whose overwrite question the user has answered.
    std::wstring FChosenName;
};
