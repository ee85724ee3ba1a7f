/*
 * Wraps the engine library's calls as volume objects and turns every refused call into an
 * EVolumeError that carries the engine's last error code. A memory or disk volume comes up in a
 * fixed order: the letter is checked, the engine call fills FMountInfo, the status is checked,
 * FMounted is set, and the drive letter is linked. Unmount and UnmountByHandle clear FMountInfo
 * and FMounted again. InitializeEngine stores the window that the engine callback posts its events
 * to.
 */
#include "engine/VirtualVolume.h"

#include <atomic>
#include <iterator>

#include "engine/Common.h"
#include "engine/EngineApi.h"
#include "engine/SystemRestore.h"

namespace {

const uint32_t LinkKindDriveLetter = 1;
const uint32_t SaveToOwnImage = 3;
const uint32_t SaveToPath = 1;
const uint32_t FlushMode = 3;
const uint32_t ImageTypeVolume = 1;
const uint32_t ImageTypeHardDisk = 2;

// Atomic because the engine calls EngineEventCallback on its own thread while InitializeEngine
// stores the window. It stays null until the engine has started, and events that arrive before
// then are dropped.
std::atomic<HWND> EngineWindow{nullptr};

} // namespace

std::wstring EngineErrorText() {
    // The code is read once, so the decimal number and the system text describe the same error.
    uint32_t code = Engine().OstraGetErrorCode();
    return std::to_wstring(code) + L" " + SystemErrorText(code);
}

EVolumeError::EVolumeError(const std::wstring& Msg) : Exception(Msg + L"\r\n" + EngineErrorText()) {}

EVolumeError::EVolumeError(const std::wstring& Msg, const std::vector<TFormatArg>& Args)
    : Exception(FormatText(Msg, Args) + L"\r\n" + EngineErrorText()) {}

std::wstring ImageStatusText(uint32_t Code) {
    static const wchar_t* const Texts[] = {
        L"Image load succeeded",
        L"Image signature is invalid",
        L"Incorrect block size detected",
        L"Image header is corrupted or not accessible",
        L"Version of the image file does not match current kernel",
        L"Key or password is invalid",
        L"Unknown algorithm detected",
        L"Image file could not be opened",
        L"Image was not formatted",
        L"Image is too big for the operation",
        L"Unknown reason",
    };
    // The table has 11 entries, so codes 0 to 10 get text. For example, 10 gives "Unknown reason",
    // while 11 or anything larger falls through to an eight-digit hex form.
    if (Code < std::size(Texts))
        return Texts[Code];
    return FormatHex8(Code);
}

void TImageCreator::CreateImage() {
    // The engine takes the label as a narrow char string, so the wide label is converted first and
    // must outlive the call.
    std::string label = WideToAnsi(FVolumeLabel);
    if (!Engine().OstraCreateImage(FFileName.c_str(), FOverwrite ? 1 : 0,
                                   FHDDEmulation ? ImageTypeHardDisk : ImageTypeVolume, FImageSize,
                                   FPassword.c_str(), FAlgorithm, FFileSystem, label.c_str()))
        throw EVolumeError(L"Creation of image file failed");
}

// The bits are ORed together. For example, ReadOnly plus HDDEmulation with no image file gives 0x1
// | 0x30280 | 0x80000 = 0xB0281. The NUMA bit follows the same Windows 8 test as
// EffectiveNumaNode.
uint32_t TVirtualVolume::BuildProperties() const {
    uint32_t props = 0;
    if (FReadOnly)
        props |= OSTRA_PROP_READ_ONLY;
    if (FRemovable)
        props |= OSTRA_PROP_REMOVABLE;
    if (FNoSecurity)
        props |= OSTRA_PROP_NO_SECURITY;
    if (FNoImageLock)
        props |= OSTRA_PROP_NO_IMAGE_LOCK;
    if (FHDDEmulation) {
        props |= OSTRA_PROP_HDD_EMULATION;
        if (FImageFile.empty())
            props |= OSTRA_PROP_HDD_EMULATION_NO_IMAGE;
    }
    if (FSpecNuma && IsWindows8OrLater())
        props |= OSTRA_PROP_SPEC_NUMA;
    return props;
}

uint32_t TVirtualVolume::EffectiveNumaNode() const {
    return IsWindows8OrLater() ? FNumaNode : 0;
}

void TVirtualVolume::CheckLetter() const {
    // A letter that fails this test throws before the engine is asked whether the letter is in
    // use.
    if (!IsCharAlphaW(FLetter))
        throw EVolumeError(L"Incorrect letter character");
    if (Engine().OstraIsLetterUsed(FLetter))
        throw EVolumeError(L"Letter %s is already in use", {FLetter});
}

void TVirtualVolume::CheckMountStatus() const {
    // Both the engine status and the image result must be zero. Otherwise the status is shown in
    // hex and the image result as text from ImageStatusText.
    if (FMountInfo.Status == 0 && FMountInfo.OpenImageResult == 0)
        return;
    throw EVolumeError(
        L"Operation failed with status code = %8x and image status code = %s",
        {static_cast<unsigned>(FMountInfo.Status), ImageStatusText(FMountInfo.OpenImageResult)});
}

void TVirtualVolume::CreateLink() {
    if (!Engine().OstraCreateLink(FMountInfo.VolumeHandle, LinkKindDriveLetter, FLetter,
                                  FSessionLink ? 1 : 0))
        throw EVolumeError(L"Link creation failed");
    // A RAM disk has nothing worth restoring; the answer does not matter.
    SetSystemRestore(FLetter, false);
}

// This is gated on FMounted, so a volume whose status check failed, which leaves FMounted false,
// is not reached here.
void TVirtualVolume::Unmount(bool Force, bool Wipe) {
    if (!FMounted)
        return;
    if (!Engine().OstraUnmountEx(FMountInfo.VolumeHandle, Force ? 1 : 0, Wipe ? 1 : 0))
        throw EVolumeError(L"Unmounting volume failed");
    // The record is cleared only after the engine agrees, so Handle() reads 0 afterwards. A
    // refused unmount keeps the handle for a retry.
    FMountInfo = OSTRA_MOUNT_INFORMATION{};
    FMounted = false;
}

// This is gated on the handle instead of FMounted, so it also removes a volume that the engine
// made but that CheckMountStatus rejected.
void TVirtualVolume::UnmountByHandle(bool Force, bool Wipe) {
    if (FMountInfo.VolumeHandle == 0)
        return;
    if (!Engine().OstraUnmountEx(FMountInfo.VolumeHandle, Force ? 1 : 0, Wipe ? 1 : 0))
        throw EVolumeError(L"Unmounting volume failed");
    FMountInfo = OSTRA_MOUNT_INFORMATION{};
    FMounted = false;
}

std::wstring TVirtualVolume::GetMountedImageFileName() {
    if (!FMounted)
        throw EVolumeError(L"Volume is not mounted to query attached image file name");
    TEngineBuffer<wchar_t> path;
    if (!Engine().OstraGetImageFilePath(FMountInfo.VolumeHandle, path.Put()))
        throw EVolumeError(L"Getting mounted image file name failed");
    // A null path means no image is attached. It becomes an empty name, which the next check turns
    // into an error.
    std::wstring name = path ? std::wstring(path.Get()) : std::wstring();
    if (name.empty())
        throw EVolumeError(L"No image file attached to the volume");
    return name;
}

void TMemoryVolume::CreateMemoryVolume(uint32_t FileSystemCode, uint32_t FormatFlags,
                                       const char* VolumeLabel) {
    CheckLetter();
    OSTRA_MOUNT_INFORMATION info{};
    bool made;
    if (!FImageFile.empty())
        // The image decides size, file system and contents.
        made = Engine().OstraCreateMemoryVolumeEx(FAlgorithm, 0, FImageFile.c_str(), FPassword.c_str(),
                                                  BuildProperties() | OSTRA_PROP_MEMORY_VOLUME,
                                                  EffectiveNumaNode(), 0, 0, nullptr, &info);
    else
        made = Engine().OstraCreateMemoryVolumeEx(
            FAlgorithm, FSize, nullptr, FPassword.c_str(), BuildProperties() | OSTRA_PROP_MEMORY_VOLUME,
            EffectiveNumaNode(), FileSystemCode, FormatFlags, VolumeLabel, &info);
    // The record is stored before the result is checked. That way, a refused or rejected volume
    // still leaves its handle for UnmountByHandle.
    FMountInfo = info;
    if (!made)
        throw EVolumeError(L"Memory volume creation failed");
    CheckMountStatus();
    FMounted = true;
    // A failed link leaves the volume in the engine, still mounted here, so
    // the caller can unmount it.
    CreateLink();
}

// Only the handle is filled in. Status and OpenImageResult keep whatever values they had, and the
// engine is not asked whether the volume is a memory volume.
void TMemoryVolume::GetVolumeInfo(wchar_t Letter) {
    uint64_t handle = 0;
    if (!Engine().OstraFindVolumeByLetter(Letter, &handle))
        throw EVolumeError(L"Error reading volume info by letter");
    FMountInfo.VolumeHandle = handle;
    FMounted = true;
}

void TMemoryVolume::SaveTo(const std::wstring& FileName) {
    // A volume that is not mounted is silently skipped, not reported as an error.
    if (!FMounted)
        return;
    if (FileName.empty()) {
        if (!Engine().OstraSaveImage(FMountInfo.VolumeHandle, SaveToOwnImage))
            throw EVolumeError(L"Saving image failed");
    } else if (!Engine().OstraSaveImageEx(FMountInfo.VolumeHandle, SaveToPath, FileName.c_str())) {
        throw EVolumeError(L"Saving image to %s failed", {FileName});
    }
}

void TMemoryVolume::SetAutoFlushTimeSec(int32_t Value) {
    // Flushing only applies to a volume backed by an image file. Otherwise the call does nothing,
    // and the stored period is left unchanged.
    if (!FMounted || FImageFile.empty())
        return;
    if (!Engine().OstraSetFlushState(FMountInfo.VolumeHandle, static_cast<uint32_t>(Value), FlushMode))
        throw EVolumeError(L"Setting image flush state failed");
    // The period is stored only after the engine has accepted it.
    FAutoFlushPeriodSec = Value;
}

bool TMemoryVolume::AutoSaveOnShutdown() const {
    OSTRA_VOLUME_INFORMATION info{};
    // A failed query reads as "off" instead of throwing.
    if (!Engine().OstraQueryVolumeInformation(FMountInfo.VolumeHandle, &info))
        return false;
    return (info.Properties & OSTRA_VOLPROP_SAVE_ON_SHUTDOWN) != 0;
}

void TMemoryVolume::SetAutoSaveOnShutdown(bool Value) {
    // The engine takes the bits to set, then the bits to clear, so the same flag goes in the
    // second or the third argument.
    bool done = Value
                    ? Engine().OstraSetProperties(FMountInfo.VolumeHandle, OSTRA_VOLPROP_SAVE_ON_SHUTDOWN, 0)
                    : Engine().OstraSetProperties(FMountInfo.VolumeHandle, 0, OSTRA_VOLPROP_SAVE_ON_SHUTDOWN);
    if (!done)
        throw EVolumeError(L"Setting volume properties failed");
}

void TDiskVolume::MountDiskVolume() {
    CheckLetter();
    OSTRA_MOUNT_INFORMATION info{};
    bool mounted = Engine().OstraMountImage(FImageFile.c_str(), FPassword.c_str(), BuildProperties(), &info);
    FMountInfo = info;
    if (!mounted)
        throw EVolumeError(L"Disk image mounting failed");
    CheckMountStatus();
    // This has to be set before CreateLink, because the Unmount in the catch block returns early
    // while FMounted is false.
    FMounted = true;
    try {
        CreateLink();
    } catch (const EVolumeError&) {
        // An image mounted without a letter is useless and keeps the file locked.
        Unmount(false, false);
        throw;
    }
}

bool InitializeEngine(HWND Window) {
    // The window is stored only after the engine has started. A failed start leaves the callback
    // with no target.
    if (!Engine().OstraInitialize(&EngineEventCallback))
        return false;
    EngineWindow.store(Window);
    return true;
}

void __stdcall EngineEventCallback(uint64_t VolumeHandle, uint32_t Event) {
    UINT message;
    switch (Event) {
    case OSTRA_EVENT_EJECT_REQUEST:
        message = WM_EJECT_REQUEST;
        break;
    case OSTRA_EVENT_VOLUME_REMOVED:
        message = WM_VOLUME_REMOVED;
        break;
    case OSTRA_EVENT_BOOT_VOLUMES_CHANGED:
        message = WM_BOOT_VOLUMES_CHANGED;
        break;
    // Other event codes are ignored, and nothing is posted for them.
    default:
        return;
    }
    HWND window = EngineWindow.load();
    if (!window)
        return;
    // Both halves zero-extended: lParam is signed, so the high half must not
    // be sign-extended on its way into it.
    WPARAM low = static_cast<WPARAM>(static_cast<uint32_t>(VolumeHandle));
    LPARAM high = static_cast<LPARAM>(static_cast<uint64_t>(static_cast<uint32_t>(VolumeHandle >> 32)));
    PostMessageW(window, message, low, high);
}
