/*
 * Manages volumes as folders inside the state folder, one per handle, that are exposed as drive
 * letters through DOS device definitions. CreateVolume fills a folder from an image or leaves it
 * empty, and LinkLetter maps it to a letter. RemoveVolume undoes both, and SaveVolume packs a
 * folder back into an image. Restart saves and removes every volume, then rebuilds volumes from
 * the boot registrations. Reset clears the state but keeps its counters. Engine buffers carry a
 * marked 16-byte prefix, so OstraFree can reject pointers it did not hand out.
 */
#include "EngineCore.h"

#include "ErrorCodes.h"
#include "ImageStore.h"
#include "StateStore.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "base/Handles.h"
#include "base/SystemLibrary.h"

namespace ostra {

namespace {

// Under Wine a DOS device mapping reports success but makes no usable drive.
bool RunningOnWine() {
    // Looks for a Wine-only export in the already loaded ntdll.
    return LoadedModuleFunction<void*>(L"ntdll.dll", "wine_get_version") != nullptr;
}

std::wstring DriveName(wchar_t Letter) {
    return std::wstring(1, Letter) + L":";
}

void MapDrive(wchar_t Letter, const std::wstring& Target) {
    // The result of DefineDosDeviceW is not checked, so a failed mapping still leaves the letter
    // recorded on the volume.
    if (!RunningOnWine())
        DefineDosDeviceW(0, DriveName(Letter).c_str(), Target.c_str());
}

void UnmapDrive(wchar_t Letter, const std::wstring& Target) {
    // The exact-match flag removes only the definition that points at this volume's folder.
    if (!RunningOnWine())
        DefineDosDeviceW(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, DriveName(Letter).c_str(),
                         Target.c_str());
}

// If either query fails, the matching fields keep their earlier values.
void CurrentOwner(TVolume& Volume) {
    DWORD session = 0;
    if (ProcessIdToSessionId(GetCurrentProcessId(), &session))
        Volume.SessionId = session;
    TKernelHandle token;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Put())) {
        TOKEN_STATISTICS stats{};
        DWORD got = 0;
        if (GetTokenInformation(token.Get(), TokenStatistics, &stats, sizeof(stats), &got)) {
            Volume.LogonLow = stats.AuthenticationId.LowPart;
            Volume.LogonHigh = stats.AuthenticationId.HighPart;
        }
    }
}

uint64_t PhysicalAvailable(uint64_t* Total) {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status))
        throw TEngineFailure{GetLastError()};
    if (Total)
        *Total = status.ullTotalPhys;
    return status.ullAvailPhys;
}

// Creates Relative ("\a\b") below Base, one component at a time; components
// that would leave Base are skipped.
void MakeFolders(std::wstring Base, const std::wstring& Relative) {
    // Example: "\a\..\b" skips the empty leading part and "..", so it creates Base\a and then
    // Base\a\b. Parts containing ':' or '/' are skipped as well.
    size_t start = 0;
    while (start <= Relative.size()) {
        size_t end = Relative.find(L'\\', start);
        std::wstring part = Relative.substr(start, end == std::wstring::npos ? end : end - start);
        if (!part.empty() && part != L"." && part != L".." &&
            part.find_first_of(L":/") == std::wstring::npos) {
            Base += L"\\" + part;
            CreateDirectoryW(Base.c_str(), nullptr);
        }
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
}

// Sits directly before every pointer AllocateEngineBuffer returns. Size records the requested
// size.
struct TBufferPrefix {
    uint64_t Magic;
    uint64_t Size;
};
constexpr uint64_t BufferMagic = 0x5246554241525453ull;

} // namespace

// Image problems come back as a nonzero status. Bad parameters and lack of memory are thrown.
// Handle is set only on success.
uint32_t CreateVolume(TEngineState& State, const TNewVolume& Request, uint64_t& Handle) {
    Handle = 0;
    TVolume v;
    v.InMemory = Request.InMemory;
    v.MountProperties = Request.MountProperties;
    v.NumaNode = Request.NumaNode;
    v.AlgorithmId = Request.AlgorithmId;
    v.ImagePath = Request.ImagePath;
    std::string contents;
    if (!Request.ImagePath.empty()) {
        TImageHeader header;
        uint32_t status = ReadImage(Request.ImagePath, Request.Password, header, contents);
        if (status != 0)
            return status;
        v.Size = header.VolumeSize;
        v.FileSystem = header.FileSystem;
        v.Label = header.Label;
        // Image type 2 marks the volume as a hard disk; SaveVolume writes type 2 back for such
        // volumes.
        if (header.ImageType == 2)
            v.MountProperties |= PROP_HDD;
        // A volume taken from an image is checked against free memory only when it is held in
        // memory. A blank volume is always checked.
        if (v.InMemory && v.Size > FreeMemory(State))
            return isTooBig;
    } else {
        if (Request.Size == 0 || Request.FileSystem > 3)
            throw TEngineFailure{ErrInvalidParameter};
        if (Request.Size > FreeMemory(State))
            throw TEngineFailure{ErrNotEnoughMemory};
        v.Size = Request.Size;
        v.FileSystem = Request.FileSystem;
        v.FormatFlags = Request.FormatFlags;
        // An unformatted volume has no label.
        if (v.FileSystem != 0)
            v.Label = Request.Label;
    }
    CurrentOwner(v);
    v.Handle = State.NewHandle();
    std::wstring folder = BackingFolder(v.Handle);
    // Clears any folder left behind under this handle before it is created again.
    RemoveTree(folder);
    // The parent folder is created every time, and its result is ignored. Only a failure to create
    // the volume's own folder counts.
    CreateDirectoryW((StateFolder() + L"volumes").c_str(), nullptr);
    if (!CreateDirectoryW(folder.c_str(), nullptr))
        throw TEngineFailure{GetLastError()};
    // On a failed unpack the folder is removed and the volume is never added.
    if (!UnpackFolder(contents, folder)) {
        RemoveTree(folder);
        return isCorruptHeader;
    }
    State.Volumes.push_back(v);
    Handle = v.Handle;
    return 0;
}

void LinkLetter(TEngineState& State, TVolume& Volume, wchar_t Letter, bool SessionOnly) {
    wchar_t letter = NormaliseLetter(Letter);
    if (!letter)
        throw TEngineFailure{ErrInvalidParameter};
    // A volume keeps one letter. Linking a second one fails rather than moving it.
    if (Volume.Letter)
        throw TEngineFailure{ErrAlreadyExists};
    if (LetterInUse(State, letter))
        throw TEngineFailure{ErrAlreadyExists};
    // The letter is recorded before mapping, so LetterInUse treats it as taken even if the mapping
    // does nothing.
    Volume.Letter = letter;
    Volume.SessionOnly = SessionOnly;
    MapDrive(letter, BackingFolder(Volume.Handle));
}

void RemoveVolume(TEngineState& State, uint64_t Handle, bool Wipe) {
    auto it = std::find_if(State.Volumes.begin(), State.Volumes.end(),
                           [&](const TVolume& v) { return v.Handle == Handle; });
    if (it == State.Volumes.end())
        throw TEngineFailure{ErrInvalidHandle};
    std::wstring folder = BackingFolder(Handle);
    if (it->Letter)
        UnmapDrive(it->Letter, folder);
    // The contents go either way; wiping only matters for real memory.
    (void)Wipe;
    RemoveTree(folder);
    State.Volumes.erase(it);
    // The event carries the removed volume's handle.
    State.PostEvent(Handle, 5);
}

void SaveVolume(const TVolume& Volume, const std::wstring& Path) {
    // An empty Path saves over the volume's own image. A volume with neither an image path nor a
    // Path fails with ErrInvalidFunction.
    std::wstring target = Path.empty() ? Volume.ImagePath : Path;
    if (target.empty())
        throw TEngineFailure{ErrInvalidFunction};
    TImageHeader header;
    header.ImageType = (Volume.MountProperties & PROP_HDD) ? 2 : 1;
    header.VolumeSize = Volume.Size;
    header.FileSystem = Volume.FileSystem;
    header.AlgorithmId = Volume.AlgorithmId;
    header.Label = Volume.Label;
    // The password that opened the volume's image goes on protecting what is
    // saved from it; the volume itself never holds the password.
    TImageHeader own;
    // The salt and hash are copied only when the current image can still be read and has a
    // password.
    if (!Volume.ImagePath.empty() && ReadImageHeader(Volume.ImagePath, own) && own.HasPassword) {
        header.HasPassword = true;
        header.Salt = own.Salt;
        header.PasswordHash = own.PasswordHash;
    }
    WriteImage(target, header, PackFolder(BackingFolder(Volume.Handle)), L"", true);
}

uint64_t FreeMemory(const TEngineState& State) {
    uint64_t available = State.MemoryFixed ? State.FixedMemory : PhysicalAvailable(nullptr);
    uint64_t used = State.MemoryVolumeBytes();
    // The result is floored at 0. Example: a fixed 1000 bytes with 1200 already in use gives 0,
    // not a wrapped value.
    return available > used ? available - used : 0;
}

uint64_t TotalMemory(const TEngineState& State) {
    uint64_t total = 0;
    PhysicalAvailable(&total);
    // With a fixed amount set, the reported total is never smaller than that amount.
    return State.MemoryFixed ? std::max(total, State.FixedMemory) : total;
}

bool LetterInUse(const TEngineState& State, wchar_t Letter) {
    wchar_t letter = NormaliseLetter(Letter);
    if (!letter)
        return false;
    for (const auto& v : State.Volumes)
        if (v.Letter == letter)
            return true;
    // Checks the system's drive bitmask, e.g. 'C' tests bit 2.
    return (GetLogicalDrives() >> (letter - L'A')) & 1;
}

void Restart(TEngineState& State) {
    // Shutdown: volumes that asked for it, and disks mounted from image files,
    // are saved to their images first.
    std::vector<uint64_t> handles;
    // Handles are collected first and removed in a second loop, because RemoveVolume erases from
    // Volumes.
    for (const auto& v : State.Volumes) {
        // A volume is saved if it asked for it in bit 0 of Properties or is not in memory, and
        // only when it has an image path.
        if (((v.Properties & 1) || !v.InMemory) && !v.ImagePath.empty()) {
            try {
                SaveVolume(v, L"");
            } catch (const TEngineFailure&) {
                // A machine going down does not wait for a failing save.
            }
        }
        handles.push_back(v.Handle);
    }
    for (uint64_t h : handles)
        RemoveVolume(State, h, false);
    // Start: the engine brings up every registration it can.
    for (const auto& b : State.Boot) {
        TNewVolume request;
        request.Size = b.Size;
        request.FileSystem = b.FileSystem;
        request.Label = b.Label;
        // Every registration is rebuilt as a memory volume, whatever its flags say.
        request.MountProperties = b.MountFlags | PROP_MEMORY;
        request.NumaNode = b.NumaNode;
        request.AlgorithmId = 1;
        request.ImagePath = b.ImagePath;
        uint64_t handle = 0;
        try {
            // A nonzero status from the image skips this registration without any cleanup, since
            // no volume was added.
            if (CreateVolume(State, request, handle) != 0)
                continue;
            TVolume* v = State.FindVolume(handle);
            v->Properties = b.Properties;
            v->FlushSeconds = b.AutoFlushPeriod;
            // Mounted at system start: owned by the system, not by a user.
            v->SessionId = 0;
            v->LogonLow = 0x3E7;
            v->LogonHigh = 0;
            if (b.ImagePath.empty())
                for (const auto& f : b.Folders)
                    MakeFolders(BackingFolder(handle), f);
            // A letter already taken throws here. The volume just created then has no letter and
            // is removed in the catch.
            LinkLetter(State, *v, b.Letter, false);
        } catch (const TEngineFailure&) {
            // Like a real start, one registration that fails keeps the others.
            if (handle && State.FindVolume(handle) && !State.FindVolume(handle)->Letter)
                RemoveVolume(State, handle, false);
        }
    }
    // Posted even when no registration came up.
    State.PostEvent(0, 3);
}

void Reset(TEngineState& State) {
    std::vector<uint64_t> handles;
    for (const auto& v : State.Volumes)
        handles.push_back(v.Handle);
    for (uint64_t h : handles)
        RemoveVolume(State, h, false);
    // Removes the whole volumes folder after the individual removals, so leftover folders go too.
    RemoveTree(StateFolder() + L"volumes");
    bool hadBoot = !State.Boot.empty();
    TEngineState fresh;
    // The handle counter, event sequence, change count and events survive. Every other field, the
    // registrations included, goes back to its default.
    fresh.HandleCounter = State.HandleCounter;
    fresh.EventSequence = State.EventSequence;
    fresh.ChangeCount = State.ChangeCount;
    fresh.Events = State.Events;
    State = fresh;
    if (hadBoot)
        State.PostEvent(0, 3);
}

void* AllocateEngineBuffer(size_t Size) {
    auto* prefix = static_cast<TBufferPrefix*>(
        HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(TBufferPrefix) + (Size ? Size : 1)));
    if (!prefix)
        throw TEngineFailure{ErrNotEnoughMemory};
    prefix->Magic = BufferMagic;
    prefix->Size = Size;
    return prefix + 1;
}

bool FreeEngineBuffer(void* Buffer) {
    if (!Buffer)
        return true;
    auto* prefix = static_cast<TBufferPrefix*>(Buffer) - 1;
    // A pointer that is not ours is left alone rather than corrupting the heap.
    if (prefix->Magic != BufferMagic)
        return false;
    // The mark is cleared before the block goes back to the heap.
    prefix->Magic = 0;
    HeapFree(GetProcessHeap(), 0, prefix);
    return true;
}

} // namespace ostra
