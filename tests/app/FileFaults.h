// File helpers shared by the tests of saving: the files a folder holds, a
// writer that fails part-way as a full disk does, and a file's write time.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

inline std::vector<std::wstring> FilesIn(const std::wstring& Folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((Folder + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

// Writes half of what it is given, then reports a full disk.
inline BOOL WINAPI WriteHalfThenDiskFull(HANDLE File, LPCVOID Data, DWORD Size, LPDWORD Written,
                                         LPOVERLAPPED) {
    WriteFile(File, Data, Size / 2, Written, nullptr);
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

// A write time long past: a file that still has it after a save was not written.
inline constexpr FILETIME LongAgo{0xC89DC000, 0x01C07385}; // 2001-01-01

inline bool SetWriteTime(const std::wstring& Path, const FILETIME& Time) {
    HANDLE file = CreateFileW(Path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool done = SetFileTime(file, nullptr, nullptr, &Time) != FALSE;
    CloseHandle(file);
    return done;
}

inline bool HasWriteTime(const std::wstring& Path, const FILETIME& Time) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    return GetFileAttributesExW(Path.c_str(), GetFileExInfoStandard, &data) &&
           CompareFileTime(&data.ftLastWriteTime, &Time) == 0;
}
