// Export of the whole disk set to a file of the user's choice, and import
// from such a file: from the File menu (replacing every disk) and from the
// command line (adding to them).
#include "app/ConfigFile.h"
#include "app/MainGUI.h"
#include "engine/Common.h"
#include "localisation/LangClass.h"
#include "model/Volumes.h"
#include "ui/Prompt.h"

namespace {

std::wstring Tr(const wchar_t* Text) {
    return Lang().GetItemName(Text);
}

TFileDialogSpec XmlFileSpec() {
    return {Tr(L"XML files"), L"*.xml", L"xml"};
}

} // namespace

void TNvMainGUIForm::ActionExportAllDisksExecute() {
    std::wstring fileName;
    if (!Prompt().SaveFileDialog(Handle(), XmlFileSpec(), fileName))
        return;
    // A failure goes to the default error report.
    SaveConfig(csLogonDisks | csBootDisks, fileName);
}

void TNvMainGUIForm::ActionImportDisksExecute() {
    TUserVolumeList& list = CommandDiskList();
    if (list.Count() > 0 &&
        !ConfirmBox(Tr(L"This will dismount and delete all the disks currently configured. Continue?"),
                    MB_ICONWARNING))
        return;
    TFileDialogSpec desc = XmlFileSpec();
    desc.DefaultExt.clear();
    std::wstring fileName;
    if (!Prompt().OpenFileDialog(Handle(), desc, fileName))
        return;
    try {
        // The whole file is read and checked before any disk is touched: a
        // bad file must not cost the user the disks they have.
        std::vector<std::unique_ptr<TUserVolume>> disks;
        if (!ReadDiskFile(fileName, FLocalLinks, disks))
            throw Exception(fileName + L"\r\n" + SystemErrorText(ERROR_FILE_NOT_FOUND));
        list.AutoDismount(TUserVolumeList::dtBoth);
        list.ClearDisks();
        AddImportedDisks(std::move(disks));
    } catch (const Exception& e) {
        // What was done stays done; the list shows it.
        UpdateDisplay();
        ErrorBox(e.Message());
    }
}

void TNvMainGUIForm::ImportFromFile(const std::wstring& FileName) {
    std::vector<std::unique_ptr<TUserVolume>> disks;
    // A path that names no file imports nothing; the configuration is saved all the same.
    ReadDiskFile(FileName, FLocalLinks, disks);
    AddImportedDisks(std::move(disks));
}

void TNvMainGUIForm::AddImportedDisks(std::vector<std::unique_ptr<TUserVolume>> Disks) {
    TUserVolumeList& list = CommandDiskList();
    // Boot disks are registered with the engine as they join.
    try {
        for (auto& disk : Disks)
            list.Add(std::move(disk));
        SaveConfig(csSettings);
    } catch (...) {
        // The disks added before the failure stay; the list shows them.
        UpdateDisplay();
        throw;
    }
    UpdateDisplay();
}
