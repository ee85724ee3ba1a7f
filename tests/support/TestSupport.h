// Shared helpers of the test programs.
#pragma once

#include <windows.h>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "support/TestText.h"
#include "ui/Prompt.h"

// Answers every message box instead of showing it, and remembers what was asked.
class TRecordingPrompt : public IPrompt {
public:
    struct TCall {
        std::wstring Text;
        std::wstring Caption;
        UINT Flags = 0;
    };

    int ShowMessageBox(HWND Owner, const std::wstring& Text, const std::wstring& Caption,
                       UINT Flags) override;
    void MessageWithCheckBox(HWND Owner, const std::wstring& Text, const std::wstring& Caption,
                             UINT IconFlags, const std::wstring& CheckText, bool& Checked) override;

    // A file dialog that was asked for.
    struct TFileCall {
        bool Save = false;
        TFileDialogSpec Desc;
    };

    bool OpenFileDialog(HWND Owner, const TFileDialogSpec& Desc, std::wstring& FileName) override;
    bool SaveFileDialog(HWND Owner, const TFileDialogSpec& Desc, std::wstring& FileName) override;

    // Answers in order; when none is queued, OK for OK boxes, else Cancel/No.
    void QueueAnswer(int Button) { FAnswers.push_back(Button); }
    // File dialogs answer with the queued paths in order; an empty path, or
    // none queued, cancels.
    void QueueFile(const std::wstring& Path) { FFiles.push_back(Path); }
    const std::vector<TFileCall>& FileCalls() const { return FFileCalls; }
    void QueueCheck(bool Checked) { FChecks.push_back(Checked); }
    const std::vector<TCall>& Calls() const { return FCalls; }
    void Clear() {
        FCalls.clear();
        FAnswers.clear();
        FChecks.clear();
        FFiles.clear();
        FFileCalls.clear();
    }

private:
    bool AnswerFile(bool Save, const TFileDialogSpec& Desc, std::wstring& FileName);

    std::vector<TCall> FCalls;
    std::deque<int> FAnswers;
    std::deque<bool> FChecks;
    std::deque<std::wstring> FFiles;
    std::vector<TFileCall> FFileCalls;
};

// The prompt every test program installs before any test runs.
TRecordingPrompt& TestPrompt();

// The texts of every box the test prompt has been asked to show, in order.
std::vector<std::wstring> PromptTexts();

// Folder of the build's programs (NorvaxaRamDisk.exe, ostra.dll, ostractl.exe), with trailing "\".
std::wstring BinDir();

// A fresh, empty folder under the system's temporary folder, removed by the destructor.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::wstring& Path() const { return FPath; } // with trailing "\"
private:
    std::wstring FPath;
};

void WriteTextFile(const std::wstring& Path, const std::string& Content);

// A file's bytes as they are; empty when it cannot be read.
std::string ReadFileText(const std::wstring& Path);

// A started child process.
struct TChildProcess {
    HANDLE Process = nullptr;
    DWORD Id = 0;
    ~TChildProcess();
    // Waits for the end while pumping this thread's messages; false on time-out.
    bool WaitPumping(DWORD TimeoutMs, DWORD* ExitCode = nullptr);
    void Kill();
};

// Starts CommandLine (the full raw command line, program path included).
bool StartProcess(const std::wstring& CommandLine, TChildProcess& Child);

// Runs a console program to its end and returns its exit code and output.
int RunAndCapture(const std::wstring& CommandLine, std::string& Output, DWORD TimeoutMs = 60000);

// A visible message box of the process ProcessId (a dialog-class top-level
// window), or nullptr.
HWND FindMessageBox(DWORD ProcessId);

// Runs the stand-in engine's controller ostractl.exe with Arguments: its exit
// code, and what it printed in *Output.
int OstraCtl(const std::wstring& Arguments, std::string* Output = nullptr);

// The engine's line for the volume on Letter ("HANDLE LETTER SIZE ..."), or "".
std::string EngineLine(char Letter);

// Processes pending messages of this thread for about Ms milliseconds.
void PumpMessages(DWORD Ms);

// Polls Condition (pumping messages) until true or TimeoutMs passed.
template <typename TPred> bool WaitFor(TPred Condition, DWORD TimeoutMs) {
    DWORD start = GetTickCount();
    while (!Condition()) {
        if (GetTickCount() - start > TimeoutMs)
            return false;
        PumpMessages(10);
    }
    return true;
}

// The per-user settings key of the program, removed whole.
void DeleteSettingsKey();
// A text value of the manager's "General" settings, or nothing when it is
// missing or not a text.
std::optional<std::wstring> GeneralSettingText(const wchar_t* Name);
