/*
 * Locates the engine's state folder and state file, and serialises access to the state through a
 * named mutex whose name is derived from that folder. A call takes TStateLock, then LoadState,
 * changes the state, and calls SaveState, which replaces the file whole through a temporary.
 * ReadChangeCount takes the lock itself and parses only the start of the file. The file also keeps
 * a per-thread last-error code and removes volume folder trees without following links.
 */
#include "StateStore.h"

#include "ErrorCodes.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <utility>

#include "base/Handles.h"
#include "base/Text.h"

namespace ostra {

namespace {

// thread_local, so each calling thread sees only its own last error.
thread_local uint32_t ThreadError = 0;

[[noreturn]] void FailWithLastError() {
    DWORD code = GetLastError();
    throw TEngineFailure{code ? code : ErrInternalError};
}

// The search starts at index 3 to skip the root separator of "C:\"; for "C:\a\b" it creates "C:\a"
// and then "C:\a\b". Results are ignored because folders that already exist simply fail to be
// created.
void CreateFolderTree(const std::wstring& Folder) {
    // Walk down from the root so missing parents are made first.
    for (size_t pos = Folder.find(L'\\', 3); pos != std::wstring::npos; pos = Folder.find(L'\\', pos + 1))
        CreateDirectoryW(Folder.substr(0, pos).c_str(), nullptr);
    CreateDirectoryW(Folder.c_str(), nullptr);
}

std::wstring MutexSuffix(const std::wstring& Folder) {
    // Folders differing only in case are the same folder on Windows.
    uint64_t hash = 1469598103934665603ull;
    // Each case-folded character is mixed into a 64-bit multiply-xor hash, so the same folder in
    // any letter case gives the same suffix.
    for (wchar_t c : Folder) {
        hash ^= static_cast<uint16_t>(FoldCaseChar(c));
        hash *= 1099511628211ull;
    }
    wchar_t text[17];
    // The hash is printed as exactly 16 hex digits; text holds those plus the terminator.
    swprintf(text, 17, L"%016llX", static_cast<unsigned long long>(hash));
    return text;
}

} // namespace

std::wstring StateFolder() {
    std::wstring folder;
    wchar_t buffer[MAX_PATH * 2];
    // When the buffer is too small, GetEnvironmentVariableW returns the size it needs, so got not
    // below the buffer size means the value did not fit and the default folder is used.
    DWORD got = GetEnvironmentVariableW(L"OSTRA_STATE_DIR", buffer, static_cast<DWORD>(std::size(buffer)));
    if (got > 0 && got < std::size(buffer)) {
        folder = buffer;
    } else {
        wchar_t common[MAX_PATH] = {};
        if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, common)))
            GetWindowsDirectoryW(common, MAX_PATH);
        folder = std::wstring(common) + L"\\NorvaxaOstraStandIn";
    }
    // Trailing separators are stripped, but never below three characters, so "C:\" keeps its
    // backslash.
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES)
        CreateFolderTree(folder);
    return folder + L"\\";
}

std::wstring BackingFolder(uint64_t Handle) {
    wchar_t name[32];
    // The handle becomes 16 hex digits, giving each volume its own folder name.
    swprintf(name, 32, L"%016llX", static_cast<unsigned long long>(Handle));
    return StateFolder() + L"volumes\\" + name;
}

TStateLock::TStateLock() {
    // The suffix comes from the state folder, so processes using different OSTRA_STATE_DIR values
    // never wait on each other.
    std::wstring suffix = MutexSuffix(StateFolder());
    // One engine per machine: prefer the global namespace, which a plain user
    // may be refused; the session namespace still serves that session.
    TKernelHandle mutex(CreateMutexW(nullptr, FALSE, (L"Global\\NorvaxaOstraStandIn-" + suffix).c_str()));
    if (!mutex)
        mutex.Reset(CreateMutexW(nullptr, FALSE, (L"Local\\NorvaxaOstraStandIn-" + suffix).c_str()));
    if (!mutex)
        FailWithLastError();
    // An abandoned lock is fine: the state file is only ever replaced whole.
    DWORD wait = WaitForSingleObject(mutex.Get(), INFINITE);
    // WAIT_ABANDONED still grants ownership, so it is treated like a normal acquire.
    if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED)
        FailWithLastError();
    FMutex = std::move(mutex);
}

TStateLock::~TStateLock() {
    ReleaseMutex(FMutex.Get());
}

std::wstring StateFilePath() {
    return StateFolder() + L"state.txt";
}

TEngineState LoadState() {
    std::wstring path = StateFilePath();
    TFileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // A missing file or folder means no state has been saved yet, and a fresh state is returned.
    // Any other error is thrown.
    if (!file) {
        DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            return TEngineState{};
        throw TEngineFailure{code};
    }
    std::string text;
    char buffer[16384];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(file.Get(), buffer, sizeof(buffer), &got, nullptr)) && got > 0)
        text.append(buffer, got);
    if (!ok)
        FailWithLastError();
    // The file is closed before parsing, so a slow or failing parse does not keep it open.
    file.Reset();
    return ParseState(text);
}

bool ReadChangeCount(uint64_t& Count) {
    char head[128];
    DWORD got = 0;
    BOOL ok = FALSE;
    // The try covers both the lock and the open, so a lock failure yields false instead of an
    // exception.
    try {
        TStateLock lock;
        TFileHandle file(CreateFileW(StateFilePath().c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            const DWORD code = GetLastError();
            Count = 0;
            // A missing file counts as success with count 0.
            return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
        }
        // Makes one read of at most 128 bytes. The lock is released at the end of the try block,
        // before parsing.
        ok = ReadFile(file.Get(), head, sizeof(head), &got, nullptr);
    } catch (const TEngineFailure&) {
        return false;
    }
    return ok && ParseChangeCount(std::string(head, got), Count);
}

void SaveState(TEngineState& State) {
    // The count is bumped before serialising so the file carries the new value; the in-memory
    // state keeps the bump even if the save then fails.
    ++State.ChangeCount;
    std::string text = SerialiseState(State);
    std::wstring folder = StateFolder();
    std::wstring temp = folder + L"state.tmp";
    TFileHandle file(
        CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        FailWithLastError();
    DWORD written = 0;
    BOOL ok = WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    // Captured before Reset, which could change the thread's last error.
    DWORD code = GetLastError();
    // Closed before the replace: a file still open cannot be moved over the state.
    file.Reset();
    if (!ok || written != text.size()) {
        DeleteFileW(temp.c_str());
        // A short write that reported no error maps to ErrDiskFull.
        throw TEngineFailure{ok ? ErrDiskFull : code};
    }
    // Readers see either the old file or the complete new one, never a partial write.
    if (!MoveFileExW(temp.c_str(), StateFilePath().c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        FailWithLastError();
}

void SetLastEngineError(uint32_t Code) {
    ThreadError = Code;
}
uint32_t LastEngineError() {
    return ThreadError;
}

void RemoveTree(const std::wstring& Folder) {
    WIN32_FIND_DATAW found;
    TFindHandle search(FindFirstFileW((Folder + L"\\*").c_str(), &found));
    if (search) {
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring path = Folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                // A link inside a volume is removed, never followed.
                if (!RemoveDirectoryW(path.c_str()))
                    DeleteFileW(path.c_str());
            } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                // The read-only attribute is cleared first, otherwise DeleteFileW would fail on
                // such files.
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(search.Get(), &found));
        // Closed first: a folder with an open search cannot be removed.
        search.Reset();
    }
    // Fails harmlessly when the folder is missing or could not be emptied.
    RemoveDirectoryW(Folder.c_str());
}

} // namespace ostra
