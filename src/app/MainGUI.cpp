// The main window's life cycle: creation with the start-up sequence,
// showing, closing to the tray, quitting and destruction.
#include "app/MainGUI.h"

#include "app/RegistrySettings.h"
#include "app/RegistryUtil.h"
#include "app/StartUp.h"
#include "dialogs/ProductInfo.h"
#include "engine/Common.h"
#include "engine/VirtualVolume.h"
#include "localisation/LangClass.h"
#include "mainwindow/AutoStartingApps.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/MessageBoxes.h"
#include "model/Volumes.h"
#include "res/resource.h"
#include "ui/ErrorReport.h"
#include "update/UpdateCheck.h"

#include <algorithm>

namespace {

// CheckTokenMembership with a null token checks the thread's impersonation token, or the process
// token when there is none. A failing call counts as not an administrator.
bool SystemIsAdministrator() {
    // S-1-5-32-544, tested against the calling thread's effective token.
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0,
                                  0, &administrators))
        return false;
    BOOL member = FALSE;
    bool ok = CheckTokenMembership(nullptr, administrators, &member) != FALSE;
    FreeSid(administrators);
    return ok && member;
}

// When set, it replaces the token check in IsAdministrator; null means the system query is used.
TAdministratorCheck GAdministratorCheck = nullptr;

} // namespace

bool IsAdministrator() {
    return GAdministratorCheck ? GAdministratorCheck() : SystemIsAdministrator();
}

// Returns the previous check so that a caller can put it back.
TAdministratorCheck SetAdministratorCheck(TAdministratorCheck Check) {
    return std::exchange(GAdministratorCheck, Check);
}

// The command line is captured here; FormCreate runs it through ProcessCommandLine as step 17.
TNvMainGUIForm::TNvMainGUIForm()
    : FStartCommandLine(GetCommandLineW()), FIdleUpdate([this] { FActionList.UpdateAll(); }),
      FTimer(*this, 1, 1000, [this] { TimerTimer(); }) {}

TNvMainGUIForm::~TNvMainGUIForm() {
    // The window goes while the members its destruction uses still exist.
    if (Handle())
        DestroyWindow(Handle());
}

void TNvMainGUIForm::Create(bool Show) {
    TFormSpec desc{ClassName, ProductName};
    desc.Style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    desc.ExStyle = WS_EX_APPWINDOW;
    desc.ClientWidth = 507;
    desc.ClientHeight = 408;
    desc.Position = TFormPosition::fpScreenCenter;
    desc.Icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAINICON));
    CreateForm(desc, nullptr);
    if (Show) {
        ShowWindow(Handle(), SW_SHOWNORMAL);
        UpdateWindow(Handle());
    }
}

// Image lists come before the controls that show them, and FormCreate runs last, once every
// control exists.
void TNvMainGUIForm::OnCreate() {
    FExeVersion = GetExeVersion();
    CreateImageLists();
    CreateActions();
    CreateControls();
    CreateMenus();
    FormCreate();
}

// LoadConfig(csSettings) overwrites these from the file later. A file without a config element
// leaves the same values, since ReadBool's defaults there are also true.
void TNvMainGUIForm::SetDefaults() {
    FAllowNonAdminModify = true;
    FShowIcon = true;
    FAllowEject = true;
}

void TNvMainGUIForm::AdjustToolBarEdge() {
    // Without visual styles a flat tool bar would melt into the menu bar.
    if (!AppIsThemed()) {
        TWindow bar(FToolBar);
        bar.SetStyle(bar.Style() & ~static_cast<LONG_PTR>(CCS_NODIVIDER));
    }
}

// Steps 5, 9, 10 and 12 catch their own failures and carry on. Any other Exception, such as the
// engine failing, ends start-up at the outer handler with FInitDone still false, so CanModify
// stays false and the configuration is not saved on exit.
void TNvMainGUIForm::FormCreate() {
    // A process's group membership does not change while it runs; asked once,
    // the rules that the interface runs whenever it is idle stay cheap.
    FIsAdministrator = IsAdministrator();
    try {
        // 1. Pictures are rescaled inside CreateImageLists, before any control uses them.
        // 2.
        Window().SetText(ProductName);
        // 3, 4.
        SetDefaults();
        AdjustToolBarEdge();
        // 5.
        try {
            LoadRegistrySettings();
        } catch (const Exception& e) {
            ErrorBox(e.Message());
        }
        // 6.
        InitDataFile();
        // 7.
        CreateConfigLists();
        FVersionChecker = std::make_unique<TUpdateCheck>(VersionFileAddress, ProductPageAddress);
        FVersionChecker->SetApplicationTitle(ProductName);
        // 8.
        BuildLanguageMenu();
        // 9.
        try {
            // csSettings covers the logon disks as well; the boot disks come from ReadBootVolumes
            // in step 13.
            LoadConfig(csSettings);
        } catch (const Exception& e) {
            ErrorBox(Lang().GetItemName(L"Error reading config file:") + L" " + e.Message());
        }
        // 10.
        try {
            // A tray icon that cannot be shown is ignored without a message.
            SetTrayIconVisible(FShowIcon);
        } catch (...) {
        }
        // 11.
        if (!InitializeEngine(Handle()))
            throw Exception(L"Initialisation of OSTRA failed");
        // 12.
        try {
            FUserVolumeList->AutoMount();
        } catch (const Exception& e) {
            ErrorBox(Lang().GetItemName(L"One or more volumes could not be mounted.") + L" " + e.Message());
        }
        // 13.
        FUserVolumeList->ReadBootVolumes(FLocalLinks);
        // 14.
        CheckTempVariables();
        // 15.
        FAutoStaringApps->LaunchAll();
        // 16.
        UpdateDisplay();
        // 17.
        ProcessCommandLine(FStartCommandLine);
        // 18.
        FInitDone = true;
    } catch (const Exception& e) {
        ErrorBox(e.Message());
    } catch (const std::exception&) {
        ReportCurrentException(Handle());
    }
    // Runs on success and failure alike, so each action's state reflects whether start-up
    // finished.
    FActionList.UpdateAll();
}

void TNvMainGUIForm::OnShow(bool Showing) {
    if (Showing)
        FormShow();
}

// FInitDone keeps the notice out of the show during start-up; after that, every show repeats it
// for a user who may not change disks.
void TNvMainGUIForm::FormShow() {
    if (FInitDone && !CanModify())
        InfoBox(RegularUserText());
    UpdateDisplay();
}

bool TNvMainGUIForm::OnClose() {
    return FormClose();
}

// Returning false keeps the window: closing only hides it, unless QuitApplication set FQuitting.
// The tray notice appears once, while the icon is shown, because the flag is cleared here and then
// saved to the registry on destruction.
bool TNvMainGUIForm::FormClose() {
    if (FQuitting)
        return true;
    if (FShowTrayWarning && FShowIcon) {
        InfoBox(
            Lang().GetItemName(L"The application will remain running in the system tray. In order to quit it "
                               L"choose 'Quit' from the popup menu."));
        FShowTrayWarning = false;
    }
    ShowWindow(Handle(), SW_HIDE);
    return false;
}

// FQuitting must be set before Close, or FormClose would only hide the window again.
void TNvMainGUIForm::QuitApplication() {
    FQuitting = true;
    Close();
}

void TNvMainGUIForm::ActionExitApplicationExecute() {
    // A missing list, as after an early start-up failure, counts as zero disks, and zero disks
    // quit without asking.
    int count = FUserVolumeList ? FUserVolumeList->GetDismountableCount() : 0;
    if (count > 0) {
        std::wstring text =
            FormatText(Lang().GetItemName(L"There are %d logon-time RAM disks mounted. If you quit "
                                          L"the application now, they will be immediately "
                                          L"dismounted."),
                       {count}) +
            L"\r\n\r\n" + Lang().GetItemName(L"Please confirm dismounting all these RAM disks.");
        if (!ConfirmBox(text, MB_ICONWARNING))
            return;
    }
    QuitApplication();
}

void TNvMainGUIForm::OnDestroy() {
    FormDestroy();
    // Only a window flagged FQuitOnDestroy ends the message loop.
    if (FQuitOnDestroy)
        PostQuitMessage(0);
}

// The timer stops first so that TimerTimer cannot run during teardown. A raise from either save
// goes to the outer handler and skips the steps after it, but DestroyObjects runs in every case.
// The configuration is saved only when CanModify, so a failed start-up never overwrites the file.
void TNvMainGUIForm::FormDestroy() {
    FTimer.SetEnabled(false);
    try {
        SaveRegistrySettings();
        if (CanModify())
            SaveConfig(csSettings);
        // Only EVolumeError is reported with the dismount message; any other Exception from
        // dismounting reaches the outer handler.
        try {
            DismountOnClosure();
        } catch (const EVolumeError& e) {
            ErrorBox(Lang().GetItemName(L"Dismounting volumes on closure failed:") + L" " + e.Message());
        }
    } catch (const Exception& e) {
        ErrorBox(e.Message());
    }
    DestroyObjects();
}

void TNvMainGUIForm::DestroyObjects() {
    if (FTrayIcon)
        FTrayIcon->SetVisible(false);
    FUserVolumeList.reset();
    FAutoStaringApps.reset();
    FRemovalEventList.clear();
}

// FDismountDone turns any later call into a no-op. Handles are collected before AutoDismount, and
// only for logon disks that are mounted now and not ExternalMount.
void TNvMainGUIForm::DismountOnClosure() {
    if (FDismountDone)
        return;
    FDismountDone = true;
    if (!FUserVolumeList)
        return;
    std::vector<uint64_t> handles;
    for (const auto& disk : *FUserVolumeList) {
        const auto* logon = dynamic_cast<const TLogonVolume*>(disk.get());
        if (logon && logon->Mounted() && !logon->ExternalMount())
            handles.push_back(logon->VolumeHandle());
    }
    FUserVolumeList->AutoDismount(TUserVolumeList::dtLogon);
    for (uint64_t handle : handles)
        WaitForRemoval(handle);
}

// Loops until the handle's notice is in FRemovalEventList, the quit message arrives or
// FRemovalTimeoutMs passes. Unsigned subtraction keeps elapsed right across a GetTickCount wrap.
// Each wait lasts at most 100 ms: with a 5000 ms timeout and 4950 ms gone it waits 51 ms, and the
// next pass returns.
void TNvMainGUIForm::WaitForRemoval(uint64_t VolumeHandle) {
    // Woken by any message, so the removal notice ends the wait as soon as it
    // arrives instead of at the next poll.
    const DWORD start = GetTickCount();
    for (;;) {
        // A quit request stays queued and would wake every wait at once; the
        // application is ending, so the dismount counts as done.
        if (!ProcessMessages())
            return;
        auto found = std::find(FRemovalEventList.begin(), FRemovalEventList.end(), VolumeHandle);
        if (found != FRemovalEventList.end()) {
            // Only one entry is removed, so a second notice for the same handle would satisfy a
            // later wait for it.
            FRemovalEventList.erase(found);
            return;
        }
        DWORD elapsed = GetTickCount() - start;
        if (elapsed > FRemovalTimeoutMs)
            return;
        MsgWaitForMultipleObjectsEx(0, nullptr, std::min<DWORD>(100, FRemovalTimeoutMs - elapsed + 1),
                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

// WaitForRemoval pumps messages, so this runs inside its loop and ends it on the next pass.
void TNvMainGUIForm::WMVolumeRemoved(uint64_t VolumeHandle) {
    FRemovalEventList.push_back(VolumeHandle);
}

bool TNvMainGUIForm::OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) {
    switch (Msg) {
    case WM_VOLUME_REMOVED:
        WMVolumeRemoved(VolumeHandleFromParams(WParam, LParam));
        return true;
    case WM_EJECT_REQUEST:
        WMEjectRequest(VolumeHandleFromParams(WParam, LParam));
        return true;
    case WM_BOOT_VOLUMES_CHANGED:
        WMBootVolumesChanged();
        return true;
    // The default handling runs first; WMEndSession then learns whether the session really ends.
    case WM_ENDSESSION:
        DefaultHandler(Msg, WParam, LParam);
        WMEndSession(WParam != FALSE);
        Result = 0;
        return true;
    // False leaves every other message to the default handling.
    default:
        return false;
    }
}

void TNvMainGUIForm::ShowMainWindow() {
    // A minimised window is restored first, since SW_SHOW alone would leave it iconic.
    if (IsIconic(Handle()))
        ShowWindow(Handle(), SW_RESTORE);
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
}

bool TNvMainGUIForm::CanModify() const {
    // False until start-up has finished; after that, true for administrators, or for anyone when
    // the configuration allows it.
    return FInitDone && (FIsAdministrator || FAllowNonAdminModify);
}

LRESULT TNvMainGUIForm::OnCopyData(const TCopyDataArgs& Args) {
    return WMCopyData(Args.Sender, *Args.Record);
}

LRESULT TNvMainGUIForm::WMCopyData(HWND, const COPYDATASTRUCT& Record) {
    switch (static_cast<uint32_t>(Record.dwData)) {
    case CD_COMMAND_LINE:
        // cbData is not trusted: the text ends at its zero, within the bytes sent.
        if (Record.lpData && Record.cbData >= sizeof(wchar_t)) {
            const auto* text = static_cast<const wchar_t*>(Record.lpData);
            // The length is counted up to the first zero but never past cbData: 7 bytes allow 3
            // characters at most, and text without a zero uses all of them.
            size_t maxChars = Record.cbData / sizeof(wchar_t);
            size_t len = 0;
            while (len < maxChars && text[len] != L'\0')
                ++len;
            // The sender waits for the answer: whatever goes wrong, it must
            // hear that something did.
            try {
                return ProcessCommandLine(std::wstring(text, len)) ? hrSucceeded : hrFailed;
            } catch (...) {
                ReportCurrentException(Handle());
                return hrFailed;
            }
        }
        // A record with no data, or too short for one character, is answered with success without
        // running anything.
        return hrSucceeded;
    case CD_SHOW_WINDOW:
        ShowMainWindow();
        FlashWindow(Handle(), TRUE);
        return hrSucceeded;
    default:
        // Record kinds it does not know are also answered with success.
        return hrSucceeded;
    }
}

void TNvMainGUIForm::ErrorBox(const std::wstring& Text) const {
    ::ErrorBox(Handle(), Text);
}

void TNvMainGUIForm::WarningBox(const std::wstring& Text) const {
    ::WarningBox(Handle(), Text);
}

void TNvMainGUIForm::InfoBox(const std::wstring& Text) const {
    ::InfoBox(Handle(), Text);
}

bool TNvMainGUIForm::ConfirmBox(const std::wstring& Text, UINT IconFlags) const {
    return ::ConfirmBox(Handle(), Text, IconFlags);
}

void TNvMainGUIForm::InfoWithOptOut(const std::wstring& Text, bool& ShowAgain) const {
    ::InfoWithOptOut(Handle(), Text, ShowAgain);
}

void TNvMainGUIForm::ShowBalloon(const std::wstring& Text) {
    if (FTrayIcon)
        FTrayIcon->ShowBalloon(ProductName, Text, TBalloonKind::bkInfo);
}

void TNvMainGUIForm::LoadRegistrySettings() {
    TRegistrySettings settings{FNoAutoLoad, FShowTrayWarning, FTempBackup, FShowTempRootWarning};
    // What was read before a failure stays in effect.
    auto keep = [&] {
        FNoAutoLoad = settings.NoAutoLoad;
        FShowTrayWarning = settings.ShowTrayWarning;
        FTempBackup = settings.TempBackup;
        FShowTempRootWarning = settings.ShowTempRootWarning;
    };
    try {
        TRegKey key = OpenSettingsKey();
        ::LoadRegistrySettings(key.Get(), settings, Lang(), DefaultLanguageName());
    } catch (...) {
        // Values are copied back before rethrowing, so they are already in effect when FormCreate
        // shows its error box.
        keep();
        throw;
    }
    keep();
}

void TNvMainGUIForm::SaveRegistrySettings() {
    TRegKey key = OpenSettingsKey();
    ::SaveRegistrySettings(key.Get(), {FNoAutoLoad, FShowTrayWarning, FTempBackup, FShowTempRootWarning},
                           Lang());
}

void TNvMainGUIForm::InitDataFile() {
    FDataFile = GetDataFilePath();
}

void TNvMainGUIForm::CreateConfigLists() {
    FAutoStaringApps = std::make_unique<TAutoStartingApps>();
    FUserVolumeList = std::make_unique<TUserVolumeList>();
    FRemovalEventList.clear();
}

TConfigState TNvMainGUIForm::ConfigState() {
    // Before CreateConfigLists has run, the references have nothing to bind to, so load and save
    // raise instead.
    if (!FUserVolumeList || !FAutoStaringApps)
        throw Exception(L"The disk list has not been created");
    return {FAllowNonAdminModify, FLocalLinks,           FShowIcon, FAllowEject, *FAutoStaringApps,
            *FUserVolumeList,     FUnreadableConfigFiles};
}

// An empty FileName means the data file set by InitDataFile.
void TNvMainGUIForm::LoadConfig(TConfigSections Sections, const std::wstring& FileName) {
    TConfigState state = ConfigState();
    ::LoadConfig(Sections, FileName.empty() ? FDataFile : FileName, state);
}

void TNvMainGUIForm::SaveConfig(TConfigSections Sections, const std::wstring& FileName) {
    TConfigState state = ConfigState();
    ::SaveConfig(Sections, FileName.empty() ? FDataFile : FileName, state);
}
