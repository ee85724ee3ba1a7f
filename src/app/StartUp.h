// The program's entry decisions: driver installation and removal, the hidden
// start, and the hand-off to a manager already running on this desktop.
#pragma once

#include <windows.h>
#include <cstdint>
#include <string>

#include "base/Handles.h"

constexpr ULONG_PTR CD_COMMAND_LINE = 4000;
constexpr ULONG_PTR CD_SHOW_WINDOW = 4001;

// The running manager's answer to a hand-off, and the exit code of the
// second start that sent it: hrFailed when any command of the handed-over
// command line failed or was refused.
enum THandOffResult : int { hrSucceeded = 0, hrFailed = 1 };

extern const wchar_t* const ProductName;       // "Norvaxa RAM Disk"
extern const wchar_t* const DriverFileName;    // "kaldrex.sys"
extern const wchar_t* const SetupInfoFileName; // "kaldport.inf"

enum class TRunKind { rkInstall, rkUninstall, rkManager };

struct TStartOptions {
    TRunKind Kind = TRunKind::rkManager;
    bool Hidden = false;    // "hide" given
    bool HasParams = false; // at least one parameter besides the program
};

TStartOptions ParseStartOptions(const std::wstring& CommandLine);

// The process-wide hidden-start flag, set once at entry.
bool HiddenStart();

// Install or remove the driver from the two files in Folder (with its
// trailing separator); false on failure, the engine's error code then holds.
bool InstallDriver(const std::wstring& Folder);
bool UninstallDriver(const std::wstring& Folder);
// "Unable to install/uninstall disk driver: %8x %s"
std::wstring DriverFailureText(uint32_t Code);
void ReportDriverFailure();

// NoAutoLoad of the per-user settings; missing or not a number = false.
bool ReadNoAutoLoad();

// Fills the hand-off record for RawCommandLine; the record points into it.
void BuildHandOff(const std::wstring& RawCommandLine, bool HasParams, COPYDATASTRUCT& Record);
// Sends the record to a running manager and waits for its answer; false
// when none runs. ExitCode receives the answer as a THandOffResult; a manager
// that went away before answering counts as failed.
bool HandOffToRunningInstance(const std::wstring& RawCommandLine, bool HasParams, int& ExitCode);

// Held by a start from before it looks for a running manager until its own
// main window exists, so that of two starts at the same moment the later one
// finds the earlier one's window and hands off instead of becoming a second
// manager. Session-local: every desktop session has its own manager.
extern const wchar_t* const StartUpMutexName; // "Local\\NorvaxaRamDisk-StartUp"
class TStartUpGuard {
public:
    // Waits for the guard; after TimeoutMs without it (a start stuck before its
    // window, say on a message box) goes on unguarded rather than hang.
    explicit TStartUpGuard(DWORD TimeoutMs = 30000);
    ~TStartUpGuard() { Release(); }
    TStartUpGuard(const TStartUpGuard&) = delete;
    TStartUpGuard& operator=(const TStartUpGuard&) = delete;
    bool Held() const { return FHeld; }
    void Release();

private:
    TKernelHandle FMutex;
    bool FHeld = false;
};

// The whole start-up; returns the process exit code.
int RunProgram(const std::wstring& RawCommandLine);
