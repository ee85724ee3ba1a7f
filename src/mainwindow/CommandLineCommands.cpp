// The commands of the command line: this process's own at start, and those a
// second start hands over. They run the window's disk operations, so each
// behaves like the matching menu command, with its prompts and messages.
#include "app/CmdLineUtil.h"
#include "app/MainGUI.h"
#include "base/Text.h"
#include "engine/Format.h"
#include "localisation/LangClass.h"
#include "mainwindow/MessageBoxes.h"
#include "model/Volumes.h"

namespace {

std::wstring Tr(const wchar_t* Text) {
    return Lang().GetItemName(Text);
}

bool IsAll(const std::wstring& Value) {
    return SameText(Value, L"all");
}

// The commands that change disks or the configuration; "force" only changes
// how later dismounts go.
const wchar_t* const ModifyingCommands[] = {L"import", L"mount", L"unmount", L"del", L"add", L"save"};

bool HasModifyingCommand(const std::vector<std::wstring>& Words) {
    for (const std::wstring& word : Words)
        for (const wchar_t* name : ModifyingCommands) {
            std::wstring value;
            if (MatchValueSwitch(name, word, value))
                return true;
        }
    return false;
}

} // namespace

bool TNvMainGUIForm::ProcessCommandLine(const std::wstring& CommandLine) {
    FLastCommandLine = CommandLine;
    ++FCommandLineCount;
    FForceUnount = false;
    const std::vector<std::wstring> words = SplitCommandLine(CommandLine);
    bool succeeded = true;
    try {
        // The same rule as the window's, without the need for a completed
        // start-up: a refused command line runs nothing at all.
        if (HasModifyingCommand(words) && !MayModifyFromCommandLine())
            throw ECmdLineError(RegularUserText());
        for (const std::wstring& word : words) {
            std::wstring value;
            if (MatchValueSwitch(L"import", word, value))
                ImportFromFile(value);
            else if (MatchValueSwitch(L"mount", word, value))
                succeeded = CmdMount(value) && succeeded;
            else if (MatchValueSwitch(L"unmount", word, value))
                succeeded = CmdUnmount(value) && succeeded;
            else if (MatchValueSwitch(L"del", word, value))
                succeeded = CmdDelete(value) && succeeded;
            else if (MatchValueSwitch(L"add", word, value))
                succeeded = CmdAdd(value) && succeeded;
            else if (MatchValueSwitch(L"save", word, value))
                CmdSave(value);
            else if (MatchSwitch(L"force", word))
                FForceUnount = true;
        }
    } catch (const Exception& e) {
        ErrorBox(Tr(L"Command line error:") + L" " + e.Message());
        return false;
    }
    return succeeded;
}

bool TNvMainGUIForm::MayModifyFromCommandLine() const {
    return FIsAdministrator || FAllowNonAdminModify;
}

void TNvMainGUIForm::RaiseDiskNotFound(const std::wstring& Value) {
    throw ECmdLineError(FormatText(Tr(L"disk %s is not found"), {Value}));
}

TUserVolumeList& TNvMainGUIForm::CommandDiskList() const {
    // Start-up stopped before the list was made.
    if (!FUserVolumeList)
        throw Exception(L"The disk list has not been created");
    return *FUserVolumeList;
}

TUserVolume& TNvMainGUIForm::CommandDisk(const std::wstring& Value) const {
    TUserVolumeList& list = CommandDiskList();
    // R, r, R: and R:\ all name the disk R.
    const int index = list.IndexOfLetter(Value[0]);
    if (index < 0)
        RaiseDiskNotFound(Value);
    return *list.GetItem(index);
}

bool TNvMainGUIForm::CmdMount(const std::wstring& Value) {
    if (IsAll(Value)) {
        CommandDiskList(); // without a list "all" is an error, not a success
        return MountAllDisks();
    }
    return MountDisk(CommandDisk(Value));
}

bool TNvMainGUIForm::CmdUnmount(const std::wstring& Value) {
    if (IsAll(Value)) {
        CommandDiskList(); // without a list "all" is an error, not a success
        return UnmountAllDisks();
    }
    return UnmountDisk(CommandDisk(Value), false);
}

bool TNvMainGUIForm::CmdDelete(const std::wstring& Value) {
    TUserVolumeList& list = CommandDiskList();
    if (!IsAll(Value))
        return UnmountDisk(CommandDisk(Value), true);
    bool succeeded = true;
    // Last to first, so each index still names the disk it did. Handlers that
    // run during a dismount may shorten the list meanwhile.
    for (int i = list.Count() - 1; i >= 0; --i)
        if (i < list.Count())
            succeeded = UnmountDisk(*list.GetItem(i), true) && succeeded;
    return succeeded;
}

void TNvMainGUIForm::CmdSave(const std::wstring& Value) {
    TUserVolumeList& list = CommandDiskList();
    if (!IsAll(Value)) {
        SaveDiskToImage(Handle(), CommandDisk(Value));
        return;
    }
    for (int i = 0; i < list.Count(); ++i) {
        TUserVolume& disk = *list.GetItem(i);
        if (disk.Mounted() && disk.SaveToImage() && !disk.ImageFile().empty())
            SaveDiskToImage(Handle(), disk);
    }
}

bool TNvMainGUIForm::CmdAdd(const std::wstring& Params) {
    TUserVolumeList& list = CommandDiskList();
    TCmdLineParams params;
    params.SetCommaText(Params);

    // Every value is read before the disk joins the list: a bad one adds nothing.
    const bool boot = params.GetAsIndexOf(L"type", {L"logon", L"boot"}, 0) == 1;
    std::unique_ptr<TUserVolume> disk;
    if (boot)
        disk = std::make_unique<TBootVolume>();
    else
        disk = std::make_unique<TLogonVolume>();
    disk->SetLetter(params.GetAsDriveLetter(L"letter"));
    disk->SetFileSystem(
        static_cast<TFileSystemType>(params.GetAsIndexOf(L"fs", {L"raw", L"fat", L"fat32", L"ntfs"}, 0)));
    if (params.Exists(L"image"))
        disk->SetImageFile(params.GetAsString(L"image"));
    else
        disk->SetSize(static_cast<uint64_t>(params.GetAsSize(L"size")));
    disk->SetVolumeLabel(params.GetAsString(L"label", L""));
    disk->SetSaveToImage(params.GetAsBool(L"save", false));
    const bool mount = params.GetAsBool(L"mount", true);

    TUserVolume* added = disk.get();
    // A boot disk is registered with the engine as it joins; its
    // configuration lives there, not in the file.
    list.Add(std::move(disk));
    if (!boot)
        SaveConfig(csSettings);
    bool succeeded = true;
    if (mount)
        succeeded = MountDisk(*added);
    UpdateDisplay();
    return succeeded;
}
