// Exported engine-wide operations: errors, buffers, memory, installation.
#include "Api.h"

#include <windows.h>

using namespace ostra;

// Returns the thread's last code as set by Guarded and the buffer accessors. A successful call
// does not clear it here.
OSTRA_API uint32_t __stdcall OstraGetErrorCode() {
    return LastEngineError();
}

// The caller's pointer is set to null only when FreeEngineBuffer accepts the buffer. A pointer it
// rejects is left as it is.
OSTRA_API void __stdcall OstraFree(void** Buffer) {
    if (Buffer && *Buffer && FreeEngineBuffer(*Buffer))
        *Buffer = nullptr;
}

OSTRA_API OSTRA_BOOL __stdcall OstraGetMemoryInformation(uint64_t* FreeBytes, uint64_t* TotalBytes) {
    return Guarded([&] {
        Require(FreeBytes != nullptr);
        Transact("OstraGetMemoryInformation", [&](TEngineState& s) {
            *FreeBytes = FreeMemory(s);
            if (TotalBytes)
                *TotalBytes = TotalMemory(s);
            return false;
        });
        return true;
    });
}

// The second parameter is ignored. *RestartNeeded is set to 0 before any check, so it reads 0 even
// when the call fails.
OSTRA_API OSTRA_BOOL __stdcall OstraInstallEngine(const wchar_t* DisplayName, OSTRA_BOOL,
                                                  const wchar_t* DriverPath, const wchar_t* SetupInfoPath,
                                                  OSTRA_BOOL Overwrite, OSTRA_BOOL* RestartNeeded) {
    return Guarded([&] {
        if (RestartNeeded)
            *RestartNeeded = 0;
        Transact("OstraInstallEngine", [&](TEngineState& s) {
            // Both files must exist. Either missing gives ErrFileNotFound.
            for (const wchar_t* path : {DriverPath, SetupInfoPath})
                Require(path && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES, ErrFileNotFound);
            // Installing over an existing installation needs Overwrite.
            Require(!s.Installed || Overwrite, ErrServiceExists);
            s.Installed = true;
            s.InstalledName = DisplayName ? DisplayName : L"";
            return true;
        });
        return true;
    });
}

// Both path parameters are ignored. The call fails only when nothing is installed.
OSTRA_API OSTRA_BOOL __stdcall OstraUninstallEngine(const wchar_t*, const wchar_t*) {
    return Guarded([&] {
        Transact("OstraUninstallEngine", [&](TEngineState& s) {
            Require(s.Installed, ErrServiceDoesNotExist);
            s.Installed = false;
            s.InstalledName.clear();
            return true;
        });
        return true;
    });
}
