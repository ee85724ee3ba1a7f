// Stand-in engine: first step. Every operation is exported; the ones not yet
// simulated fail with ERROR_CALL_NOT_IMPLEMENTED.
#define OSTRA_BUILDING_ENGINE
#include "engine/VirtualVolumeSDK.h"

#include <windows.h>

#include <initializer_list>

namespace {
// Each thread keeps its own code, so a caller reads the failure of its own last call. A success
// never clears it: the value stays from the thread's last failure, or 0 if none failed there.
thread_local uint32_t LastError = 0;

// Records Code for OstraGetErrorCode and returns 0, the failure value of OSTRA_BOOL, so that an
// export can end with "return Fail(code)".
OSTRA_BOOL Fail(uint32_t Code) {
    LastError = Code;
    return 0;
}
OSTRA_BOOL NotImplemented() { return Fail(ERROR_CALL_NOT_IMPLEMENTED); }
} // namespace

// Only failures write this code, so it means something only right after a call that returned 0 or
// nullptr.
OSTRA_API uint32_t __stdcall OstraGetErrorCode() { return LastError; }
// Buffer must come from the process heap, since it is handed to HeapFree. A null Buffer or a null
// *Buffer does nothing. Setting *Buffer to nullptr makes a second call with the same pointer do
// nothing.
OSTRA_API void __stdcall OstraFree(void** Buffer) {
    if (Buffer && *Buffer) {
        HeapFree(GetProcessHeap(), 0, *Buffer);
        *Buffer = nullptr;
    }
}
// Each export from here to OstraGetMemoryInformation records ERROR_CALL_NOT_IMPLEMENTED, returns 0
// and leaves its out-parameters as the caller passed them.
OSTRA_API OSTRA_BOOL __stdcall OstraInitialize(OSTRA_EVENT_CALLBACK) { return NotImplemented(); }
OSTRA_API OSTRA_BOOL __stdcall OstraIsLetterUsed(wchar_t) { return NotImplemented(); }
OSTRA_API OSTRA_BOOL __stdcall OstraCreateMemoryVolumeEx(uint32_t, uint64_t, const wchar_t*, const wchar_t*, uint32_t,
                                                         uint32_t, uint32_t, uint32_t, const char*,
                                                         OSTRA_MOUNT_INFORMATION*) {
    return NotImplemented();
}
OSTRA_API OSTRA_BOOL __stdcall OstraMountImage(const wchar_t*, const wchar_t*, uint32_t, OSTRA_MOUNT_INFORMATION*) {
    return NotImplemented();
}
OSTRA_API OSTRA_BOOL __stdcall OstraCreateLink(uint64_t, uint32_t, wchar_t, OSTRA_BOOL) { return NotImplemented(); }
OSTRA_API OSTRA_BOOL __stdcall OstraUnmount(uint64_t, OSTRA_BOOL) { return NotImplemented(); }
OSTRA_API OSTRA_BOOL __stdcall OstraUnmountEx(uint64_t, OSTRA_BOOL, OSTRA_BOOL) { return NotImplemented(); }
OSTRA_API OSTRA_BOOL __stdcall OstraSaveImage(uint64_t, uint32_t) { return NotImplemented(); }
OSTRA_API OSTRA_BOOL __stdcall OstraSaveImageEx(uint64_t, uint32_t, const wchar_t*) { return NotImplemented(); }
OSTRA_API OSTRA_BOOL __stdcall OstraSetFlushState(uint64_t, uint32_t, uint32_t) { return NotImplemented(); }
OSTRA_API OSTRA_BOOL __stdcall OstraSetProperties(uint64_t, uint32_t, uint32_t) { return NotImplemented(); }
OSTRA_API OSTRA_BOOL __stdcall OstraQueryVolumeInformation(uint64_t, OSTRA_VOLUME_INFORMATION*) {
    return NotImplemented();
}
OSTRA_API OSTRA_BOOL __stdcall OstraFindVolumeByLetter(wchar_t, uint64_t*) { return NotImplemented(); }
OSTRA_API OSTRA_BOOL __stdcall OstraIsMemoryVolume(wchar_t) { return NotImplemented(); }
OSTRA_API OSTRA_BOOL __stdcall OstraGetVolumes(uint32_t*, uint64_t**) { return NotImplemented(); }
OSTRA_API OSTRA_BOOL __stdcall OstraGetImageFilePath(uint64_t, wchar_t**) { return NotImplemented(); }
OSTRA_API OSTRA_BOOL __stdcall OstraCreateImage(const wchar_t*, OSTRA_BOOL, uint32_t, uint64_t, const wchar_t*,
                                                uint32_t, uint32_t, const char*) {
    return NotImplemented();
}
OSTRA_API OSTRA_BOOL __stdcall OstraAddAutoVolumeEx(wchar_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                                    uint64_t, uint32_t, const char*, const wchar_t*,
                                                    const wchar_t* const*, uint32_t, uint32_t, uint32_t) {
    return NotImplemented();
}
OSTRA_API OSTRA_BOOL __stdcall OstraDeleteAutoVolume(wchar_t) { return NotImplemented(); }
OSTRA_API OSTRA_BOOL __stdcall OstraDeleteAllAutoVolumes() { return NotImplemented(); }
OSTRA_API OSTRA_BOOL __stdcall OstraGetAutoVolumes(OSTRA_AUTO_VOLUME_DATA**, uint32_t*) { return NotImplemented(); }
// The exports that return a pointer report failure as nullptr. The caller must test for null and
// then read OstraGetErrorCode.
OSTRA_API OSTRA_AUTO_VOLUME_DATA* __stdcall OstraGetNextAutoVolume(OSTRA_AUTO_VOLUME_DATA*) {
    NotImplemented();
    return nullptr;
}
OSTRA_API const wchar_t* __stdcall OstraGetAutoVolumeImagePath(OSTRA_AUTO_VOLUME_DATA*) {
    NotImplemented();
    return nullptr;
}
OSTRA_API const char* __stdcall OstraGetAutoVolumeLabel(OSTRA_AUTO_VOLUME_DATA*) {
    NotImplemented();
    return nullptr;
}
OSTRA_API OSTRA_BOOL __stdcall OstraGetInitialFolders(OSTRA_AUTO_VOLUME_DATA*, wchar_t***, uint32_t*) {
    return NotImplemented();
}
OSTRA_API OSTRA_BOOL __stdcall OstraGetMemoryInformation(uint64_t*, uint64_t*) { return NotImplemented(); }

// Only the two paths are used; every other argument is ignored. RestartNeeded is set to 0 before
// the checks, so it is 0 even when the call fails.
OSTRA_API OSTRA_BOOL __stdcall OstraInstallEngine(const wchar_t*, OSTRA_BOOL, const wchar_t* DriverPath,
                                                  const wchar_t* SetupInfoPath, OSTRA_BOOL, OSTRA_BOOL* RestartNeeded) {
    if (RestartNeeded)
        *RestartNeeded = 0;
    // DriverPath is checked before SetupInfoPath. A null path and a missing path both give
    // ERROR_FILE_NOT_FOUND. GetFileAttributesW succeeds for folders as well, so any existing file
    // or folder passes.
    for (const wchar_t* path : {DriverPath, SetupInfoPath})
        if (!path || GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
            return Fail(ERROR_FILE_NOT_FOUND);
    // Success returns 1 without touching LastError.
    return 1;
}
// Fails every time with ERROR_SERVICE_DOES_NOT_EXIST, whatever OstraInstallEngine returned before.
OSTRA_API OSTRA_BOOL __stdcall OstraUninstallEngine(const wchar_t*, const wchar_t*) {
    return Fail(ERROR_SERVICE_DOES_NOT_EXIST);
}
