// The manager's main window: one per desktop, most of the time hidden in the
// notification area. It owns the disk list and the other per-run objects and
// runs the start-up sequence when it is created.
#pragma once

#include <windows.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ConfigFile.h"
#include "base/Exception.h"
#include "mainwindow/DiskDialog.h"
#include "ui/Actions.h"
#include "ui/Form.h"
#include "ui/ListViewRows.h"
#include "base/Handles.h"
#include "ui/MessageLoop.h"
#include "ui/Timer.h"
#include "ui/TrayIcon.h"

class TAutoStartingApps;
class TOpenVolume;
class TUpdateCheck;
class TUserVolume;
class TUserVolumeList;

// A disk mounted by another user: this manager may not change it.
class ENotPermitted : public Exception {
public:
    explicit ENotPermitted(const std::wstring& Msg) : Exception(Msg) {}
};

// Whether the process runs as a member of the built-in Administrators group.
bool IsAdministrator();
// Replaces the test (the test programs run as administrators under Wine);
// nullptr restores the real one. Returns the previous replacement.
using TAdministratorCheck = bool (*)();
TAdministratorCheck SetAdministratorCheck(TAdministratorCheck Check);

class TNvMainGUIForm : public TForm {
public:
    static constexpr const wchar_t* ClassName = L"TNvMainGUIForm";

    TNvMainGUIForm();
    ~TNvMainGUIForm() override;

    // Creates the window and runs the start-up sequence; shown unless the
    // start is hidden.
    void Create(bool Show);

    // Restores from minimised, shows and brings the window to the front.
    void ShowMainWindow();
    // Ends the application: the close then goes through.
    void QuitApplication();

    // Runs a command line: this process's own at start, or one handed over
    // by a second start. Reports its own errors; true when every command ran
    // without error (a second start exits with the outcome).
    bool ProcessCommandLine(const std::wstring& CommandLine);
    // The commands. Each raises on error; the result is false when an
    // operation reported its own failure (a mount or dismount that did not
    // go through).
    bool CmdMount(const std::wstring& Value);
    bool CmdUnmount(const std::wstring& Value);
    bool CmdDelete(const std::wstring& Value);
    void CmdSave(const std::wstring& Value);
    bool CmdAdd(const std::wstring& Params);
    // Raises the command-line error naming Value.
    [[noreturn]] static void RaiseDiskNotFound(const std::wstring& Value);
    // Adds the disks of an export file to the configured ones, saves the
    // configuration and refreshes the list. A file that cannot be read or
    // holds a bad item raises before anything is added.
    void ImportFromFile(const std::wstring& FileName);
    // The command lines received so far, newest last.
    const std::wstring& LastCommandLine() const { return FLastCommandLine; }
    int CommandLineCount() const { return FCommandLineCount; }

    // The command line run at the end of start-up; this process's own unless
    // set before Create (a test program's or the gallery's is not the manager's).
    void SetStartCommandLine(const std::wstring& Value) { FStartCommandLine = Value; }

    // Whether closing ends the message loop (and the process).
    void SetQuitOnDestroy(bool Value) { FQuitOnDestroy = Value; }

    // The per-user values and the current language; raise on failure, keeping
    // what was read before it.
    void LoadRegistrySettings();
    void SaveRegistrySettings();
    // Works out the data file's path into FDataFile and creates its folder.
    void InitDataFile();
    // Creates the disk list and the application list (empty).
    void CreateConfigLists();
    // The configuration file's sections; an empty FileName means FDataFile.
    void LoadConfig(TConfigSections Sections, const std::wstring& FileName = {});
    void SaveConfig(TConfigSections Sections, const std::wstring& FileName = {});

    // Start-up completed and the user may change disks and settings.
    bool CanModify() const;
    // CanModify, and a row of the list is selected.
    bool CanModifySelection() const;
    // The disk of the selected row, nullptr when none.
    TUserVolume* SelectedDisk() const;

    // Rebuilds the list rows, the status panels and the tray tooltip.
    void UpdateDisplay();
    // One tick of the window's timer (the list is rebuilt every 60th).
    void TimerTimer();

    // Waits until the engine has reported VolumeHandle gone, handling window
    // messages meanwhile; gives up after the removal bound.
    void WaitForRemoval(uint64_t VolumeHandle);
    // The bound of one wait, normally about 60 seconds.
    void SetRemovalTimeoutForTests(DWORD Ms) { FRemovalTimeoutMs = Ms; }
    // Dismounts this manager's logon disks, once per process.
    void DismountOnClosure();

    // The disk operations. The window, the tray menu, the command line and
    // the engine's notices all run these; each shows its own messages.
    //
    // The first drive letter Windows does not use; U+005B when all 26 are taken.
    wchar_t FirstFreeLetter() const;
    // Raises ENotPermitted for a logon disk another user's manager mounted.
    void CheckNotExternallyMounted(const TUserVolume& Disk) const;
    // The disk dialog for Disk; true when confirmed and Disk was updated.
    bool EditDiskDialog(TUserVolume& Disk, bool Editing);
    // The Properties command, with the remount question for a mounted disk.
    void EditDiskProperties(TUserVolume& Disk);
    // True when the disk is mounted afterwards.
    bool MountDisk(TUserVolume& Disk);
    // Unmounts (and with Delete removes and frees) the disk; true on success,
    // and without Delete also when it was not mounted.
    bool UnmountDisk(TUserVolume& Disk, bool Delete);
    // Save, dismount, force question and removal wait; true when the disk is
    // no longer mounted.
    bool DismountDisk(TUserVolume& Disk);
    // The same for a volume the engine reported (image-file volumes).
    bool DismountOpenVolume(TOpenVolume& Volume);
    // True when every disk is in the wanted state afterwards.
    bool MountAllDisks();
    bool UnmountAllDisks();
    // Saves the disk to its image under the busy indicator; engine errors
    // go to the caller.
    void SaveDiskToImage(HWND Owner, TUserVolume& Disk);
    // Opens the disk's root folder.
    void BrowseDisk(const TUserVolume& Disk);
    // The first dismount attempt of a configured disk is already forced.
    void SetForceUnount(bool Value) { FForceUnount = Value; }
    bool ForceUnount() const { return FForceUnount; }
    // Replaces the disk dialog (tests); an empty runner restores the real one.
    void SetDiskDialogForTests(TDiskDialogRunner Runner) { FDiskDialog = std::move(Runner); }

    // Rebuilds the tray's per-disk submenu, as each popup does.
    void BuildTrayDiskMenu();
    HMENU TrayDiskMenu() const { return FTrayDiskMenu; }

    // Runs an action as its menu item does: not when its rule disables it.
    bool ExecuteAction(int Id) { return FActionList.Execute(Id); }
    TActionList& ActionList() { return FActionList; }

    // The message routines with this window as owner.
    void ErrorBox(const std::wstring& Text) const;
    void WarningBox(const std::wstring& Text) const;
    void InfoBox(const std::wstring& Text) const;
    bool ConfirmBox(const std::wstring& Text, UINT IconFlags) const;
    void InfoWithOptOut(const std::wstring& Text, bool& ShowAgain) const;
    void ShowBalloon(const std::wstring& Text);

    // The open and save dialogs for image files; usable without a main window.
    static bool InvokeOpenImageDialog(HWND Owner, std::wstring& AFileName);
    static bool InvokeSaveImageDialog(HWND Owner, std::wstring& AFileName);

    // Read access for tests and the later commands.
    const std::wstring& DataFile() const { return FDataFile; }
    TUserVolumeList* UserVolumeList() const { return FUserVolumeList.get(); }
    TAutoStartingApps* AutoStaringApps() const { return FAutoStaringApps.get(); }
    TUpdateCheck* VersionChecker() const { return FVersionChecker.get(); }
    bool InitDone() const { return FInitDone; }
    bool ShowIcon() const { return FShowIcon; }
    bool NoAutoLoad() const { return FNoAutoLoad; }
    bool AllowNonAdminModify() const { return FAllowNonAdminModify; }
    bool LocalLinks() const { return FLocalLinks; }
    bool AllowEject() const { return FAllowEject; }
    bool ShowTrayWarning() const { return FShowTrayWarning; }
    bool Quitting() const { return FQuitting; }
    const std::vector<uint64_t>& RemovalEventList() const { return FRemovalEventList; }
    HWND ListViewHandle() const { return FListView; }
    HWND StatusBarHandle() const { return FStatusBar; }
    HWND ToolBarHandle() const { return FToolBar; }
    HMENU TrayMenu() const { return FTrayMenu.Get(); }
    const TTrayIcon& TrayIcon() const { return *FTrayIcon; }

protected:
    void OnCreate() override;
    void OnSize(const TSizeArgs& Args) override;
    LRESULT OnNotify(const NMHDR& Header) override;
    bool OnCommand(const TCommandArgs& Args) override;
    void OnContextMenu(const TContextMenuArgs& Args) override;
    LRESULT OnCopyData(const TCopyDataArgs& Args) override;
    void OnTrayIcon(const TTrayArgs& Args) override;
    void OnTaskbarCreated() override;
    bool OnClose() override;
    void OnShow(bool Showing) override;
    void OnDestroy() override;
    bool OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) override;
    LRESULT WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) override;

private:
    // Start-up and end, in the order the life cycle runs them.
    void CreateImageLists();
    void CreateControls();
    void CreateMenus();
    void CreateActions();
    void FormCreate();
    void FormShow();
    bool FormClose();
    void FormDestroy();
    void SetDefaults();
    void AdjustToolBarEdge();
    void DestroyObjects();

    // Language.
    void BuildLanguageMenu();
    void LanguageMenuItemClick(int Index);
    void ApplyLanguage();
    void TranslateMainWindow();
    void TranslateUpdateCheck();

    // List and tray.
    void FillListItem(TListRow& Item, const TUserVolume& Disk);
    void MainListViewDblClick();
    void ShowListContextMenu(const TContextMenuArgs& Args);
    void TrayIconClick();
    void PopupMenuTrayPopup();
    void SetTrayIconVisible(bool Visible);
    // A per-disk tray item's command; false when Id is none of them.
    bool TrayDiskCommand(int Id);
    // The clicked item's disk, looked up again; nullptr when the index no
    // longer names one.
    TUserVolume* TrayDisk(int Index) const;
    void TrayBrowseClick(int Tag);
    void TrayMountClick(int Tag);
    void TrayUnmountClick(int Tag);
    void TraySaveToImageClick(int Tag);
    void TrayPropertiesClick(int Tag);

    // Engine notifications and the hand-off.
    void WMVolumeRemoved(uint64_t VolumeHandle);
    void WMEjectRequest(uint64_t VolumeHandle);
    void WMBootVolumesChanged();
    // Ending: the session really ends (false when a shutdown was cancelled).
    void WMEndSession(bool Ending);
    // The answer goes back to the second start: a THandOffResult.
    LRESULT WMCopyData(HWND Sender, const COPYDATASTRUCT& Record);

    // Command line and export/import helpers.
    // The disk list; raises when start-up stopped before making it.
    TUserVolumeList& CommandDiskList() const;
    // The configured disk whose letter is Value's first character.
    TUserVolume& CommandDisk(const std::wstring& Value) const;
    // Whether the user may run the commands that change disks.
    bool MayModifyFromCommandLine() const;
    // Adds disks read from an export file, then saves the configuration and
    // refreshes the list.
    void AddImportedDisks(std::vector<std::unique_ptr<TUserVolume>> Disks);

    // Enabling rules of the actions.
    bool ActionEnabledIfNotEmpty() const;
    bool ActionEnabledIfSelectedAndUnmounted() const;
    bool ActionEnabledIfSelectedAndMounted() const;
    bool ActionSaveToImageUpdate() const;
    bool ActionAppsUpdate() const;

    // The first attempt failed, as Question says: ask whether to force, and
    // report a forced dismount that fails too. True when the volume is gone.
    bool ForceDismount(const std::wstring& Question, const std::wstring& Drive,
                       const std::function<void()>& ForcedDismount);

    // Commands.
    void ActionAddExecute();
    void ActionBootAddExecute();
    void ActionDeleteExecute();
    void ActionMountExecute();
    void ActionUnmountExecute();
    void ActionMountAllExecute();
    void ActionUnmountAllExecute();
    void ActionPropertiesExecute();
    void ActionBrowseVolumeExecute();
    void ActionSaveToImageExecute();
    void ActionRefreshExecute();
    void ActionSettingsExecute();
    void ActionAppsExecute();
    void ActionLoadLanguageExecute();
    void ActionAboutExecute();
    void ActionWebSiteExecute();
    void ActionUserManualExecute();
    void ActionCheckForUpdatesExecute();
    void ActionExitApplicationExecute();
    void ActionCreateImageExecute();
    void ActionMountImageExecute();
    void ActionUnmountImageExecute();
    void ActionExportAllDisksExecute();
    void ActionImportDisksExecute();
    void ActionSetTempFolderExecute();

    // The TEMP variables at start-up: a warning when they point at a RAM disk.
    void CheckTempVariables();
    bool TempOnRamDisk(const wchar_t* Name) const;
    bool TempAtRamDiskRoot(const wchar_t* Name) const;

    TConfigState ConfigState();

    std::wstring FStartCommandLine;
    // The program file's version, read once: it cannot change while it runs.
    std::wstring FExeVersion;
    std::wstring FLastCommandLine;
    int FCommandLineCount = 0;
    bool FQuitOnDestroy = true;
    DWORD FRemovalTimeoutMs = 60000;
    // Handlers of this window running now: more than one means a handler
    // runs inside another's dialog or wait.
    int FHandlerDepth = 0;
    TDiskDialogRunner FDiskDialog;

    bool FDismountDone = false;
    std::vector<uint64_t> FRemovalEventList;
    uint32_t FTimerCount = 0;
    bool FShowIcon = false;
    bool FAllowEject = false;
    std::wstring FDataFile;
    bool FQuitting = false;
    bool FInitDone = false;
    bool FIsAdministrator = false;
    std::unique_ptr<TUserVolumeList> FUserVolumeList;
    std::unique_ptr<TAutoStartingApps> FAutoStaringApps;
    // Kept until the window object goes: a check may still be running when the window is destroyed.
    std::unique_ptr<TUpdateCheck> FVersionChecker;
    // Per-user registry values. The two notices are due until the user saw
    // them, so they start true, like the values' defaults.
    bool FNoAutoLoad = false;
    std::wstring FTempBackup;
    bool FShowTrayWarning = true;
    bool FShowTempRootWarning = true;
    // Options of the configuration file.
    bool FAllowNonAdminModify = false;
    bool FLocalLinks = false;
    bool FForceUnount = false;
    // Configuration files a read failed on; kept aside before they are overwritten.
    std::vector<std::wstring> FUnreadableConfigFiles;

    // Components.
    TActionList FActionList;
    TIdleHandler FIdleUpdate;
    TTimer FTimer;
    std::unique_ptr<TTrayIcon> FTrayIcon;
    TIconHandle FTrayPicture;
    TMenuHandle FTrayMenu;
    TMenuHandle FListMenu;
    HMENU FLangMenu = nullptr;     // owned by the main menu
    HMENU FTrayDiskMenu = nullptr; // owned by the tray menu
    HMENU FTrayHelpMenu = nullptr; // owned by the tray menu
    std::vector<std::wstring> FLanguageNames;
    // The actions' English captions and hints, the keys of every translation.
    struct TActionTexts {
        int Id;
        std::wstring Caption;
        std::wstring Hint;
    };
    std::vector<TActionTexts> FEnglishActionTexts;
    TAcceleratorHandle FAccelerators;
    TImageListHandle FToolBarImageList;
    TImageListHandle FToolBarDisabledImageList;
    TImageListHandle FCommonImageList;
    TImageListHandle FTrayMenuImageList;
    TImageListHandle FViewStatusImageList;
    std::vector<TBitmapHandle> FMenuBitmaps;
    // The tray's pictures of a mounted and an unmounted disk (in FMenuBitmaps).
    HBITMAP FTrayMountedBitmap = nullptr;
    HBITMAP FTrayUnmountedBitmap = nullptr;
    HWND FToolBar = nullptr;
    HWND FListView = nullptr;
    HWND FStatusBar = nullptr;
    // What the disk list shows, so that a refresh changes only what differs.
    TListViewRows FListRows;
};
