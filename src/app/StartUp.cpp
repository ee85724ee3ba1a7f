/*
 * Decides what one start of the program does: an "install" or "uninstall" switch installs or
 * removes the driver through the engine and then ends, while any other start leads to a manager. A
 * hidden manager start may end at once when NoAutoLoad is set. Otherwise it takes the start-up
 * mutex, looks for a running manager's window and hands its command line, or a show request, over
 * by WM_COPYDATA. Only when no window is found does it build its own window, releasing the mutex
 * once that window exists. Exceptions become an error report and exit code 0.
 */
#include "app/StartUp.h"

#include "app/CmdLineUtil.h"
#include "app/MainGUI.h"
#include "app/RegistryUtil.h"
#include "engine/Common.h"
#include "engine/EngineApi.h"
#include "base/ComPtr.h"
#include "base/Exception.h"
#include "base/Text.h"
#include "engine/Format.h"
#include "engine/VirtualVolumeSDK.h"
#include "localisation/LangClass.h"
#include "ui/MessageLoop.h"
#include "ui/Prompt.h"

#include <commctrl.h>
#include <objbase.h>

const wchar_t* const ProductName = L"Norvaxa RAM Disk";
const wchar_t* const DriverFileName = L"kaldrex.sys";
const wchar_t* const SetupInfoFileName = L"kaldport.inf";
const wchar_t* const StartUpMutexName = L"Local\\NorvaxaRamDisk-StartUp";

namespace {
bool GHiddenStart = false;
}

bool HiddenStart() {
    return GHiddenStart;
}

TStartOptions ParseStartOptions(const std::wstring& CommandLine) {
    std::vector<std::wstring> params = SplitCommandLine(CommandLine);
    TStartOptions options;
    // The first entry is the program itself, so "prog /hide" gives two entries and HasParams is
    // true.
    options.HasParams = params.size() > 1;
    // Install is tested first, so a line holding both switches installs.
    if (HasSwitch(params, L"install"))
        options.Kind = TRunKind::rkInstall;
    else if (HasSwitch(params, L"uninstall"))
        options.Kind = TRunKind::rkUninstall;
    // "hide" counts only for manager starts and is ignored next to install or uninstall.
    options.Hidden = options.Kind == TRunKind::rkManager && HasSwitch(params, L"hide");
    return options;
}

bool InstallDriver(const std::wstring& Folder) {
    std::wstring driver = Folder + DriverFileName;
    std::wstring setupInfo = Folder + SetupInfoFileName;
    OSTRA_BOOL restartNeeded = 0; // the engine's business; not read
    return Engine().OstraInstallEngine(ProductName, 1, driver.c_str(), setupInfo.c_str(), 1,
                                       &restartNeeded) != 0;
}

bool UninstallDriver(const std::wstring& Folder) {
    std::wstring driver = Folder + DriverFileName;
    std::wstring setupInfo = Folder + SetupInfoFileName;
    return Engine().OstraUninstallEngine(driver.c_str(), setupInfo.c_str()) != 0;
}

std::wstring DriverFailureText(uint32_t Code) {
    return FormatText(L"Unable to install/uninstall disk driver: %8x %s", {Code, SystemErrorText(Code)});
}

void ReportDriverFailure() {
    uint32_t code = Engine().OstraGetErrorCode();
    Prompt().ShowMessageBox(nullptr, DriverFailureText(code), L"Error", MB_OK | MB_ICONERROR);
}

bool ReadNoAutoLoad() {
    TRegKey key = OpenSettingsKey();
    return ReadRegBool(key.Get(), SettingsSection, L"NoAutoLoad", false);
}

void BuildHandOff(const std::wstring& RawCommandLine, bool HasParams, COPYDATASTRUCT& Record) {
    ZeroMemory(&Record, sizeof(Record));
    if (HasParams) {
        Record.dwData = CD_COMMAND_LINE;
        // The size includes the terminating null: a 10-character line gives 22 bytes.
        Record.cbData = static_cast<DWORD>((RawCommandLine.size() + 1) * sizeof(wchar_t));
        // The record points into RawCommandLine, which must stay alive until SendMessageW returns.
        Record.lpData = const_cast<wchar_t*>(RawCommandLine.c_str());
    } else {
        // No payload: the running manager is only asked to show its window.
        Record.dwData = CD_SHOW_WINDOW;
    }
}

bool HandOffToRunningInstance(const std::wstring& RawCommandLine, bool HasParams, int& ExitCode) {
    HWND running = FindWindowW(TNvMainGUIForm::ClassName, nullptr);
    if (!running)
        return false;
    COPYDATASTRUCT record;
    BuildHandOff(RawCommandLine, HasParams, record);
    // A window that is gone by now also answers 0; only the error tells it
    // from a command line that went through.
    SetLastError(ERROR_SUCCESS);
    const LRESULT answer = SendMessageW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
    const bool delivered = answer != 0 || GetLastError() == ERROR_SUCCESS;
    // An answer of 0 with the error still clear means the line went through. Any other answer, or
    // a send that failed, gives hrFailed.
    ExitCode = delivered && answer == hrSucceeded ? hrSucceeded : hrFailed;
    // True whenever a window was found, even if delivery failed, so the caller exits instead of
    // becoming a second manager.
    return true;
}

// If another start created the mutex, this opens it. If creation fails, FHeld stays false and the
// start runs unguarded.
TStartUpGuard::TStartUpGuard(DWORD TimeoutMs) : FMutex(CreateMutexW(nullptr, FALSE, StartUpMutexName)) {
    if (!FMutex)
        return;
    // Abandoned: the holder ended without a window; ours now.
    const DWORD wait = WaitForSingleObject(FMutex.Get(), TimeoutMs);
    // A timeout or a failed wait leaves FHeld false, and the start goes on without the guard.
    FHeld = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
}

void TStartUpGuard::Release() {
    if (FHeld)
        ReleaseMutex(FMutex.Get());
    // Clearing FHeld makes a second call do nothing. RunManager releases early, and the destructor
    // then calls this again.
    FHeld = false;
    FMutex.Reset();
}

namespace {

int RunManager(TStartUpGuard& Guard) {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    // System Restore is switched off through automation on this thread.
    TComInit com(COINIT_APARTMENTTHREADED);

    // The language store exists before any window; should its resource be
    // unreadable, the store stays empty and every text shows in English.
    try {
        Lang();
    } catch (const Exception& e) {
        ShowErrorReport(nullptr, e.Message());
    }
    TNvMainGUIForm form;
    // The window is created without being shown when the start is hidden.
    form.Create(!GHiddenStart);
    // The window can be found now: later starts hand off to it.
    Guard.Release();
    RunMessageLoop();
    return 0;
}

} // namespace

int RunProgram(const std::wstring& RawCommandLine) {
    try {
        TStartOptions options = ParseStartOptions(RawCommandLine);
        switch (options.Kind) {
        case TRunKind::rkInstall:
            if (!InstallDriver(ProgramFolder()))
                ReportDriverFailure();
            return 0;
        case TRunKind::rkUninstall:
            if (!UninstallDriver(ProgramFolder()))
                ReportDriverFailure();
            return 0;
        case TRunKind::rkManager:
            break;
        }
        GHiddenStart = options.Hidden;
        // A hidden start with NoAutoLoad set ends here, before taking the guard or handing off.
        if (GHiddenStart && ReadNoAutoLoad())
            return 0;
        // The guard is taken before the window search, so two simultaneous starts cannot both miss
        // each other's window.
        TStartUpGuard guard;
        int handOffResult = hrSucceeded;
        if (HandOffToRunningInstance(RawCommandLine, options.HasParams, handOffResult))
            return handOffResult;
        // If RunManager throws before releasing, the guard's destructor still frees the mutex.
        return RunManager(guard);
    } catch (const Exception& e) {
        ShowErrorReport(nullptr, e.Message());
    } catch (const std::exception& e) {
        ShowErrorReport(nullptr, Utf8ToWide(e.what()));
    }
    return 0;
}
