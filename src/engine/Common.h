// Small questions to Windows shared by the engine layer and the interface.
// None keeps state (beyond a lazily bound system function) and none raises.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

// The same declaration <windows.h> makes, so callers need not include it.
struct HWND__;
typedef struct HWND__* HWND;

#include "base/SystemError.h"

// Text in the system ANSI code page, as the engine takes and gives labels.
std::string WideToAnsi(const std::wstring& Text);
std::wstring AnsiToWide(const char* Text);

// Full path of the running program file.
std::wstring ProgramPath();

// Folder of the running program file, with its trailing separator.
std::wstring ProgramFolder();

// Windows 6.2 (Windows 8) or later, which NUMA-bound allocation needs.
bool IsWindows8OrLater();
// The rule itself, for a given version number.
bool VersionIsWindows8OrLater(uint32_t Major, uint32_t Minor);
// Replaces the version check (tests pretend to be an older Windows);
// nullptr restores the real one. Returns the previous replacement.
using TWindowsVersionCheck = bool (*)();
TWindowsVersionCheck SetWindowsVersionCheck(TWindowsVersionCheck Check);

// Whether visual styles are in use; false when that cannot be asked.
bool AppIsThemed();

// Size of the first file a search for Path (wildcards allowed) finds; 0 when none.
uint64_t FileSizeByName(const std::wstring& Path);

// "major.minor.release" of the running program's file version; empty without
// a version resource.
std::wstring GetExeVersion();
// The same for any program file.
std::wstring GetFileVersionText(const std::wstring& Path);

// Text with every %NAME% expanded by Windows; unchanged when that fails or
// the result would exceed 16384 characters.
std::wstring ExpandEnvStrings(const std::wstring& Text);

// The engine's free memory for new disks in bytes; 0 when it cannot say.
uint64_t GetFreeEngineMemory();

// True when the list holds at least one item; a missing list holds none.
template <typename TList>
requires(!std::is_pointer_v<TList>) bool ListHasItems(const TList& List) {
    if constexpr (requires { List.empty(); })
        return !List.empty();
    else
        return List.Count() > 0;
}
template <typename TList> bool ListHasItems(const TList* List) {
    return List && ListHasItems(*List);
}

// Opens a file, folder or web address with its default program.
void OpenDocument(HWND Owner, const std::wstring& Path);
