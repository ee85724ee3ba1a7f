// File helpers shared by the tests of saving: the files a folder holds, and
// a writer that fails part-way as a full disk does.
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
