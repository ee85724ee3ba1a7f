// Declarations of the RAM-disk engine library ostra.dll: its operations and
// the packed records it fills. Written for this program from what it expects
// of the engine; the stand-in engine implements the same declarations.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(OSTRA_BUILDING_ENGINE)
#define OSTRA_API extern "C" __declspec(dllexport)
#else
#define OSTRA_API extern "C" __declspec(dllimport)
#endif

// Results are 8-bit Booleans: non-zero = success.
using OSTRA_BOOL = uint8_t;

// Engine event codes delivered to the callback.
enum : uint32_t {
    OSTRA_EVENT_EJECT_REQUEST = 1,
    OSTRA_EVENT_BOOT_VOLUMES_CHANGED = 3,
    OSTRA_EVENT_VOLUME_REMOVED = 5,
};

#pragma pack(push, 1)

struct OSTRA_MOUNT_INFORMATION {
    uint32_t Status;
    uint64_t VolumeHandle;
    uint32_t OpenImageResult;
};
static_assert(offsetof(OSTRA_MOUNT_INFORMATION, Status) == 0);
static_assert(offsetof(OSTRA_MOUNT_INFORMATION, VolumeHandle) == 4);
static_assert(offsetof(OSTRA_MOUNT_INFORMATION, OpenImageResult) == 12);
static_assert(sizeof(OSTRA_MOUNT_INFORMATION) == 16);

struct OSTRA_LUID {
    uint32_t LowPart;
    int32_t HighPart;
};
static_assert(sizeof(OSTRA_LUID) == 8);

struct OSTRA_VOLUME_INFORMATION {
    uint64_t Handle;
    uint32_t State;
    uint32_t Properties;
    uint32_t AlgId;
    uint32_t KeySize;
    uint32_t BlockSize;
    uint64_t VolumeSize;
    wchar_t Letter;
    uint32_t SessionId;
    OSTRA_LUID LogonId;
    uint8_t SessionOnly;
    uint32_t NumberOfPagingFiles;
    uint8_t NumberOfAdditionalLetters;
    wchar_t AdditionalLetters[26];
};
static_assert(sizeof(wchar_t) == 2, "engine text is UTF-16");
static_assert(offsetof(OSTRA_VOLUME_INFORMATION, Handle) == 0);
static_assert(offsetof(OSTRA_VOLUME_INFORMATION, State) == 8);
static_assert(offsetof(OSTRA_VOLUME_INFORMATION, Properties) == 12);
static_assert(offsetof(OSTRA_VOLUME_INFORMATION, AlgId) == 16);
static_assert(offsetof(OSTRA_VOLUME_INFORMATION, KeySize) == 20);
static_assert(offsetof(OSTRA_VOLUME_INFORMATION, BlockSize) == 24);
static_assert(offsetof(OSTRA_VOLUME_INFORMATION, VolumeSize) == 28);
static_assert(offsetof(OSTRA_VOLUME_INFORMATION, Letter) == 36);
static_assert(offsetof(OSTRA_VOLUME_INFORMATION, SessionId) == 38);
static_assert(offsetof(OSTRA_VOLUME_INFORMATION, LogonId) == 42);
static_assert(offsetof(OSTRA_VOLUME_INFORMATION, SessionOnly) == 50);
static_assert(offsetof(OSTRA_VOLUME_INFORMATION, NumberOfPagingFiles) == 51);
static_assert(offsetof(OSTRA_VOLUME_INFORMATION, NumberOfAdditionalLetters) == 55);
static_assert(offsetof(OSTRA_VOLUME_INFORMATION, AdditionalLetters) == 56);
static_assert(sizeof(OSTRA_VOLUME_INFORMATION) == 108);

// Property bits of a new volume; a boot registration's mount flags use the same bits.
enum : uint32_t {
    OSTRA_PROP_READ_ONLY = 0x1,
    OSTRA_PROP_REMOVABLE = 0x2,
    OSTRA_PROP_NO_SECURITY = 0x4,
    OSTRA_PROP_MEMORY_VOLUME = 0x8,
    OSTRA_PROP_NO_IMAGE_LOCK = 0x10,
    OSTRA_PROP_COMPRESSED = 0x40,
    OSTRA_PROP_SPEC_NUMA = 0x100,
    OSTRA_PROP_HDD_EMULATION = 0x30280,
    OSTRA_PROP_HDD_EMULATION_NO_IMAGE = 0x80000,
    // The one bit of OSTRA_PROP_HDD_EMULATION a boot registration's mount
    // flags are read by.
    OSTRA_MOUNT_HDD_EMULATION = 0x80,
};

// Format flags of a new memory volume.
enum : uint32_t {
    OSTRA_FORMAT_COMPRESSED = 0x1,
};

// Bits of a volume's Properties (OstraSetProperties, OSTRA_VOLUME_INFORMATION)
// and of a boot registration's properties.
enum : uint32_t {
    OSTRA_VOLPROP_SAVE_ON_SHUTDOWN = 0x1,
};

// State bits of OSTRA_VOLUME_INFORMATION.
enum : uint32_t {
    OSTRA_STATE_HDD_EMULATION = 0x80,
    OSTRA_STATE_REMOVABLE = 0x100,
    OSTRA_STATE_IN_MEMORY = 0x800,
};

// Fixed part of one boot-volume registration; label, image path and folders
// follow it in the engine's own layout and are read only through the accessors.
struct OSTRA_AUTO_VOLUME_DATA {
    wchar_t Letter;
    uint32_t MountFlags;
    uint32_t NumaNodeIndex;
    uint32_t Properties;
    uint64_t VolumeSize;
    uint32_t FileSystemType;
    uint16_t VolumeLabelSize;
    uint16_t ImageFilePathSize;
    uint32_t InitialFoldersSize;
    uint32_t AutoFlushFlags;
    uint32_t AutoFlushPeriod;
    uint8_t AdditionalLetterCount;
    wchar_t AdditionalLetters[26];
};
static_assert(offsetof(OSTRA_AUTO_VOLUME_DATA, Letter) == 0);
static_assert(offsetof(OSTRA_AUTO_VOLUME_DATA, MountFlags) == 2);
static_assert(offsetof(OSTRA_AUTO_VOLUME_DATA, NumaNodeIndex) == 6);
static_assert(offsetof(OSTRA_AUTO_VOLUME_DATA, Properties) == 10);
static_assert(offsetof(OSTRA_AUTO_VOLUME_DATA, VolumeSize) == 14);
static_assert(offsetof(OSTRA_AUTO_VOLUME_DATA, FileSystemType) == 22);
static_assert(offsetof(OSTRA_AUTO_VOLUME_DATA, VolumeLabelSize) == 26);
static_assert(offsetof(OSTRA_AUTO_VOLUME_DATA, ImageFilePathSize) == 28);
static_assert(offsetof(OSTRA_AUTO_VOLUME_DATA, InitialFoldersSize) == 30);
static_assert(offsetof(OSTRA_AUTO_VOLUME_DATA, AutoFlushFlags) == 34);
static_assert(offsetof(OSTRA_AUTO_VOLUME_DATA, AutoFlushPeriod) == 38);
static_assert(offsetof(OSTRA_AUTO_VOLUME_DATA, AdditionalLetterCount) == 42);
static_assert(offsetof(OSTRA_AUTO_VOLUME_DATA, AdditionalLetters) == 43);
static_assert(sizeof(OSTRA_AUTO_VOLUME_DATA) == 95);

#pragma pack(pop)

// Called by the engine on a thread of its own.
typedef void(__stdcall* OSTRA_EVENT_CALLBACK)(uint64_t VolumeHandle, uint32_t Event);

OSTRA_API OSTRA_BOOL __stdcall OstraInitialize(OSTRA_EVENT_CALLBACK Callback);
OSTRA_API uint32_t __stdcall OstraGetErrorCode();
// Takes the address of the pointer the engine handed out and clears it.
OSTRA_API void __stdcall OstraFree(void** Buffer);

OSTRA_API OSTRA_BOOL __stdcall OstraIsLetterUsed(wchar_t Letter);
OSTRA_API OSTRA_BOOL __stdcall OstraCreateMemoryVolumeEx(uint32_t AlgorithmId, uint64_t Size,
                                                         const wchar_t* ImagePath, const wchar_t* Password,
                                                         uint32_t Properties, uint32_t NumaNode,
                                                         uint32_t FileSystem, uint32_t FormatFlags,
                                                         const char* Label,
                                                         OSTRA_MOUNT_INFORMATION* MountInfo);
OSTRA_API OSTRA_BOOL __stdcall OstraMountImage(const wchar_t* ImagePath, const wchar_t* Password,
                                               uint32_t Properties, OSTRA_MOUNT_INFORMATION* MountInfo);
OSTRA_API OSTRA_BOOL __stdcall OstraCreateLink(uint64_t VolumeHandle, uint32_t LinkKind, wchar_t Letter,
                                               OSTRA_BOOL SessionOnly);
OSTRA_API OSTRA_BOOL __stdcall OstraUnmount(uint64_t VolumeHandle, OSTRA_BOOL Force);
OSTRA_API OSTRA_BOOL __stdcall OstraUnmountEx(uint64_t VolumeHandle, OSTRA_BOOL Force, OSTRA_BOOL Wipe);
OSTRA_API OSTRA_BOOL __stdcall OstraSaveImage(uint64_t VolumeHandle, uint32_t Mode);
OSTRA_API OSTRA_BOOL __stdcall OstraSaveImageEx(uint64_t VolumeHandle, uint32_t Mode, const wchar_t* Path);
OSTRA_API OSTRA_BOOL __stdcall OstraSetFlushState(uint64_t VolumeHandle, uint32_t Seconds, uint32_t Mode);
OSTRA_API OSTRA_BOOL __stdcall OstraSetProperties(uint64_t VolumeHandle, uint32_t SetBits,
                                                  uint32_t ClearBits);
OSTRA_API OSTRA_BOOL __stdcall OstraQueryVolumeInformation(uint64_t VolumeHandle,
                                                           OSTRA_VOLUME_INFORMATION* Info);
OSTRA_API OSTRA_BOOL __stdcall OstraFindVolumeByLetter(wchar_t Letter, uint64_t* VolumeHandle);
OSTRA_API OSTRA_BOOL __stdcall OstraIsMemoryVolume(wchar_t Letter);
// The handle array is released with OstraFree.
OSTRA_API OSTRA_BOOL __stdcall OstraGetVolumes(uint32_t* Count, uint64_t** Handles);
// The path is released with OstraFree; null when no image is attached.
OSTRA_API OSTRA_BOOL __stdcall OstraGetImageFilePath(uint64_t VolumeHandle, wchar_t** Path);
OSTRA_API OSTRA_BOOL __stdcall OstraCreateImage(const wchar_t* Path, OSTRA_BOOL Overwrite, uint32_t ImageType,
                                                uint64_t Size, const wchar_t* Password, uint32_t AlgorithmId,
                                                uint32_t FileSystem, const char* Label);

OSTRA_API OSTRA_BOOL __stdcall OstraAddAutoVolumeEx(wchar_t Letter, uint32_t Reserved1, uint32_t Reserved2,
                                                    uint32_t MountFlags, uint32_t NumaNode,
                                                    uint32_t Properties, uint64_t Size, uint32_t FileSystem,
                                                    const char* Label, const wchar_t* ImagePath,
                                                    const wchar_t* const* Folders, uint32_t FolderCount,
                                                    uint32_t AutoFlushFlags, uint32_t AutoFlushPeriod);
OSTRA_API OSTRA_BOOL __stdcall OstraDeleteAutoVolume(wchar_t Letter);
OSTRA_API OSTRA_BOOL __stdcall OstraDeleteAllAutoVolumes();
// The record buffer is released with OstraFree; walk it with OstraGetNextAutoVolume.
OSTRA_API OSTRA_BOOL __stdcall OstraGetAutoVolumes(OSTRA_AUTO_VOLUME_DATA** First, uint32_t* Count);
OSTRA_API OSTRA_AUTO_VOLUME_DATA* __stdcall OstraGetNextAutoVolume(OSTRA_AUTO_VOLUME_DATA* Record);
OSTRA_API const wchar_t* __stdcall OstraGetAutoVolumeImagePath(OSTRA_AUTO_VOLUME_DATA* Record);
OSTRA_API const char* __stdcall OstraGetAutoVolumeLabel(OSTRA_AUTO_VOLUME_DATA* Record);
// The array (strings included) is one engine buffer released with OstraFree.
OSTRA_API OSTRA_BOOL __stdcall OstraGetInitialFolders(OSTRA_AUTO_VOLUME_DATA* Record, wchar_t*** Folders,
                                                      uint32_t* Count);

OSTRA_API OSTRA_BOOL __stdcall OstraGetMemoryInformation(uint64_t* FreeBytes, uint64_t* TotalBytes);

OSTRA_API OSTRA_BOOL __stdcall OstraInstallEngine(const wchar_t* DisplayName, OSTRA_BOOL StartNow,
                                                  const wchar_t* DriverPath, const wchar_t* SetupInfoPath,
                                                  OSTRA_BOOL Overwrite, OSTRA_BOOL* RestartNeeded);
OSTRA_API OSTRA_BOOL __stdcall OstraUninstallEngine(const wchar_t* DriverPath, const wchar_t* SetupInfoPath);
