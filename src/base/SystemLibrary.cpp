#include "base/SystemLibrary.h"

#include <string>

HMODULE LoadSystemLibrary(const wchar_t* Name) {
    // A path would make the loader look where the path points.
    if (!Name || !*Name || std::wstring_view(Name).find_first_of(L"\\/:") != std::wstring_view::npos) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HMODULE module = LoadLibraryExW(Name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module && GetLastError() == ERROR_INVALID_PARAMETER) {
        // Windows 7 without the update that knows the flag: the full path
        // names the one file the loader may take.
        wchar_t folder[MAX_PATH];
        UINT len = GetSystemDirectoryW(folder, MAX_PATH);
        if (len == 0 || len >= MAX_PATH)
            return nullptr;
        module = LoadLibraryExW((std::wstring(folder, len) + L"\\" + Name).c_str(), nullptr,
                                LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    return module;
}

void* ModuleProcAddress(HMODULE Module, const char* Name) {
    // Through a generic function pointer: the export has its own signature.
    return Module ? reinterpret_cast<void*>(GetProcAddress(Module, Name)) : nullptr;
}
