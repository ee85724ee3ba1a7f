// Exported operations on open volumes.
#include "Api.h"

#include <cstring>
#include <vector>

using namespace ostra;

namespace {

constexpr uint32_t StatusImageFailed = 0xC0000001; // the generic "unsuccessful" status

// The Windows code that goes with an image status, so the caller's error
// line never shows a stale code.
uint32_t ErrorForImageStatus(uint32_t Status) {
    switch (Status) {
    case isBadSignature:
        return 11; // ERROR_BAD_FORMAT
    case isVersionMismatch:
        return 1306; // ERROR_REVISION_MISMATCH
    case isBadPassword:
        return 86; // ERROR_INVALID_PASSWORD
    case isUnknownAlgorithm:
        return 50; // ERROR_NOT_SUPPORTED
    case isCannotOpen:
        return ErrFileNotFound;
    case isTooBig:
        return ErrNotEnoughMemory;
    default:
        return ErrFileCorrupt;
    }
}

// MountInfo is zeroed before any other check, so a call that fails on AlgorithmId still leaves a
// cleared record. The body returns status == 0, so the state is saved only when CreateVolume
// succeeded.
OSTRA_BOOL BringUp(const char* Operation, const TNewVolume& Request, OSTRA_MOUNT_INFORMATION* MountInfo) {
    return Guarded([&] {
        Require(MountInfo != nullptr);
        std::memset(MountInfo, 0, sizeof(*MountInfo));
        Require(Request.AlgorithmId <= MaxAlgorithmId);
        uint32_t status = 0;
        uint64_t handle = 0;
        Transact(Operation, [&](TEngineState& s) {
            status = CreateVolume(s, Request, handle);
            return status == 0;
        });
        // An image that cannot be used is reported in the record, with no volume left behind.
        if (status != 0) {
            // The call still returns success. The caller finds the failure in Status and
            // OpenImageResult, and the last error holds the mapped Windows code.
            MountInfo->Status = StatusImageFailed;
            MountInfo->OpenImageResult = status;
            SetLastEngineError(ErrorForImageStatus(status));
        }
        // Written in both cases. On failure it is 0 unless CreateVolume assigned handle.
        MountInfo->VolumeHandle = handle;
        return true;
    });
}

// Shared by OstraUnmount and OstraUnmountEx; only the Ex form can pass Wipe.
OSTRA_BOOL Unmount(const char* Operation, uint64_t Handle, bool Force, bool Wipe) {
    return Guarded([&] {
        Transact(Operation, [&](TEngineState& s) {
            TVolume& v = VolumeOf(s, Handle);
            // What a volume with open files answers to a lock request.
            Require(Force || !v.Busy, ErrAccessDenied);
            // A disk mounted from an image file writes through to it; here its
            // contents reach the file when it goes. A forced unmount goes anyway.
            if (!v.InMemory) {
                try {
                    // If the save fails without Force, the exception leaves Transact before
                    // RemoveVolume, so the volume stays and the state is not saved.
                    SaveVolume(v, L"");
                } catch (const TEngineFailure&) {
                    if (!Force)
                        throw;
                }
            }
            RemoveVolume(s, Handle, Wipe);
            // Returning true saves the state with the volume removed.
            return true;
        });
        return true;
    });
}

// A null pointer becomes an empty string.
std::wstring Text(const wchar_t* Value) {
    return Value ? Value : L"";
}

} // namespace

OSTRA_API OSTRA_BOOL __stdcall OstraIsLetterUsed(wchar_t Letter) {
    bool used = false;
    OSTRA_BOOL ok = Guarded([&] {
        Transact("OstraIsLetterUsed", [&](TEngineState& s) {
            // A read-only query, so the body returns false and nothing is saved. A 0 result means
            // either failure or "not used"; the cleared last error tells them apart.
            used = LetterInUse(s, Letter);
            return false;
        });
        return true;
    });
    if (!ok)
        return 0;
    // Either answer is a success: no error of an earlier call stays behind
    // to be shown with "Letter ... is already in use".
    SetLastEngineError(0);
    return used ? 1 : 0;
}

OSTRA_API OSTRA_BOOL __stdcall OstraCreateMemoryVolumeEx(uint32_t AlgorithmId, uint64_t Size,
                                                         const wchar_t* ImagePath, const wchar_t* Password,
                                                         uint32_t Properties, uint32_t NumaNode,
                                                         uint32_t FileSystem, uint32_t FormatFlags,
                                                         const char* Label,
                                                         OSTRA_MOUNT_INFORMATION* MountInfo) {
    TNewVolume request;
    request.InMemory = true;
    request.AlgorithmId = AlgorithmId;
    request.Size = Size;
    request.ImagePath = Text(ImagePath);
    request.Password = Text(Password);
    // PROP_MEMORY is always set, whatever the caller passed, and the caller's own bits are kept
    // alongside it.
    request.MountProperties = Properties | PROP_MEMORY;
    // Hard-disk emulation is asked for with all its bits and reported as 0x80.
    if ((Properties & OSTRA_PROP_HDD_EMULATION) == OSTRA_PROP_HDD_EMULATION)
        request.MountProperties |= PROP_HDD;
    request.NumaNode = NumaNode;
    request.FileSystem = FileSystem;
    request.FormatFlags = FormatFlags;
    request.Label = Label ? Label : "";
    return BringUp("OstraCreateMemoryVolumeEx", request, MountInfo);
}

OSTRA_API OSTRA_BOOL __stdcall OstraMountImage(const wchar_t* ImagePath, const wchar_t* Password,
                                               uint32_t Properties, OSTRA_MOUNT_INFORMATION* MountInfo) {
    if (!ImagePath || !*ImagePath)
        return Guarded([&]() -> bool { throw TEngineFailure{ErrInvalidParameter}; });
    TNewVolume request;
    request.InMemory = false;
    // The algorithm is fixed at 1 for mounted images, and Size is left at its default.
    request.AlgorithmId = 1;
    request.ImagePath = ImagePath;
    request.Password = Text(Password);
    // PROP_MEMORY is stripped, so the caller cannot mark an image-backed volume as a memory
    // volume.
    request.MountProperties = Properties & ~PROP_MEMORY;
    if ((Properties & OSTRA_PROP_HDD_EMULATION) == OSTRA_PROP_HDD_EMULATION)
        request.MountProperties |= PROP_HDD;
    return BringUp("OstraMountImage", request, MountInfo);
}

OSTRA_API OSTRA_BOOL __stdcall OstraCreateLink(uint64_t VolumeHandle, uint32_t LinkKind, wchar_t Letter,
                                               OSTRA_BOOL SessionOnly) {
    return Guarded([&] {
        Transact("OstraCreateLink", [&](TEngineState& s) {
            TVolume& v = VolumeOf(s, VolumeHandle);
            // VolumeOf runs first, so an unknown handle is reported before a bad LinkKind. Only
            // kind 1 is accepted.
            Require(LinkKind == 1);
            LinkLetter(s, v, Letter, SessionOnly != 0);
            return true;
        });
        return true;
    });
}

OSTRA_API OSTRA_BOOL __stdcall OstraUnmount(uint64_t VolumeHandle, OSTRA_BOOL Force) {
    return Unmount("OstraUnmount", VolumeHandle, Force != 0, false);
}

OSTRA_API OSTRA_BOOL __stdcall OstraUnmountEx(uint64_t VolumeHandle, OSTRA_BOOL Force, OSTRA_BOOL Wipe) {
    return Unmount("OstraUnmountEx", VolumeHandle, Force != 0, Wipe != 0);
}

OSTRA_API OSTRA_BOOL __stdcall OstraSaveImage(uint64_t VolumeHandle, uint32_t) {
    return Guarded([&] {
        Transact("OstraSaveImage", [&](TEngineState& s) {
            // The second argument is ignored. The body returns false because writing the image
            // does not change the saved state.
            SaveVolume(VolumeOf(s, VolumeHandle), L"");
            return false;
        });
        return true;
    });
}

OSTRA_API OSTRA_BOOL __stdcall OstraSaveImageEx(uint64_t VolumeHandle, uint32_t, const wchar_t* Path) {
    return Guarded([&] {
        Transact("OstraSaveImageEx", [&](TEngineState& s) {
            TVolume& v = VolumeOf(s, VolumeHandle);
            Require(Path && *Path);
            SaveVolume(v, Path);
            return false;
        });
        return true;
    });
}

// The third argument is ignored. The new interval is stored and saved with the state.
OSTRA_API OSTRA_BOOL __stdcall OstraSetFlushState(uint64_t VolumeHandle, uint32_t Seconds, uint32_t) {
    return Guarded([&] {
        Transact("OstraSetFlushState", [&](TEngineState& s) {
            TVolume& v = VolumeOf(s, VolumeHandle);
            // Nothing to flush to without an image.
            Require(!v.ImagePath.empty(), ErrInvalidFunction);
            v.FlushSeconds = Seconds;
            return true;
        });
        return true;
    });
}

OSTRA_API OSTRA_BOOL __stdcall OstraSetProperties(uint64_t VolumeHandle, uint32_t SetBits,
                                                  uint32_t ClearBits) {
    return Guarded([&] {
        Transact("OstraSetProperties", [&](TEngineState& s) {
            TVolume& v = VolumeOf(s, VolumeHandle);
            // Clearing happens first, so a bit present in both masks ends up set: Properties 0110,
            // Clear 0010, Set 0011 gives 0111.
            v.Properties = (v.Properties & ~ClearBits) | SetBits;
            return true;
        });
        return true;
    });
}

OSTRA_API OSTRA_BOOL __stdcall OstraQueryVolumeInformation(uint64_t VolumeHandle,
                                                           OSTRA_VOLUME_INFORMATION* Info) {
    return Guarded([&] {
        // Checked before Transact, so a null pointer never takes the lock.
        Require(Info != nullptr);
        Transact("OstraQueryVolumeInformation", [&](TEngineState& s) {
            const TVolume& v = VolumeOf(s, VolumeHandle);
            // The result is built locally and copied at the end, so Info is written only when the
            // volume was found. KeySize is always 0, and BlockSize is the fixed ImageBlockSize.
            OSTRA_VOLUME_INFORMATION r{};
            r.Handle = v.Handle;
            uint32_t state = 0;
            if (v.InMemory)
                state |= OSTRA_STATE_IN_MEMORY;
            if (v.MountProperties & PROP_REMOVABLE)
                state |= OSTRA_STATE_REMOVABLE;
            if (v.MountProperties & PROP_HDD)
                state |= OSTRA_STATE_HDD_EMULATION;
            r.State = state;
            r.Properties = v.Properties;
            r.AlgId = v.AlgorithmId;
            r.KeySize = 0;
            r.BlockSize = ImageBlockSize;
            r.VolumeSize = v.Size;
            r.Letter = v.Letter;
            r.SessionId = v.SessionId;
            r.LogonId.LowPart = v.LogonLow;
            r.LogonId.HighPart = v.LogonHigh;
            r.SessionOnly = v.SessionOnly ? 1 : 0;
            std::memcpy(Info, &r, sizeof(r));
            return false;
        });
        return true;
    });
}

OSTRA_API OSTRA_BOOL __stdcall OstraFindVolumeByLetter(wchar_t Letter, uint64_t* VolumeHandle) {
    return Guarded([&] {
        Require(VolumeHandle != nullptr);
        Transact("OstraFindVolumeByLetter", [&](TEngineState& s) {
            TVolume* v = s.FindVolumeByLetter(Letter);
            // A letter with no volume fails with ErrFileNotFound and leaves *VolumeHandle
            // untouched.
            Require(v != nullptr, ErrFileNotFound);
            *VolumeHandle = v->Handle;
            return false;
        });
        return true;
    });
}

OSTRA_API OSTRA_BOOL __stdcall OstraIsMemoryVolume(wchar_t Letter) {
    bool memory = false;
    OSTRA_BOOL ok = Guarded([&] {
        Transact("OstraIsMemoryVolume", [&](TEngineState& s) {
            TVolume* v = s.FindVolumeByLetter(Letter);
            memory = v && v->InMemory;
            return false;
        });
        return true;
    });
    if (!ok)
        return 0;
    // The last error is cleared only for a 0 answer, so a 0 with error 0 means no memory volume on
    // that letter rather than a failure.
    if (!memory)
        SetLastEngineError(0);
    return memory ? 1 : 0;
}

OSTRA_API OSTRA_BOOL __stdcall OstraGetVolumes(uint32_t* Count, uint64_t** Handles) {
    return Guarded([&] {
        Require(Count != nullptr && Handles != nullptr);
        std::vector<uint64_t> handles;
        Transact("OstraGetVolumes", [&](TEngineState& s) {
            // Handles are copied under the lock; the caller's buffer is allocated after the lock
            // is released.
            for (const auto& v : s.Volumes)
                handles.push_back(v.Handle);
            return false;
        });
        uint64_t* array = nullptr;
        // With no volumes, nothing is allocated: *Handles is null and *Count is 0.
        if (!handles.empty()) {
            array = static_cast<uint64_t*>(AllocateEngineBuffer(handles.size() * sizeof(uint64_t)));
            std::memcpy(array, handles.data(), handles.size() * sizeof(uint64_t));
        }
        *Count = static_cast<uint32_t>(handles.size());
        *Handles = array;
        return true;
    });
}

OSTRA_API OSTRA_BOOL __stdcall OstraGetImageFilePath(uint64_t VolumeHandle, wchar_t** Path) {
    return Guarded([&] {
        Require(Path != nullptr);
        std::wstring image;
        Transact("OstraGetImageFilePath", [&](TEngineState& s) {
            image = VolumeOf(s, VolumeHandle).ImagePath;
            return false;
        });
        *Path = nullptr;
        if (!image.empty()) {
            // Sized as length + 1 so the copy includes the terminator.
            auto* text = static_cast<wchar_t*>(AllocateEngineBuffer((image.size() + 1) * sizeof(wchar_t)));
            std::memcpy(text, image.c_str(), (image.size() + 1) * sizeof(wchar_t));
            *Path = text;
        }
        return true;
    });
}
