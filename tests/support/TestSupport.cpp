/*
 * Provides helpers shared by the test programs. TRecordingPrompt answers message boxes and file
 * dialogs from queues the test fills, and logs every request. TTempDir creates and removes a
 * scratch folder. The remaining functions read and write files, start and wait for child
 * processes, run ostractl.exe and capture its output, read the program's registry settings and
 * find a visible dialog of another process. TestPrompt returns one prompt for the whole program,
 * so its queues and log persist across tests until Clear.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <shellapi.h>

int TRecordingPrompt::ShowMessageBox(HWND, const std::wstring& Text, const std::wstring& Caption,
                                     UINT Flags) {
    FCalls.push_back({Text, Caption, Flags});
    if (!FAnswers.empty()) {
        int answer = FAnswers.front();
        FAnswers.pop_front();
        return answer;
    }
    // MB_TYPEMASK keeps only the button set: MB_OK answers IDOK, yes/no sets answer IDNO, and any
    // other set, such as MB_OKCANCEL, answers IDCANCEL.
    switch (Flags & MB_TYPEMASK) {
    case MB_OK:
        return IDOK;
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

void TRecordingPrompt::MessageWithCheckBox(HWND, const std::wstring& Text, const std::wstring& Caption,
                                           UINT IconFlags, const std::wstring&, bool& Checked) {
    // The box is logged as an OK box with the icon flags, so it shows in PromptTexts; the
    // check-box text is not recorded.
    FCalls.push_back({Text, Caption, IconFlags | MB_OK});
    Checked = false;
    if (!FChecks.empty()) {
        Checked = FChecks.front();
        FChecks.pop_front();
    }
}

bool TRecordingPrompt::AnswerFile(bool Save, const TFileDialogSpec& Desc, std::wstring& FileName) {
    FFileCalls.push_back({Save, Desc});
    if (FFiles.empty())
        return false;
    std::wstring path = FFiles.front();
    FFiles.pop_front();
    // An empty queued path cancels and leaves FileName unchanged.
    if (path.empty())
        return false;
    FileName = path;
    return true;
}

bool TRecordingPrompt::OpenFileDialog(HWND, const TFileDialogSpec& Desc, std::wstring& FileName) {
    return AnswerFile(false, Desc, FileName);
}

bool TRecordingPrompt::SaveFileDialog(HWND, const TFileDialogSpec& Desc, std::wstring& FileName) {
    return AnswerFile(true, Desc, FileName);
}

TRecordingPrompt& TestPrompt() {
    // A function-local static, so every test in the program shares one prompt and its log.
    static TRecordingPrompt prompt;
    return prompt;
}

std::wstring BinDir() {
    wchar_t path[MAX_PATH * 2];
    DWORD len = GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    std::wstring p(path, len);
    // Keeps everything up to the last slash or backslash; when there is none, npos + 1 wraps to 0
    // and the result is empty.
    return p.substr(0, p.find_last_of(L"\\/") + 1);
}

TTempDir::TTempDir() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    // The counter is shared by every instance and, together with the process id, keeps names
    // apart; when a name is taken, CreateDirectoryW fails and the loop tries the next number.
    static unsigned counter = 0;
    for (;;) {
        std::wstring candidate = std::wstring(base) + L"nvtest-" + std::to_wstring(GetCurrentProcessId()) +
                                 L"-" + std::to_wstring(++counter);
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            FPath = candidate + L"\\";
            return;
        }
    }
}

TTempDir::~TTempDir() {
    // SHFileOperationW wants a folder without its trailing backslash, in a list ended by two
    // nulls, hence the stripped character and the two pushed terminators.
    std::wstring from = FPath.substr(0, FPath.size() - 1);
    from.push_back(L'\0');
    from.push_back(L'\0');
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    SHFileOperationW(&op);
}

void WriteTextFile(const std::wstring& Path, const std::string& Content) {
    HANDLE h =
        CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // ASSERT_NE returns from this function on failure, leaving the test failed and nothing
    // written.
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, Content.data(), static_cast<DWORD>(Content.size()), &written, nullptr);
    CloseHandle(h);
}

std::string ReadFileText(const std::wstring& Path) {
    std::string text;
    HANDLE file =
        CreateFileW(Path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        text.append(buffer, read);
    CloseHandle(file);
    return text;
}

std::vector<std::wstring> PromptTexts() {
    std::vector<std::wstring> texts;
    for (const auto& call : TestPrompt().Calls())
        texts.push_back(call.Text);
    return texts;
}

std::string EngineLine(char Letter) {
    std::string list;
    OstraCtl(L"list", &list);
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find('\n', at);
        std::string line = list.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // A line counts only when it is longer than 18 characters, column 17 (counting from 0)
        // holds the letter and column 18 holds a space.
        if (line.size() > 18 && line[17] == Letter && line[18] == ' ')
            return line;
        // A last line without a newline is still checked before the loop stops.
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return {};
}

TChildProcess::~TChildProcess() {
    if (Process) {
        // A zero wait that times out means the child is still running, so it is ended with exit
        // code 99.
        if (WaitForSingleObject(Process, 0) == WAIT_TIMEOUT)
            TerminateProcess(Process, 99);
        CloseHandle(Process);
    }
}

bool TChildProcess::WaitPumping(DWORD TimeoutMs, DWORD* ExitCode) {
    DWORD start = GetTickCount();
    for (;;) {
        // Wakes every 50 ms or on input; the unsigned subtraction below keeps the elapsed time
        // correct across a GetTickCount wrap.
        DWORD r = MsgWaitForMultipleObjects(1, &Process, FALSE, 50, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0)
            break;
        PumpMessages(0);
        // The time-out is checked only after pumping, and it leaves *ExitCode untouched.
        if (GetTickCount() - start > TimeoutMs)
            return false;
    }
    if (ExitCode)
        GetExitCodeProcess(Process, ExitCode);
    return true;
}

void TChildProcess::Kill() {
    if (Process)
        TerminateProcess(Process, 99);
}

bool StartProcess(const std::wstring& CommandLine, TChildProcess& Child) {
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    std::wstring cmd = CommandLine;
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    Child.Process = pi.hProcess;
    Child.Id = pi.dwProcessId;
    return true;
}

int RunAndCapture(const std::wstring& CommandLine, std::string& Output, DWORD TimeoutMs) {
    SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0))
        return -1;
    // Only the write end is inherited, so the child does not hold the read end open.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi{};
    std::wstring cmd = CommandLine;
    BOOL ok = CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                             &si, &pi);
    // The parent closes its own write end right after creation; otherwise ReadFile would never see
    // the pipe end when the child exits.
    CloseHandle(writeEnd);
    if (!ok) {
        CloseHandle(readEnd);
        return -1;
    }
    Output.clear();
    char buffer[4096];
    DWORD got = 0;
    // Output is drained before the wait so a child blocked on a full pipe can still finish;
    // TimeoutMs therefore counts only from the end of the output.
    while (ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) && got > 0)
        Output.append(buffer, got);
    CloseHandle(readEnd);
    DWORD code = 0;
    // On time-out the child is ended with 99, which becomes the returned code; -1 means the pipe
    // or the process could not be created.
    if (WaitForSingleObject(pi.hProcess, TimeoutMs) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 99);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return static_cast<int>(code);
}

int OstraCtl(const std::wstring& Arguments, std::string* Output) {
    std::string output;
    const int code = RunAndCapture(L"\"" + BinDir() + L"ostractl.exe\" " + Arguments, output);
    if (Output)
        *Output = output;
    return code;
}

void PumpMessages(DWORD Ms) {
    DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (Ms)
            Sleep(5);
    } while (GetTickCount() - start < Ms);
}

void DeleteSettingsKey() {
    RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\Norvaxa\\Tarnwell");
}

std::optional<std::wstring> GeneralSettingText(const wchar_t* Name) {
    wchar_t data[1024] = {};
    // RegGetValueW takes the size in bytes, and RRF_RT_REG_SZ makes any other value type a
    // failure.
    DWORD size = sizeof(data);
    if (RegGetValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Norvaxa\\Tarnwell\\General", Name, RRF_RT_REG_SZ, nullptr,
                     data, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(data);
}

HWND FindMessageBox(DWORD ProcessId) {
    struct TSearch {
        DWORD Process;
        HWND Found = nullptr;
    } search{ProcessId};
    EnumWindows(
        [](HWND Wnd, LPARAM Param) -> BOOL {
            auto* s = reinterpret_cast<TSearch*>(Param);
            DWORD owner = 0;
            GetWindowThreadProcessId(Wnd, &owner);
            wchar_t name[16] = {};
            GetClassNameW(Wnd, name, 16);
            if (owner == s->Process && std::wstring(name) == L"#32770" && IsWindowVisible(Wnd)) {
                s->Found = Wnd;
                // Returning FALSE stops EnumWindows, which lists only top-level windows, at the
                // first match.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}
