// The one way the program binds a Windows library at run time. A library is
// loaded from the system folder only, never by a search that would take a
// file of the same name from the program's folder or the current folder,
// and stays loaded for the life of the process, so a bound function stays
// valid wherever it is kept.
#pragma once

#include <windows.h>

// The system library Name ("version.dll": a file name, no path); nullptr
// when it cannot be loaded from the system folder.
HMODULE LoadSystemLibrary(const wchar_t* Name);

// The address of the function Name exported by Module; nullptr when there
// is none or Module is nullptr.
void* ModuleProcAddress(HMODULE Module, const char* Name);

// A function of a system library, typed; nullptr when the library or the
// function is missing, so the caller can fall back.
template <typename TFunction> TFunction SystemFunction(const wchar_t* Library, const char* Name) {
    return reinterpret_cast<TFunction>(ModuleProcAddress(LoadSystemLibrary(Library), Name));
}

// A function of a module the process has already loaded, without loading
// anything: the version of comctl32 the manifest chose, or ntdll.
template <typename TFunction> TFunction LoadedModuleFunction(const wchar_t* Module, const char* Name) {
    return reinterpret_cast<TFunction>(ModuleProcAddress(GetModuleHandleW(Module), Name));
}
