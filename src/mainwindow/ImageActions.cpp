// The Image menu: create an image file, mount one as a removable drive,
// unmount such drives. These mounts live only in the engine: they never enter
// the disk list, the configuration file or the list view.
#include "app/MainGUI.h"
#include "dialogs/BusyDialog.h"
#include "dialogs/CreateImage.h"
#include "dialogs/ImageFileDialogs.h"
#include "dialogs/MountImage.h"
#include "dialogs/UnmountImage.h"
#include "engine/Format.h"
#include "engine/VirtualVolume.h"
#include "localisation/LangClass.h"

namespace {

std::wstring Tr(const wchar_t* Text) {
    return Lang().GetItemName(Text);
}

bool FileExists(const std::wstring& Name) {
    return GetFileAttributesW(Name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

bool TNvMainGUIForm::InvokeOpenImageDialog(HWND Owner, std::wstring& AFileName) {
    return ::InvokeOpenImageDialog(Owner, AFileName);
}

bool TNvMainGUIForm::InvokeSaveImageDialog(HWND Owner, std::wstring& AFileName) {
    return ::InvokeSaveImageDialog(Owner, AFileName);
}

void TNvMainGUIForm::ActionCreateImageExecute() {
    TCreateImageForm form;
    if (form.Execute(Handle()) != mrOk)
        return;
    try {
        TImageCreator creator;
        creator.SetOverwrite(true);
        creator.SetFileName(form.FileName());
        creator.SetImageSize(form.FileSize());
        creator.SetFileSystem(static_cast<uint32_t>(form.FileSystem()));
        creator.SetVolumeLabel(form.VolumeLabel());
        creator.SetHDDEmulation(form.HDDEmulation());
        const bool existed = FileExists(creator.FileName());
        {
            TProgressWindow busy(Handle());
            busy.SetLabelText(Tr(L"Creating image..."));
            try {
                creator.CreateImage();
            } catch (const EVolumeError&) {
                // A file the failed creation left behind is no image; one that was there before is not ours
                // to remove.
                if (!existed)
                    DeleteFileW(creator.FileName().c_str());
                throw;
            }
        }
        InfoBox(FormatText(
            Tr(L"Image file created in '%s'. You can now mount it by choosing Image > Mount Image."),
            {form.FileName()}));
    } catch (const EVolumeError& e) {
        ErrorBox(e.Message());
    }
}

void TNvMainGUIForm::ActionMountImageExecute() {
    TMountImageForm form;
    if (form.Execute(Handle()) != mrOk)
        return;
    try {
        TDiskVolume volume;
        volume.SetImageFile(form.FileName());
        volume.SetLocalLink(FLocalLinks);
        volume.SetRemovable(true);
        volume.SetLetter(form.Letter());
        volume.SetHDDEmulation(form.HDDEmulation());
        TProgressWindow busy(Handle());
        busy.SetLabelText(Tr(L"Mounting..."));
        volume.MountDiskVolume();
    } catch (const EVolumeError& e) {
        ErrorBox(e.Message());
    }
}

void TNvMainGUIForm::ActionUnmountImageExecute() {
    TUnmountImageForm form;
    form.Execute(Handle());
}
