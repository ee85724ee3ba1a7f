// Snapshots of the volumes the engine has open, whoever opened them.
#include "model/Volumes.h"

#include <windows.h>

#include "engine/EngineApi.h"
#include "model/VolumesSystem.h"

// The record is copied once here, and a failed query raises so no entry exists without one; the
// handle, letter, size and flags are read from this copy, while the image path and file system are
// asked for again on each call.
TOpenVolume::TOpenVolume(uint64_t VolumeHandle) {
    if (!Engine().OstraQueryVolumeInformation(VolumeHandle, &FMountInfo))
        throw EVolumeError(L"Querying volume information failed");
}

std::wstring TOpenVolume::FileName() const {
    TEngineBuffer<wchar_t> path;
    if (!Engine().OstraGetImageFilePath(FMountInfo.Handle, path.Put()) || !path)
        return std::wstring();
    return path.Get();
}

std::wstring TOpenVolume::ImageFile() const {
    TEngineBuffer<wchar_t> path;
    // Unlike FileName, a failed call and an empty path give different texts here.
    if (!Engine().OstraGetImageFilePath(FMountInfo.Handle, path.Put()))
        return L"Getting mounted image file name failed";
    if (!path || !*path.Get())
        return L"None";
    return path.Get();
}

std::wstring TOpenVolume::FileSystem() const {
    return VolumeFileSystemName(FMountInfo.Letter).value_or(L"RAW");
}

void TOpenVolume::Dismount(bool Force) {
    if (!Engine().OstraUnmount(FMountInfo.Handle, Force ? 1 : 0))
        throw EVolumeError(L"Unmounting volume failed");
}

TOpenVolumeList::TOpenVolumeList(TOpenVolumeEnumType EnumType) : FEnumType(EnumType) {
    Enumerate();
}

TOpenVolume* TOpenVolumeList::GetItem(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    return FItems[static_cast<size_t>(Index)].get();
}

void TOpenVolumeList::Enumerate() {
    TEngineBuffer<uint64_t> handles;
    uint32_t count = 0;
    if (!Engine().OstraGetVolumes(&count, handles.Put()))
        throw EVolumeError(L"Enumerating open volumes failed");
    // A successful call with no buffer means no volumes, whatever count says.
    if (!handles)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        // Each entry queries the engine itself; if one raises, the entries appended before it stay
        // in the list.
        auto entry = std::make_unique<TOpenVolume>(handles.Get()[i]);
        bool keep = FEnumType == etAll || (FEnumType == etMemory && entry->InMemory()) ||
                    (FEnumType == etFile && !entry->InMemory());
        if (keep)
            FItems.push_back(std::move(entry));
    }
}

void TOpenVolumeList::Refresh() {
    // Enumerate only appends, so without this clear every entry would appear twice.
    FItems.clear();
    Enumerate();
}
