// The "Add/Edit Disk" dialog: size, image file, drive letter, mount options,
// file system and folders of one configured disk, logon or boot. The caller
// copies a disk's values in, shows the dialog and copies them back on OK;
// OK checks the entries and keeps the dialog open on a failure. From here
// the user can also create a new image, browse for one and open the
// advanced properties.
#pragma once

#include "dialogs/ModalCtl.h"
#include "model/VolumesText.h"
#include "ui/ButtonedEdit.h"
#include "ui/Form.h"

#include <cstdint>
#include <string>
#include <vector>

class TAddDiskForm : public TForm {
public:
    static constexpr int DiskInfoGroupBoxId = 101;
    static constexpr int SizeLabelId = 102;
    static constexpr int SizeEditId = 103;
    static constexpr int SizeUpDownId = 104;
    static constexpr int SizeInfoLabelId = 105;
    static constexpr int ImageFileLabelId = 106;
    static constexpr int ImageSizeLabelId = 107;
    static constexpr int ImageFileEditId = 108;
    static constexpr int CreateImageButtonId = 109; // at the left end of the image field
    static constexpr int BrowseImageButtonId = 110; // at the right end
    static constexpr int MountGroupBoxId = 111;
    static constexpr int HardDiskEmulationCheckBoxId = 112;
    static constexpr int DriveLetterLabelId = 113;
    static constexpr int DriveLetterComboBoxId = 114;
    static constexpr int SaveToImageCheckBoxId = 115;
    static constexpr int MountAsRemovableCheckBoxId = 116;
    static constexpr int SecurelyEraseCheckBoxId = 117;
    static constexpr int FileSystemGroupBoxId = 118;
    static constexpr int FileSystemLabelId = 119;
    static constexpr int FileSystemComboBoxId = 120;
    static constexpr int FolderLabelId = 121;
    static constexpr int FolderMemoId = 122;
    static constexpr int AdvancedButtonId = 123;

    static constexpr int SizeMin = 1;
    static constexpr int SizeMax = 2147483647;

    // Creates the dialog (not shown) owned by Owner. UsedFreeMemory: bytes
    // that count as available besides the engine's free memory (the size of
    // a mounted disk being edited, else 0).
    TAddDiskForm(HWND Owner, bool BootDisk, uint64_t UsedFreeMemory);

    std::wstring ImageFile() const;
    // Runs the image-name handler.
    void SetImageFile(const std::wstring& Value);
    uint64_t Size() const; // bytes
    void SetSize(uint64_t Value);
    // The first character of the selected item; 0 when none is selected.
    wchar_t Letter() const;
    // Adds the letter's item when missing (after the free letters) and selects it.
    void SetLetter(wchar_t Value);
    bool Removable() const;
    void SetRemovable(bool Value);
    bool SaveToImage() const;
    void SetSaveToImage(bool Value);
    bool EraseEnabled() const;
    void SetEraseEnabled(bool Value);
    // Read only while one of the four items is selected: the caller always sets it.
    TFileSystemType FileSystem() const;
    void SetFileSystem(TFileSystemType Value);
    // The folder lines; the caller copies into and out of them.
    std::vector<std::wstring> CreateFolders() const;
    void SetCreateFolders(const std::vector<std::wstring>& Value);
    bool HDDEmulation() const;
    void SetHDDEmulation(bool Value);

    // Edited only in the advanced dialog.
    const std::wstring& VolumeLabel() const { return FVolumeLabel; }
    void SetVolumeLabel(const std::wstring& Value) { FVolumeLabel = Value; }
    bool VolumeCompression() const { return FVolumeCompression; }
    void SetVolumeCompression(bool Value) { FVolumeCompression = Value; }
    bool AutoFlush() const { return FAutoFlush; }
    void SetAutoFlush(bool Value) { FAutoFlush = Value; }
    uint32_t AutoFlushTime() const { return FAutoFlushTime; } // minutes
    void SetAutoFlushTime(uint32_t Value) { FAutoFlushTime = Value; }
    uint32_t NumaNode() const { return FNumaNode; }
    void SetNumaNode(uint32_t Value) { FNumaNode = Value; }
    bool SpecNuma() const { return FSpecNuma; }
    void SetSpecNuma(bool Value) { FSpecNuma = Value; }

    TButtonedEdit ImageFileEdit() const { return Item<TButtonedEdit>(ImageFileEditId); }
    TModalCtlFrame ModalCtlFrame;

protected:
    void OnCreate() override;
    void OnShow(bool Showing) override;
    bool OnCommand(const TCommandArgs& Args) override;

private:
    void FormCreate();
    void AddLetter(wchar_t Letter) const;
    void UpdateControls() const;
    void ClearDisabledOptions();
    void ImageFileEditChange();
    void CreateImageClick();
    void BrowseImageClick();
    void AdvancedButtonClick();
    void OKButtonClick();
    // Runs the OK checks in order; the first failure raises its message.
    void CheckEntries();
    bool HasImage() const { return !ImageFile().empty(); }

    bool FBootDisk;
    uint64_t FUsedFreeMemory;
    std::wstring FVolumeLabel;
    bool FVolumeCompression = false;
    bool FAutoFlush = false;
    uint32_t FAutoFlushTime = 0;
    uint32_t FNumaNode = 0;
    bool FSpecNuma = false;
    TFontHandle FBoldFont;
};
