// The engine's volumes as objects: a memory volume (RAM disk), an image file
// mounted as a volume, and a new image file. Every engine failure becomes an
// EVolumeError whose last line is the engine's error code and its text.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "engine/Format.h"
#include "engine/VirtualVolumeSDK.h"

// Engine algorithm ids: the engine takes the ordinal.
enum TAlgorithm : uint32_t {
    AlgNone,
    AlgNull,
    AlgXOR,
    AlgAES,
    AlgDES,
    Alg3DES,
    AlgRC6,
    AlgGost,
    AlgBlowFish,
    AlgTwoFish,
    AlgSerpent,
    AlgCast,
};

// Window messages the engine callback posts to the main window.
enum : UINT {
    WM_EJECT_REQUEST = 4024,
    WM_VOLUME_REMOVED = 4025,
    WM_BOOT_VOLUMES_CHANGED = 4026,
};

class EVolumeError : public Exception {
public:
    // Msg, CR LF, then the engine error line.
    explicit EVolumeError(const std::wstring& Msg);
    // Msg filled with Args (%s, %8x), CR LF, then the engine error line.
    EVolumeError(const std::wstring& Msg, const std::vector<TFormatArg>& Args);

    static EVolumeError Create(const std::wstring& Msg) { return EVolumeError(Msg); }
    static EVolumeError CreateFmt(const std::wstring& Msg, const std::vector<TFormatArg>& Args) {
        return EVolumeError(Msg, Args);
    }
};

// The engine's last error code in decimal, a blank and the system's text for it.
std::wstring EngineErrorText();

// Text for an image status code (OpenImageResult).
std::wstring ImageStatusText(uint32_t Code);

class TImageCreator {
public:
    TImageCreator() = default;

    TAlgorithm Algorithm() const { return FAlgorithm; }
    void SetAlgorithm(TAlgorithm Value) { FAlgorithm = Value; }
    const std::wstring& FileName() const { return FFileName; }
    void SetFileName(const std::wstring& Value) { FFileName = Value; }
    bool Overwrite() const { return FOverwrite; }
    void SetOverwrite(bool Value) { FOverwrite = Value; }
    uint64_t ImageSize() const { return FImageSize; }
    void SetImageSize(uint64_t Value) { FImageSize = Value; }
    const std::wstring& Password() const { return FPassword; }
    void SetPassword(const std::wstring& Value) { FPassword = Value; }
    uint32_t FileSystem() const { return FFileSystem; }
    void SetFileSystem(uint32_t Value) { FFileSystem = Value; }
    const std::wstring& VolumeLabel() const { return FVolumeLabel; }
    void SetVolumeLabel(const std::wstring& Value) { FVolumeLabel = Value; }
    bool HDDEmulation() const { return FHDDEmulation; }
    void SetHDDEmulation(bool Value) { FHDDEmulation = Value; }

    // Creates and formats the image file; mounts nothing.
    void CreateImage();

private:
    TAlgorithm FAlgorithm = AlgNull;
    std::wstring FFileName;
    bool FOverwrite = false;
    uint64_t FImageSize = 0;
    std::wstring FPassword;
    uint32_t FFileSystem = 0;
    std::wstring FVolumeLabel;
    bool FHDDEmulation = false;
};

// Freeing an object never removes its volume from the engine; only Unmount does.
class TVirtualVolume {
public:
    TVirtualVolume() = default;
    virtual ~TVirtualVolume() = default;
    TVirtualVolume(const TVirtualVolume&) = delete;
    TVirtualVolume& operator=(const TVirtualVolume&) = delete;

    bool NoImageLock() const { return FNoImageLock; }
    void SetNoImageLock(bool Value) { FNoImageLock = Value; }
    bool Removable() const { return FRemovable; }
    void SetRemovable(bool Value) { FRemovable = Value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool NoSecurity() const { return FNoSecurity; }
    void SetNoSecurity(bool Value) { FNoSecurity = Value; }
    uint64_t Size() const { return FSize; }
    void SetSize(uint64_t Value) { FSize = Value; }
    TAlgorithm Algorithm() const { return FAlgorithm; }
    void SetAlgorithm(TAlgorithm Value) { FAlgorithm = Value; }
    const std::wstring& ImageFile() const { return FImageFile; }
    void SetImageFile(const std::wstring& Value) { FImageFile = Value; }
    const std::wstring& Password() const { return FPassword; }
    void SetPassword(const std::wstring& Value) { FPassword = Value; }
    uint64_t Handle() const { return FMountInfo.VolumeHandle; }
    wchar_t Letter() const { return FLetter; }
    void SetLetter(wchar_t Value) { FLetter = Value; }
    bool LocalLink() const { return FSessionLink; }
    void SetLocalLink(bool Value) { FSessionLink = Value; }
    bool HDDEmulation() const { return FHDDEmulation; }
    void SetHDDEmulation(bool Value) { FHDDEmulation = Value; }
    uint32_t NumaNode() const { return FNumaNode; }
    void SetNumaNode(uint32_t Value) { FNumaNode = Value; }
    bool SpecNuma() const { return FSpecNuma; }
    void SetSpecNuma(bool Value) { FSpecNuma = Value; }

    // Removes the volume from the engine; nothing when not mounted.
    void Unmount(bool Force, bool Wipe);
    // Removes the volume that the engine's last answer named, mounted here or
    // not: undoes a mount whose status check failed after the engine had
    // made the volume. Nothing when the engine named none.
    void UnmountByHandle(bool Force, bool Wipe);
    std::wstring GetMountedImageFileName();

    // The property bits for the engine (without the memory-volume bit 0x8).
    uint32_t BuildProperties() const;
    // The NUMA node for the engine: 0 where Windows cannot bind to one.
    uint32_t EffectiveNumaNode() const;

protected:
    void CheckLetter() const;
    void CheckMountStatus() const;
    void CreateLink();

    bool FNoImageLock = false;
    bool FRemovable = false;
    bool FReadOnly = false;
    bool FNoSecurity = false;
    uint64_t FSize = 0;
    TAlgorithm FAlgorithm = AlgNull;
    bool FMounted = false;
    std::wstring FImageFile;
    std::wstring FPassword;
    OSTRA_MOUNT_INFORMATION FMountInfo{};
    wchar_t FLetter = 0;
    bool FSessionLink = false;
    bool FHDDEmulation = false;
    uint32_t FNumaNode = 0;
    bool FSpecNuma = false;
};

class TMemoryVolume : public TVirtualVolume {
public:
    // Brings up the memory volume and links its letter. VolumeLabel may be null.
    void CreateMemoryVolume(uint32_t FileSystemCode, uint32_t FormatFlags, const char* VolumeLabel);
    // Adopts the memory volume that already holds Letter.
    void GetVolumeInfo(wchar_t Letter);
    // Saves to FileName, or to the volume's own image when it is empty.
    void SaveTo(const std::wstring& FileName);
    void Save() { SaveTo(std::wstring()); }

    int32_t AutoFlushTimeSec() const { return FAutoFlushPeriodSec; }
    void SetAutoFlushTimeSec(int32_t Value);
    bool AutoSaveOnShutdown() const;
    void SetAutoSaveOnShutdown(bool Value);

private:
    int32_t FAutoFlushPeriodSec = 0;
};

class TDiskVolume : public TVirtualVolume {
public:
    // Mounts ImageFile as a volume on Letter.
    void MountDiskVolume();
};

// Starts the engine; its notifications go to Window from then on.
bool InitializeEngine(HWND Window);
// The engine's notification entry: only posts a message, so any thread may call it.
void __stdcall EngineEventCallback(uint64_t VolumeHandle, uint32_t Event);
