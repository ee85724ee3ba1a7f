// Whole-file reading and writing for files that must never be left half-written.
#pragma once

#include <windows.h>
#include <string>

// The file's bytes; false when the file does not exist. Other failures raise.
bool ReadFileBytes(const std::wstring& Path, std::string& Bytes);

// Writes Bytes to a new file beside Path, flushes it to the disk and then puts
// it in Path's place in one step, so that Path holds the old or the new
// contents whole at every moment. Raises on failure, leaving Path untouched
// and no new file behind. After the first successful save to Path in this
// process, removes the new files of saves killed part-way
// ("<Path>.new-<process id>" of processes that ended).
void ReplaceFileContents(const std::wstring& Path, const std::string& Bytes);

// The same, but a file that already holds exactly Bytes is left untouched
// (not written, its time stamps kept). Returns whether it wrote.
bool UpdateFileContents(const std::wstring& Path, const std::string& Bytes);

// Renames the file to "<Path>.<Tag>-YYYYMMDD-HHMMSS" (local time; "-2", "-3",
// ... added when that name is taken) and returns the new name. Raises when
// the file cannot be moved.
std::wstring KeepFileAside(const std::wstring& Path, const std::wstring& Tag);

// How ReplaceFileContents writes its bytes; tests put a failing writer here.
// nullptr restores WriteFile. Returns the previous one.
using TFileWriteFunc = BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
TFileWriteFunc SetFileWriteFunc(TFileWriteFunc Func);
