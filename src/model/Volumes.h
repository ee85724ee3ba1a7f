// The configured disks (logon and boot), the list that owns them and keeps
// boot registrations in step with the engine, and snapshots of the volumes
// the engine has open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "engine/VirtualVolume.h"
#include "engine/VirtualVolumeSDK.h"
#include "model/VolumesText.h"

// An index outside a list: "List index out of bounds (%d)".
class EListError : public Exception {
public:
    explicit EListError(int Index);
};

// MakeVolumeLabel, in the system ANSI code page, as the engine takes labels.
std::string MakeVolumeLabelAnsi(TFileSystemType FileSystem, const std::wstring& Label);

// Whether an engine memory volume holds the letter now.
bool IsMemoryVolumeLetter(wchar_t Letter);

class TUserVolume {
public:
    TUserVolume();
    virtual ~TUserVolume();
    TUserVolume(const TUserVolume&) = delete;
    TUserVolume& operator=(const TUserVolume&) = delete;

    bool HDDEmulation() const { return FHDDEmulation; }
    void SetHDDEmulation(bool Value) { FHDDEmulation = Value; }
    // Folders to create on the fresh disk, one per line, relative to the root.
    std::vector<std::wstring>& CreateFolders() { return FCreateFolders; }
    const std::vector<std::wstring>& CreateFolders() const { return FCreateFolders; }
    bool Compressed() const { return FCompressed; }
    void SetCompressed(bool Value) { FCompressed = Value; }
    TFileSystemType FileSystem() const { return FFileSystem; }
    void SetFileSystem(TFileSystemType Value) { FFileSystem = Value; }
    const std::wstring& ImageFile() const { return FImageFile; }
    void SetImageFile(const std::wstring& Value) { FImageFile = Value; }
    const std::wstring& VolumeLabel() const { return FVolumeLabel; }
    void SetVolumeLabel(const std::wstring& Value) { FVolumeLabel = Value; }
    wchar_t Letter() const { return FLetter; }
    // a to z become upper case; any other character is kept.
    void SetLetter(wchar_t Value);
    bool LocalLink() const { return FLocalLink; }
    void SetLocalLink(bool Value) { FLocalLink = Value; }
    bool Mounted() const { return FMounted; }
    bool SaveToImage() const { return FSaveToImage; }
    void SetSaveToImage(bool Value) { FSaveToImage = Value; }
    uint64_t Size() const { return FSize; }
    void SetSize(uint64_t Value) { FSize = Value; }
    uint32_t AutoFlushTimeMin() const { return FAutoFlushTimeMin; }
    void SetAutoFlushTimeMin(uint32_t Value) { FAutoFlushTimeMin = Value; }
    bool AutoFlushEnabled() const { return FAutoFlushEnabled; }
    void SetAutoFlushEnabled(bool Value) { FAutoFlushEnabled = Value; }
    // The automatic save period in seconds as the engine takes it (0 = off).
    // Raises when the minutes give more seconds than a volume's 32-bit signed
    // period holds.
    int32_t AutoFlushPeriodSec() const;
    bool Removable() const { return FRemovable; }
    void SetRemovable(bool Value) { FRemovable = Value; }
    uint32_t NumaNode() const { return FNumaNode; }
    void SetNumaNode(uint32_t Value) { FNumaNode = Value; }
    bool SpecNuma() const { return FSpecNuma; }
    void SetSpecNuma(bool Value) { FSpecNuma = Value; }

    // With an image: the file system Windows reports for the root, or "".
    // Without: "RAW", "FAT", "FAT32" or "NTFS".
    std::wstring FileSystemAsStr() const;
    // Size in whole megabytes (the image file's size when there is one).
    uint64_t SizeForUI() const;
    uint64_t VolumeHandle() const;
    uint32_t EngineFileSystem() const { return static_cast<uint32_t>(FFileSystem); }
    bool Mountable() const { return IsMountable(); }
    void SetMountable(bool Value) { AssignMountable(Value); }

    virtual bool IsMountable() const = 0;
    virtual bool WipesOnDismount() const = 0;
    virtual void AssignMountable(bool Value) = 0;
    // Refreshes Mounted from the engine (adopting a memory volume on Letter).
    virtual void QueryMountedVolume();
    // Creates the memory volume and prepares its root. A failure before the
    // disk counts as mounted removes the half-made volume again.
    virtual void Mount();

    // Nothing when not mounted; a logon disk wipes when so configured.
    void Dismount(bool Force);
    // Writes the contents to the disk's own image file when mounted.
    void Save();
    void UpdateMountInfo() { QueryMountedVolume(); }

    // The live engine volume (for the disk operations and tests).
    TMemoryVolume& MemoryVolume() { return *FMemoryVolume; }

protected:
    // Root preparation of a formatted disk; each step ignores its failures.
    void MarkRootNotIndexed() const;
    void GrantUsersAccessToRoot() const;
    void CreateFoldersOnRoot() const;
    std::wstring RootPath() const;

    bool FHDDEmulation = false;
    std::vector<std::wstring> FCreateFolders;
    bool FCompressed = false;
    TFileSystemType FFileSystem = fsRAW;
    std::wstring FImageFile;
    std::wstring FVolumeLabel;
    wchar_t FLetter = 0;
    bool FLocalLink = false;
    std::unique_ptr<TMemoryVolume> FMemoryVolume;
    bool FMounted = false;
    bool FSaveToImage = false;
    uint64_t FSize = 0;
    uint32_t FAutoFlushTimeMin = 0;
    bool FAutoFlushEnabled = false;
    bool FRemovable = false;
    uint32_t FNumaNode = 0;
    bool FSpecNuma = false;
};

class TLogonVolume : public TUserVolume {
public:
    TLogonVolume();

    bool WipeOnDismount() const { return FWipeOnDismount; }
    void SetWipeOnDismount(bool Value) { FWipeOnDismount = Value; }
    // The engine already had the disk up when it was queried; such a disk is
    // neither mounted again nor dismounted on quitting.
    bool ExternalMount() const { return FExternalMount; }

    bool IsMountable() const override { return FMountable; }
    bool WipesOnDismount() const override { return FWipeOnDismount; }
    void AssignMountable(bool Value) override { FMountable = Value; }
    void QueryMountedVolume() override;

private:
    bool FMountable = true;
    bool FWipeOnDismount = false;
    bool FExternalMount = false;
};

class TBootVolume : public TUserVolume {
public:
    TBootVolume();
    // Builds the disk from one engine registration record and asks the
    // engine whether it is up. A file-system code outside 0..3 raises and
    // makes no disk.
    explicit TBootVolume(OSTRA_AUTO_VOLUME_DATA* Record);

    bool IsMountable() const override { return false; }
    bool WipesOnDismount() const override { return false; }
    void AssignMountable(bool) override {}
};

// The configured disks, logon and boot, in the order they were added. Owns them.
class TUserVolumeList {
public:
    enum TDiskType { dtLogon, dtBoot, dtBoth };

    TUserVolumeList() = default;
    TUserVolumeList(const TUserVolumeList&) = delete;
    TUserVolumeList& operator=(const TUserVolumeList&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises on an index out of range.
    TUserVolume* GetItem(int Index) const;
    TUserVolume* operator[](int Index) const { return GetItem(Index); }
    TUserVolume* GetItemByLetter(wchar_t Letter) const { return GetItem(IndexOfLetter(Letter)); }

    // Takes ownership; a boot disk is registered with the engine first.
    int Add(std::unique_ptr<TUserVolume> Item);
    // Frees the item; a boot disk's registration is deleted first. Dismounts nothing.
    int Remove(TUserVolume* Item);
    // After a disk's settings changed; Letter is the letter it had before.
    // A boot disk is registered under its current letter before the old
    // letter's registration goes, so a failure never leaves it unregistered;
    // when the old one cannot go, the new one is removed again, so exactly
    // one stays.
    void Update(TUserVolume* Item, wchar_t Letter);
    bool Exists(wchar_t Letter) const { return IndexOfLetter(Letter) >= 0; }
    int IndexOfLetter(wchar_t Letter) const;
    int IndexOf(const TUserVolume* Item) const;

    void AutoMount();
    void AutoDismount(TDiskType DiskType);
    void ClearBoot();
    void ClearDisks();
    void ReadBootVolumes(bool LocalLinks);
    int GetTotalMountedCount() const;
    int GetDismountableCount() const;

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    void RegisterBootVolume(const TUserVolume& Item) const;
    void DeleteBootRegistration(wchar_t Letter) const;

    std::vector<std::unique_ptr<TUserVolume>> FItems;
};

// One volume the engine has open: a copy of its information record.
class TOpenVolume {
public:
    explicit TOpenVolume(uint64_t VolumeHandle);

    uint64_t VolumeHandle() const { return FMountInfo.Handle; }
    wchar_t Letter() const { return FMountInfo.Letter; }
    uint64_t Size() const { return FMountInfo.VolumeSize; }
    bool IsSession() const { return FMountInfo.SessionOnly != 0; }
    bool InMemory() const { return (FMountInfo.State & OSTRA_STATE_IN_MEMORY) != 0; }
    bool Removable() const { return (FMountInfo.State & OSTRA_STATE_REMOVABLE) != 0; }
    // The image path the engine reports now; "" when none or on failure.
    std::wstring FileName() const;
    // The same for display: "None" without an image, an error text on failure.
    std::wstring ImageFile() const;
    // The file system Windows reports for the letter now; "RAW" on failure.
    std::wstring FileSystem() const;

    void Dismount(bool Force);

private:
    OSTRA_VOLUME_INFORMATION FMountInfo{};
};

enum TOpenVolumeEnumType { etAll, etMemory, etFile };

class TOpenVolumeList {
public:
    explicit TOpenVolumeList(TOpenVolumeEnumType EnumType);

    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises on an index out of range.
    TOpenVolume* GetItem(int Index) const;
    TOpenVolume* operator[](int Index) const { return GetItem(Index); }
    TOpenVolumeEnumType EnumType() const { return FEnumType; }
    // Appends the volumes the engine has open now, filtered by the type.
    void Enumerate();
    // Drops every entry, then enumerates again.
    void Refresh();

private:
    TOpenVolumeEnumType FEnumType;
    std::vector<std::unique_ptr<TOpenVolume>> FItems;
};
