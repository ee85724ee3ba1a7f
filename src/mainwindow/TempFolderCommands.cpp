// The TEMP variables: the checks at start-up that warn when they point at a
// RAM disk, and the command that sets them through the TEMP folder dialog.
#include "app/MainGUI.h"
#include "base/Text.h"
#include "dialogs/TempFolder.h"
#include "localisation/LangClass.h"
#include "model/Volumes.h"

namespace {

// A variable of this process's own environment; empty when it is not set.
std::wstring ProcessVariable(const wchar_t* Name) {
    DWORD size = GetEnvironmentVariableW(Name, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    DWORD length = GetEnvironmentVariableW(Name, value.data(), size);
    if (length == 0 || length >= size)
        return {};
    value.resize(length);
    return value;
}

} // namespace

bool TNvMainGUIForm::TempOnRamDisk(const wchar_t* Name) const {
    const std::wstring value = ProcessVariable(Name);
    return !value.empty() && IsMemoryVolumeLetter(UpperAscii(value[0]));
}

bool TNvMainGUIForm::TempAtRamDiskRoot(const wchar_t* Name) const {
    if (!TempOnRamDisk(Name))
        return false;
    // R:\TEMP\ counts as a root too: only the last character is looked at.
    const wchar_t last = ProcessVariable(Name).back();
    return last == L':' || last == L'\\';
}

void TNvMainGUIForm::CheckTempVariables() {
    if (FLocalLinks && (TempOnRamDisk(L"TMP") || TempOnRamDisk(L"TEMP")))
        InfoBox(
            Lang().GetItemName(L"The application has detected that you have the TMP/TEMP environment "
                               L"variables set to use a RAM disk. "
                               L"In this case some installation programs may not work correctly. Please turn "
                               L"the 'Global drive letters "
                               L"for RAM volumes' option on in the settings in order to fix this problem."));
    if (FShowTempRootWarning && (TempAtRamDiskRoot(L"TMP") || TempAtRamDiskRoot(L"TEMP")))
        InfoWithOptOut(
            Lang().GetItemName(L"The application has detected that you have the TMP/TEMP environment "
                               L"variables set to use the root of a RAM disk. Some programs may not work "
                               L"correctly in this case. It is recommended to create a folder on the RAM "
                               L"disk and then update the variables to point to that folder, e.g. "
                               L"R:\\TEMP."),
            FShowTempRootWarning);
}

void TNvMainGUIForm::ActionSetTempFolderExecute() {
    TTempFolderForm dialog(FTempBackup);
    if (dialog.Execute(Handle()) != mrOk)
        return;
    FTempBackup = dialog.TempBackup();
    SaveRegistrySettings();
}
