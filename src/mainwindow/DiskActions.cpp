// The disk commands and the disk operations behind them. The tray menu, the
// command line and the engine's notices run the same operations, so none of
// them assumes that a menu started it.
#include "app/MainGUI.h"
#include "dialogs/BusyDialog.h"
#include "engine/Common.h"
#include "engine/VirtualVolume.h"
#include "localisation/LangClass.h"
#include "mainwindow/MainCommands.h"
#include "model/Volumes.h"

namespace {

// Each message goes through the process-wide store, so the first call can raise if the embedded
// language file is missing; after that it answers the English text unchanged.
std::wstring Tr(const wchar_t* Text) {
    return Lang().GetItemName(Text);
}

// "R:", as the dismount messages name a drive.
std::wstring DriveText(wchar_t Letter) {
    // For example, letter 'R' gives "R:", which fills the %s of the dismount messages.
    return std::wstring(1, Letter) + L":";
}

std::wstring OpenFilesQuestion(const std::wstring& Drive) {
    return FormatText(
        Tr(L"Unable to dismount volume %s Perhaps it contains open files or is locked. Force dismount?"),
        {Drive});
}

// A failed save is not the same as a locked volume: forcing the dismount now
// throws away what the image did not get, and the user must know that.
std::wstring SaveFailedQuestion(const std::wstring& Drive, const std::wstring& EngineMessage) {
    return FormatText(Tr(L"The contents of volume %s could not be saved to its image file."), {Drive}) +
           L"\r\n" + EngineMessage + L"\r\n\r\n" +
           Tr(L"If you force the dismount, everything not saved to the image file will be lost. Force "
              L"dismount?");
}

} // namespace

// Bit i of GetLogicalDrives() is drive 'A'+i. For example, with A, B and C in use (bits 0 to 2
// set), the loop stops at i=3 and returns 'D'.
wchar_t TNvMainGUIForm::FirstFreeLetter() const {
    const DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26; ++i)
        if (!(drives & (1u << i)))
            return static_cast<wchar_t>(L'A' + i);
    // The character after Z: the dialog offers it as a letter of its own,
    // and mounting a disk saved with it fails in the letter check.
    return L'[';
}

// Only a logon disk can be mounted by another user, so a boot disk always passes this check.
void TNvMainGUIForm::CheckNotExternallyMounted(const TUserVolume& Disk) const {
    const auto* logon = dynamic_cast<const TLogonVolume*>(&Disk);
    if (logon && logon->ExternalMount())
        throw ENotPermitted(
            Tr(L"You cannot perform this operation on a disk currently mounted by another user"));
}

// Copies the disk's settings into a value set and shows the dialog with it. FDiskDialog, when set,
// takes the place of RunDiskDialog. On cancel the disk is left untouched. On confirm every value
// is written back, so the caller must keep any old value it still needs, such as the letter,
// before calling.
bool TNvMainGUIForm::EditDiskDialog(TUserVolume& Disk, bool Editing) {
    // A mounted disk's own memory comes back when it is remounted.
    const uint64_t usedFreeMemory = Editing && Disk.Mounted() ? Disk.Size() : 0;
    auto* logon = dynamic_cast<TLogonVolume*>(&Disk);
    const bool bootDisk = dynamic_cast<TBootVolume*>(&Disk) != nullptr;

    TDiskDialogValues values;
    values.Size = Disk.Size();
    values.ImageFile = Disk.ImageFile();
    values.Letter = Disk.Letter();
    values.SaveToImage = Disk.SaveToImage();
    values.FileSystem = Disk.FileSystem();
    values.VolumeLabel = Disk.VolumeLabel();
    values.VolumeCompression = Disk.Compressed();
    values.CreateFolders = Disk.CreateFolders();
    values.AutoFlush = Disk.AutoFlushEnabled();
    values.AutoFlushTime = Disk.AutoFlushTimeMin();
    values.Removable = Disk.Removable();
    values.HDDEmulation = Disk.HDDEmulation();
    values.NumaNode = Disk.NumaNode();
    values.SpecNuma = Disk.SpecNuma();
    // Wipe-on-dismount exists only for logon disks; for a boot disk the dialog keeps its default
    // value.
    if (logon)
        values.EraseEnabled = logon->WipeOnDismount();

    const bool confirmed = FDiskDialog ? FDiskDialog(Handle(), bootDisk, usedFreeMemory, values)
                                       : RunDiskDialog(Handle(), bootDisk, usedFreeMemory, values);
    if (!confirmed)
        return false;

    Disk.SetSize(values.Size);
    Disk.SetImageFile(values.ImageFile);
    Disk.SetLetter(values.Letter);
    Disk.SetSaveToImage(values.SaveToImage);
    Disk.SetFileSystem(values.FileSystem);
    Disk.SetVolumeLabel(values.VolumeLabel);
    // Only NTFS compresses.
    Disk.SetCompressed(values.VolumeCompression && values.FileSystem == fsNTFS);
    // CreateFolders() hands back a reference, so the value is assigned in place rather than
    // through a setter.
    Disk.CreateFolders() = values.CreateFolders;
    Disk.SetAutoFlushEnabled(values.AutoFlush);
    Disk.SetAutoFlushTimeMin(values.AutoFlushTime);
    Disk.SetRemovable(values.Removable);
    Disk.SetHDDEmulation(values.HDDEmulation);
    Disk.SetNumaNode(values.NumaNode);
    Disk.SetSpecNuma(values.SpecNuma);
    if (logon)
        logon->SetWipeOnDismount(values.EraseEnabled);
    return true;
}

// Keeps the old letter, because the list is updated with it after the dialog has changed the
// disk's letter. The configuration is saved before any remount is offered, so the new settings
// stay even if the remount fails.
void TNvMainGUIForm::EditDiskProperties(TUserVolume& Disk) {
    try {
        CheckNotExternallyMounted(Disk);
        const wchar_t oldLetter = Disk.Letter();
        if (!EditDiskDialog(Disk, true))
            return;
        FUserVolumeList->Update(&Disk, oldLetter);
        SaveConfig(csSettings);
        UpdateDisplay();
        if (Disk.Mounted() &&
            ConfirmBox(
                Tr(L"Would you like to remount the disk now to apply the changes?") + L"\r\n\r\n" +
                    Tr(L"This will cause the disk to be unmounted and then mounted again with the new "
                       L"settings. Unless the disk is associated with an image file, all its content will "
                       L"be lost."),
                MB_ICONQUESTION)) {
            // Mounts again only after the unmount succeeded. A disk still mounted would make
            // MountDisk return at once without applying anything.
            if (UnmountDisk(Disk, false))
                MountDisk(Disk);
        }
    } catch (const ENotPermitted& e) {
        WarningBox(e.Message());
    }
}

// An already mounted disk counts as success without any check. On an engine error the result is
// whether the disk ended up mounted anyway. The progress window closes before the configuration is
// saved and the display is refreshed.
bool TNvMainGUIForm::MountDisk(TUserVolume& Disk) {
    if (Disk.Mounted())
        return true;
    try {
        CheckNotExternallyMounted(Disk);
        // Each mount takes the drive-letter scope in force now.
        Disk.SetLocalLink(FLocalLinks);
        {
            TProgressWindow busy(Handle());
            busy.SetLabelText(Tr(L"Mounting..."));
            Disk.Mount();
        }
        Disk.SetMountable(true);
        SaveConfig(csSettings);
        UpdateDisplay();
        return true;
    } catch (const EVolumeError& e) {
        ErrorBox(e.Message());
        return Disk.Mounted();
    } catch (const ENotPermitted& e) {
        WarningBox(e.Message());
        return false;
    }
}

// With Delete set, a disk that is not mounted still goes through DismountDisk, which returns true
// at once, and is then removed. After Remove the reference is gone, so only the list and the
// display are used. UpdateDisplay runs on every path, including an exception that is passed on.
bool TNvMainGUIForm::UnmountDisk(TUserVolume& Disk, bool Delete) {
    const bool wasMounted = Disk.Mounted();
    if (!wasMounted && !Delete)
        return true;
    bool result = false;
    try {
        CheckNotExternallyMounted(Disk);
        if (DismountDisk(Disk)) {
            if (Delete)
                FUserVolumeList->Remove(&Disk); // frees the disk
            else
                Disk.SetMountable(false);
            SaveConfig(csSettings);
            result = true;
        }
    } catch (const EVolumeError& e) {
        UpdateDisplay();
        ErrorBox(e.Message());
        return !wasMounted;
    } catch (const ENotPermitted& e) {
        UpdateDisplay();
        WarningBox(e.Message());
        return !wasMounted;
    } catch (...) {
        UpdateDisplay();
        throw;
    }
    UpdateDisplay();
    return result;
}

// Declining the question returns false without trying. A forced dismount that still fails shows
// only the generic message, not the engine's text.
bool TNvMainGUIForm::ForceDismount(const std::wstring& Question, const std::wstring& Drive,
                                   const std::function<void()>& ForcedDismount) {
    if (!ConfirmBox(Question, MB_ICONWARNING))
        return false;
    try {
        ForcedDismount();
        return true;
    } catch (const EVolumeError&) {
        ErrorBox(FormatText(Tr(L"Unable to dismount volume %s"), {Drive}));
        return false;
    }
}

// When the disk saves to its image, the save runs first. A failed save skips the normal dismount
// and goes straight to the force question with the save warning. Otherwise the normal dismount
// uses the command line's force switch, and its failure asks the open-files question.
// WaitForRemoval runs only after a dismount that succeeded.
bool TNvMainGUIForm::DismountDisk(TUserVolume& Disk) {
    // Gone with the volume once it is dismounted.
    const uint64_t handle = Disk.VolumeHandle();
    if (!Disk.Mounted())
        return true;
    const std::wstring drive = DriveText(Disk.Letter());
    TProgressWindow busy(Handle());
    busy.SetLabelText(Tr(L"Unmounting..."));

    bool done = false;
    std::wstring question;
    if (Disk.SaveToImage()) {
        try {
            Disk.Save();
        } catch (const EVolumeError& e) {
            question = SaveFailedQuestion(drive, e.Message());
        }
    }
    if (question.empty()) {
        try {
            Disk.Dismount(FForceUnount);
            done = true;
        } catch (const EVolumeError&) {
            question = OpenFilesQuestion(drive);
        }
    }
    if (!done)
        done = ForceDismount(question, drive, [&] { Disk.Dismount(true); });
    if (done)
        WaitForRemoval(handle);
    return done;
}

// The same steps as DismountDisk without the save, for a volume that has no image setting.
bool TNvMainGUIForm::DismountOpenVolume(TOpenVolume& Volume) {
    const uint64_t handle = Volume.VolumeHandle();
    const std::wstring drive = DriveText(Volume.Letter());
    TProgressWindow busy(Handle());
    busy.SetLabelText(Tr(L"Unmounting..."));

    bool done = false;
    try {
        // Not a configured disk: the command line's force does not reach it.
        Volume.Dismount(false);
        done = true;
    } catch (const EVolumeError&) {
        done = ForceDismount(OpenFilesQuestion(drive), drive, [&] { Volume.Dismount(true); });
    }
    if (done)
        WaitForRemoval(handle);
    return done;
}

// With no list there is nothing to mount, which counts as success. The action list stays suspended
// while the disks mount. The success balloon appears only when every disk mounted and the window
// is hidden, so the visible window is not covered by a notice.
bool TNvMainGUIForm::MountAllDisks() {
    if (!FUserVolumeList)
        return true;
    int failures = 0;
    {
        TActionListSuspension suspended(FActionList);
        // By index: handlers that run during a mount may change the list.
        for (int i = 0; i < FUserVolumeList->Count(); ++i)
            if (!MountDisk(*FUserVolumeList->GetItem(i)))
                ++failures;
    }
    if (failures == 0 && !IsWindowVisible(Handle()))
        ShowBalloon(Tr(L"All RAM disks have been mounted successfully"));
    return failures == 0;
}

bool TNvMainGUIForm::UnmountAllDisks() {
    if (!FUserVolumeList)
        return true;
    int failures = 0;
    {
        TActionListSuspension suspended(FActionList);
        // Walks forward by index: an unmount without Delete never removes a disk, so indices stay
        // valid.
        for (int i = 0; i < FUserVolumeList->Count(); ++i)
            if (!UnmountDisk(*FUserVolumeList->GetItem(i), false))
                ++failures;
    }
    if (failures == 0 && !IsWindowVisible(Handle()))
        ShowBalloon(Tr(L"All RAM disks have been unmounted successfully"));
    return failures == 0;
}

// Exceptions from Save reach the caller; the progress window closes as they unwind.
void TNvMainGUIForm::SaveDiskToImage(HWND Owner, TUserVolume& Disk) {
    TProgressWindow busy(Owner);
    busy.SetLabelText(Tr(L"Saving to image..."));
    Disk.Save();
}

void TNvMainGUIForm::BrowseDisk(const TUserVolume& Disk) {
    // Opens the root of the drive, for example "R:\".
    OpenDocument(Handle(), DriveText(Disk.Letter()) + L"\\");
}

// A new logon disk starts on the first free letter with a 60-minute auto-flush. Cancelling adds
// nothing.
void TNvMainGUIForm::ActionAddExecute() {
    auto disk = std::make_unique<TLogonVolume>();
    disk->SetLetter(FirstFreeLetter());
    disk->SetAutoFlushTimeMin(60);
    if (!EditDiskDialog(*disk, false))
        return;
    // The raw pointer is taken before the move, because the moved-from unique_ptr is empty
    // afterwards.
    TUserVolume* added = disk.get();
    FUserVolumeList->Add(std::move(disk));
    // Saved before the mount, so the disk stays configured even when the mount fails.
    SaveConfig(csSettings);
    UpdateDisplay();
    MountDisk(*added);
}

// Unlike a logon disk, nothing is saved to the settings here; the default auto-flush time is not
// set either.
void TNvMainGUIForm::ActionBootAddExecute() {
    auto disk = std::make_unique<TBootVolume>();
    disk->SetLetter(FirstFreeLetter());
    if (!EditDiskDialog(*disk, false))
        return;
    TUserVolume* added = disk.get();
    // Registers the disk with the engine; the mount writes the configuration.
    FUserVolumeList->Add(std::move(disk));
    UpdateDisplay();
    MountDisk(*added);
}

void TNvMainGUIForm::ActionDeleteExecute() {
    // Acts only when a disk is selected; with none selected nothing happens.
    if (TUserVolume* disk = SelectedDisk())
        UnmountDisk(*disk, true);
}

void TNvMainGUIForm::ActionMountExecute() {
    if (TUserVolume* disk = SelectedDisk())
        MountDisk(*disk);
}

void TNvMainGUIForm::ActionUnmountExecute() {
    if (TUserVolume* disk = SelectedDisk())
        UnmountDisk(*disk, false);
}

void TNvMainGUIForm::ActionMountAllExecute() {
    MountAllDisks();
}

void TNvMainGUIForm::ActionUnmountAllExecute() {
    UnmountAllDisks();
}

void TNvMainGUIForm::ActionPropertiesExecute() {
    if (TUserVolume* disk = SelectedDisk())
        EditDiskProperties(*disk);
}

void TNvMainGUIForm::ActionBrowseVolumeExecute() {
    if (TUserVolume* disk = SelectedDisk())
        BrowseDisk(*disk);
}

void TNvMainGUIForm::ActionSaveToImageExecute() {
    if (TUserVolume* disk = SelectedDisk())
        SaveDiskToImage(Handle(), *disk);
}

void TNvMainGUIForm::ActionRefreshExecute() {
    UpdateDisplay();
}
