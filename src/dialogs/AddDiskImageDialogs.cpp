#include "dialogs/AddDiskImageDialogs.h"

#include "dialogs/CreateImage.h"
#include "dialogs/ImageFileDialogs.h"
#include "engine/VirtualVolume.h"

bool AskForNewImage(HWND Owner, TImageCreator& Creator) {
    TCreateImageForm form;
    if (form.Execute(Owner) != mrOk)
        return false;
    Creator.SetFileName(form.FileName());
    Creator.SetImageSize(form.FileSize());
    Creator.SetHDDEmulation(form.HDDEmulation());
    // Already cleaned for the file system by the dialog.
    Creator.SetVolumeLabel(form.VolumeLabel());
    // RAW keeps the creator's own default.
    if (form.FileSystem() != fsRAW)
        Creator.SetFileSystem(static_cast<uint32_t>(form.FileSystem()));
    return true;
}

bool AskForImageFile(HWND Owner, std::wstring& FileName) {
    return InvokeOpenImageDialog(Owner, FileName);
}
