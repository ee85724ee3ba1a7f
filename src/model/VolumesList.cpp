// The disk list: owns the configured disks and keeps the engine's boot
// registrations in step with its boot disks.
#include "model/Volumes.h"

#include <windows.h>

#include <algorithm>

#include "engine/Common.h"
#include "engine/EngineApi.h"

namespace {

const uint32_t BootAutoFlushWithImage = 1;

bool IsLogon(const TUserVolume* Item) {
    return dynamic_cast<const TLogonVolume*>(Item) != nullptr;
}
bool IsBoot(const TUserVolume* Item) {
    return dynamic_cast<const TBootVolume*>(Item) != nullptr;
}

} // namespace

TUserVolume* TUserVolumeList::GetItem(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    return FItems[static_cast<size_t>(Index)].get();
}

int TUserVolumeList::IndexOfLetter(wchar_t Letter) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (SameDriveLetter(FItems[i]->Letter(), Letter))
            return static_cast<int>(i);
    return -1;
}

int TUserVolumeList::IndexOf(const TUserVolume* Item) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == Item)
            return static_cast<int>(i);
    return -1;
}

void TUserVolumeList::RegisterBootVolume(const TUserVolume& Item) const {
    const bool hasImage = !Item.ImageFile().empty();
    uint32_t flags = OSTRA_PROP_NO_SECURITY | OSTRA_PROP_MEMORY_VOLUME;
    if (Item.Compressed())
        flags |= OSTRA_PROP_COMPRESSED;
    if (Item.Removable())
        flags |= OSTRA_PROP_REMOVABLE;
    if (Item.HDDEmulation()) {
        flags |= OSTRA_PROP_HDD_EMULATION;
        if (!hasImage)
            flags |= OSTRA_PROP_HDD_EMULATION_NO_IMAGE;
    }
    // Unlike a live volume, the registration keeps the bit on every Windows;
    // the engine decides at boot what it can honour.
    if (Item.SpecNuma())
        flags |= OSTRA_PROP_SPEC_NUMA;
    const uint32_t numaNode = IsWindows8OrLater() ? Item.NumaNode() : 0;
    const uint32_t properties = Item.SaveToImage() ? uint32_t{OSTRA_VOLPROP_SAVE_ON_SHUTDOWN} : 0u;
    const std::string label = MakeVolumeLabelAnsi(Item.FileSystem(), Item.VolumeLabel());

    bool done;
    if (hasImage) {
        const uint32_t period = static_cast<uint32_t>(Item.AutoFlushPeriodSec());
        done = Engine().OstraAddAutoVolumeEx(Item.Letter(), 0, 0, flags, numaNode, properties, Item.Size(),
                                             Item.EngineFileSystem(), label.c_str(), Item.ImageFile().c_str(),
                                             nullptr, 0, BootAutoFlushWithImage, period);
    } else {
        // Folder lines go as written; the engine's "\" marks them relative to the root.
        std::vector<std::wstring> folders;
        folders.reserve(Item.CreateFolders().size());
        for (const std::wstring& line : Item.CreateFolders())
            folders.push_back(L"\\" + line);
        std::vector<const wchar_t*> pointers;
        for (const std::wstring& folder : folders)
            pointers.push_back(folder.c_str());
        done = Engine().OstraAddAutoVolumeEx(Item.Letter(), 0, 0, flags, numaNode, properties, Item.Size(),
                                             Item.EngineFileSystem(), label.c_str(), nullptr,
                                             pointers.empty() ? nullptr : pointers.data(),
                                             static_cast<uint32_t>(pointers.size()), 0, 0);
    }
    if (!done)
        throw EVolumeError(L"Error adding/editing boot volume");
}

void TUserVolumeList::DeleteBootRegistration(wchar_t Letter) const {
    if (!Engine().OstraDeleteAutoVolume(Letter))
        throw EVolumeError(L"Error deleting boot volume by letter '%s'", {Letter});
}

int TUserVolumeList::Add(std::unique_ptr<TUserVolume> Item) {
    if (IsBoot(Item.get()))
        RegisterBootVolume(*Item);
    FItems.push_back(std::move(Item));
    return Count() - 1;
}

int TUserVolumeList::Remove(TUserVolume* Item) {
    int index = IndexOf(Item);
    if (index < 0)
        return -1;
    if (IsBoot(Item))
        DeleteBootRegistration(Item->Letter());
    FItems.erase(FItems.begin() + index);
    return index;
}

void TUserVolumeList::Update(TUserVolume* Item, wchar_t Letter) {
    if (!IsBoot(Item))
        return;
    // Register first: if that fails the old registration is still there, and
    // the disk is never left without one. The engine folds letters, so a
    // change of case alone is no change (deleting would hit the new one).
    RegisterBootVolume(*Item);
    if (SameDriveLetter(Item->Letter(), Letter))
        return;
    try {
        DeleteBootRegistration(Letter);
    } catch (const EVolumeError&) {
        // The old registration stays, so the new one goes again: two would
        // bring the disk up twice at the next start. The first error is the
        // one to report.
        try {
            DeleteBootRegistration(Item->Letter());
        } catch (const EVolumeError&) {
        }
        throw;
    }
}

void TUserVolumeList::AutoMount() {
    for (const auto& item : FItems) {
        auto* logon = dynamic_cast<TLogonVolume*>(item.get());
        if (!logon)
            continue;
        logon->QueryMountedVolume();
        if (logon->Mountable() && !logon->ExternalMount())
            logon->Mount();
    }
}

void TUserVolumeList::AutoDismount(TDiskType DiskType) {
    for (const auto& item : FItems) {
        TUserVolume* disk = item.get();
        bool take = DiskType == dtBoth || (DiskType == dtLogon && IsLogon(disk)) ||
                    (DiskType == dtBoot && IsBoot(disk));
        if (!take)
            continue;
        if (auto* logon = dynamic_cast<TLogonVolume*>(disk); logon && logon->ExternalMount())
            continue;
        if (disk->SaveToImage())
            disk->Save();
        disk->Dismount(true);
    }
}

void TUserVolumeList::ClearBoot() {
    if (!Engine().OstraDeleteAllAutoVolumes())
        throw EVolumeError(L"Error deleting all boot volumes");
}

void TUserVolumeList::ClearDisks() {
    FItems.clear();
    ClearBoot();
}

void TUserVolumeList::ReadBootVolumes(bool LocalLinks) {
    TEngineBuffer<OSTRA_AUTO_VOLUME_DATA> records;
    uint32_t count = 0;
    if (!Engine().OstraGetAutoVolumes(records.Put(), &count))
        return;
    OSTRA_AUTO_VOLUME_DATA* record = records.Get();
    for (uint32_t i = 0; i < count && record; ++i) {
        auto disk = std::make_unique<TBootVolume>(record);
        disk->SetLocalLink(LocalLinks);
        Add(std::move(disk));
        // An engine that cannot give the next record ends the reading like
        // one that gives no records at all: what was read stays.
        if (i + 1 < count)
            record = Engine().OstraGetNextAutoVolume(record);
    }
}

int TUserVolumeList::GetTotalMountedCount() const {
    return static_cast<int>(
        std::count_if(FItems.begin(), FItems.end(), [](const auto& item) { return item->Mounted(); }));
}

int TUserVolumeList::GetDismountableCount() const {
    return static_cast<int>(std::count_if(FItems.begin(), FItems.end(), [](const auto& item) {
        auto* logon = dynamic_cast<const TLogonVolume*>(item.get());
        return logon && logon->Mounted() && !logon->ExternalMount();
    }));
}
