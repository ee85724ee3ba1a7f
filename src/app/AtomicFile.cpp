#include "app/AtomicFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/Common.h"
#include "base/Exception.h"
#include "base/Handles.h"

namespace {

TFileWriteFunc WriteFunc = nullptr;

[[noreturn]] void RaiseFileError(const wchar_t* What, const std::wstring& Path, DWORD Code) {
    std::wstring text = std::wstring(What) + L" \"" + Path + L"\"";
    std::wstring reason = SystemErrorText(Code);
    if (!reason.empty())
        text += L": " + reason;
    throw Exception(text);
}

// Whether the process with this id runs now. Its id may have been given to
// another process meanwhile; its file then waits for a later save.
bool ProcessRuns(DWORD Id) {
    TKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, Id));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED; // someone else's, but running
    return WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

// Removes the new files that saves killed part-way left beside Path:
// exactly "<name of Path>.new-<process id>", where that process has ended.
// A file of a save going on now belongs to a running process and stays.
void RemoveStaleNewFiles(const std::wstring& Path) {
    const size_t slash = Path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : Path.substr(0, slash + 1);
    const std::wstring prefix = Path.substr(folder.size()) + L".new-";
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + prefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        // The pattern also matches short names and longer tails: check the whole name.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name.size() <= prefix.size() ||
            CompareStringOrdinal(name.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                                 static_cast<int>(prefix.size()), TRUE) != CSTR_EQUAL)
            continue;
        const std::wstring digits = name.substr(prefix.size());
        if (digits.find_first_not_of(L"0123456789") != std::wstring::npos)
            continue;
        // More digits than a process id has: no process ever made it.
        const unsigned long long id = digits.size() > 10 ? ~0ull : std::stoull(digits);
        if (id > 0xFFFFFFFFull || (id != GetCurrentProcessId() && !ProcessRuns(static_cast<DWORD>(id))))
            DeleteFileW((folder + name).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Puts the open file in Target's place in one step, replacing what is there.
// Through the handle the file is not opened a second time, which MoveFileEx
// does; the rename itself is the same.
bool RenameOpenFile(HANDLE File, const std::wstring& Target) {
    const size_t nameBytes = Target.size() * sizeof(wchar_t);
    const size_t size = offsetof(FILE_RENAME_INFO, FileName) + nameBytes + sizeof(wchar_t);
    std::vector<unsigned long long> buffer((size + sizeof(unsigned long long) - 1) /
                                           sizeof(unsigned long long));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, Target.c_str(), nameBytes + sizeof(wchar_t));
    return SetFileInformationByHandle(File, FileRenameInfo, info, static_cast<DWORD>(size)) != FALSE;
}

// Leftovers come only from processes killed part-way, which is rare, and the
// folder scan costs about as much as the write itself; so each path is
// scanned once per process, after its first successful save.
void RemoveStaleNewFilesOnce(const std::wstring& Path) {
    static std::mutex lock;
    static std::vector<std::wstring> scanned;
    {
        std::lock_guard<std::mutex> guard(lock);
        for (const std::wstring& done : scanned)
            if (CompareStringOrdinal(done.c_str(), static_cast<int>(done.size()), Path.c_str(),
                                     static_cast<int>(Path.size()), TRUE) == CSTR_EQUAL)
                return;
        scanned.push_back(Path);
    }
    RemoveStaleNewFiles(Path);
}

} // namespace

TFileWriteFunc SetFileWriteFunc(TFileWriteFunc Func) {
    TFileWriteFunc previous = WriteFunc;
    WriteFunc = Func;
    return previous;
}

bool ReadFileBytes(const std::wstring& Path, std::string& Bytes) {
    TFileHandle file(CreateFileW(Path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            return false;
        RaiseFileError(L"Cannot open file", Path, code);
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size))
        RaiseFileError(L"Cannot read file", Path, GetLastError());
    // Far beyond any file this program writes; refuse instead of exhausting memory.
    if (size.QuadPart > 256LL * 1024 * 1024)
        RaiseFileError(L"Cannot read file", Path, ERROR_FILE_TOO_LARGE);
    Bytes.assign(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    while (done < Bytes.size()) {
        DWORD got = 0;
        DWORD want = static_cast<DWORD>(std::min<size_t>(Bytes.size() - done, 1 << 20));
        if (!ReadFile(file.Get(), Bytes.data() + done, want, &got, nullptr))
            RaiseFileError(L"Cannot read file", Path, GetLastError());
        if (got == 0)
            break; // the file shrank meanwhile
        done += got;
    }
    Bytes.resize(done);
    return true;
}

void ReplaceFileContents(const std::wstring& Path, const std::string& Bytes) {
    // One name per process, so two managers saving at once do not share it.
    const std::wstring newPath = Path + L".new-" + std::to_wstring(GetCurrentProcessId());
    DWORD code = ERROR_SUCCESS;
    {
        // DELETE access for the rename.
        TFileHandle file(CreateFileW(newPath.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            RaiseFileError(L"Cannot create file", newPath, GetLastError());
        TFileWriteFunc write = WriteFunc ? WriteFunc : &WriteFile;
        size_t done = 0;
        while (done < Bytes.size()) {
            DWORD put = 0;
            DWORD want = static_cast<DWORD>(std::min<size_t>(Bytes.size() - done, 1 << 20));
            if (!write(file.Get(), Bytes.data() + done, want, &put, nullptr)) {
                code = GetLastError();
                break;
            }
            if (put == 0) {
                code = ERROR_WRITE_FAULT;
                break;
            }
            done += put;
        }
        // The contents reach the disk before the name does: after a power
        // loss the file is the old one or the new one, never a part.
        if (code == ERROR_SUCCESS && !FlushFileBuffers(file.Get()))
            code = GetLastError();
        if (code == ERROR_SUCCESS && !RenameOpenFile(file.Get(), Path))
            code = GetLastError();
    }
    if (code != ERROR_SUCCESS) {
        DeleteFileW(newPath.c_str());
        RaiseFileError(L"Cannot write file", Path, code);
    }
    RemoveStaleNewFilesOnce(Path);
}

bool UpdateFileContents(const std::wstring& Path, const std::string& Bytes) {
    std::string current;
    bool same = false;
    try {
        same = ReadFileBytes(Path, current) && current == Bytes;
    } catch (const Exception&) {
        // A file that cannot be read is replaced, as it would be without the comparison.
    }
    if (!same) {
        ReplaceFileContents(Path, Bytes);
        return true;
    }
    RemoveStaleNewFilesOnce(Path);
    return false;
}

std::wstring KeepFileAside(const std::wstring& Path, const std::wstring& Tag) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t stamp[32];
    swprintf(stamp, 32, L"%04u%02u%02u-%02u%02u%02u", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
             now.wSecond);
    const std::wstring base = Path + L"." + Tag + L"-" + stamp;
    for (unsigned n = 1;; ++n) {
        std::wstring target = n == 1 ? base : base + L"-" + std::to_wstring(n);
        // No replacing: an earlier copy kept aside must survive too.
        if (MoveFileExW(Path.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
            return target;
        DWORD code = GetLastError();
        if ((code != ERROR_ALREADY_EXISTS && code != ERROR_FILE_EXISTS) || n >= 1000)
            RaiseFileError(L"Cannot keep aside file", Path, code);
    }
}
