// Configured disks: the shared base, logon disks and boot disks.
#include "model/Volumes.h"

#include <windows.h>

#include <aclapi.h>

#include <climits>

#include "base/Handles.h"
#include "base/SystemLibrary.h"
#include "base/Units.h"
#include "engine/Common.h"
#include "engine/EngineApi.h"
#include "engine/Format.h"
#include "model/VolumesSystem.h"

namespace {

// Access the Users group gets on a fresh disk's root.
const DWORD UsersRootAccess = GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | DELETE;
const int WinBuiltinUsersSidValue = 27;
const size_t SidBufferSize = 255;

using TCreateWellKnownSid = BOOL(WINAPI*)(int WellKnownSidType, PSID DomainSid, PSID Sid, DWORD* Size);

// Critical-error boxes off for one query of a drive that may have no medium.
class TNoCriticalErrorBoxes {
public:
    TNoCriticalErrorBoxes() { SetThreadErrorMode(SEM_FAILCRITICALERRORS, &FPrevious); }
    ~TNoCriticalErrorBoxes() { SetThreadErrorMode(FPrevious, nullptr); }

private:
    DWORD FPrevious = 0;
};

// Creates Path and every missing folder above it; failures are left to the caller to ignore.
void CreateFolderWithParents(const std::wstring& Path, size_t RootLength) {
    for (size_t i = RootLength; i < Path.size(); ++i)
        if (Path[i] == L'\\' || Path[i] == L'/')
            CreateDirectoryW(Path.substr(0, i).c_str(), nullptr);
    CreateDirectoryW(Path.c_str(), nullptr);
}

} // namespace

std::optional<std::wstring> VolumeFileSystemName(wchar_t Letter) {
    std::wstring root = std::wstring(1, Letter) + L":\\";
    wchar_t name[MAX_PATH + 1] = {};
    TNoCriticalErrorBoxes quiet;
    if (!GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH + 1))
        return std::nullopt;
    return std::wstring(name);
}

EListError::EListError(int Index) : Exception(FormatText(L"List index out of bounds (%d)", {Index})) {}

std::string MakeVolumeLabelAnsi(TFileSystemType FileSystem, const std::wstring& Label) {
    return WideToAnsi(MakeVolumeLabel(FileSystem, Label));
}

bool IsMemoryVolumeLetter(wchar_t Letter) {
    return Engine().OstraIsMemoryVolume(Letter) != 0;
}

TUserVolume::TUserVolume() : FMemoryVolume(std::make_unique<TMemoryVolume>()) {}

TUserVolume::~TUserVolume() = default;

void TUserVolume::SetLetter(wchar_t Value) {
    FLetter = FoldDriveLetter(Value);
}

std::wstring TUserVolume::FileSystemAsStr() const {
    if (!FImageFile.empty())
        return VolumeFileSystemName(FLetter).value_or(L"");
    switch (FFileSystem) {
    case fsFAT:
        return L"FAT";
    case fsFAT32:
        return L"FAT32";
    case fsNTFS:
        return L"NTFS";
    default:
        return L"RAW";
    }
}

uint64_t TUserVolume::SizeForUI() const {
    if (!FImageFile.empty())
        return FileSizeByName(FImageFile) / MegaByte;
    return FSize / MegaByte;
}

uint64_t TUserVolume::VolumeHandle() const {
    return FMemoryVolume->Handle();
}

std::wstring TUserVolume::RootPath() const {
    return std::wstring(1, FLetter) + L":\\";
}

void TUserVolume::QueryMountedVolume() {
    if (Engine().OstraIsMemoryVolume(FLetter)) {
        FMemoryVolume->GetVolumeInfo(FLetter);
        FMounted = true;
    } else {
        FMounted = false;
    }
}

void TUserVolume::Mount() {
    TMemoryVolume& volume = *FMemoryVolume;
    volume.SetLetter(FLetter);
    volume.SetSize(FSize);
    volume.SetImageFile(FImageFile);
    volume.SetRemovable(FRemovable);
    volume.SetHDDEmulation(FHDDEmulation);
    volume.SetNumaNode(FNumaNode);
    volume.SetSpecNuma(FSpecNuma);
    volume.SetLocalLink(FLocalLink);
    volume.SetNoSecurity(true);

    // Refused before the engine makes anything: a period that does not fit
    // must not wrap to a short one.
    const int32_t flushSec = FImageFile.empty() ? 0 : AutoFlushPeriodSec();
    std::string label = MakeVolumeLabelAnsi(FFileSystem, FVolumeLabel);
    const uint64_t previousHandle = volume.Handle();
    try {
        volume.CreateMemoryVolume(EngineFileSystem(), FCompressed ? uint32_t{OSTRA_FORMAT_COMPRESSED} : 0u,
                                  label.c_str());
        volume.SetAutoSaveOnShutdown(FSaveToImage);
    } catch (const EVolumeError&) {
        // The disk stays unmounted, so nothing else would ever remove a volume
        // the engine made before the failure (one without its letter, or one
        // whose status check failed and so never counted as mounted); it
        // would hold its memory until restart. The first error is the one
        // that matters to the user. Only a volume made by this call goes.
        if (volume.Handle() != 0 && volume.Handle() != previousHandle) {
            try {
                volume.UnmountByHandle(true, false);
            } catch (const EVolumeError&) {
            }
        }
        throw;
    }
    FMounted = true;

    if (FFileSystem != fsRAW) {
        MarkRootNotIndexed();
        GrantUsersAccessToRoot();
        CreateFoldersOnRoot();
    }

    volume.SetAutoFlushTimeSec(flushSec);
}

int32_t TUserVolume::AutoFlushPeriodSec() const {
    if (!FAutoFlushEnabled)
        return 0;
    const uint64_t seconds = uint64_t{FAutoFlushTimeMin} * 60;
    if (seconds > static_cast<uint64_t>(INT32_MAX))
        throw Exception(L"The automatic save period of " + std::to_wstring(FAutoFlushTimeMin) +
                        L" minutes is too long; the longest is " + std::to_wstring(INT32_MAX / 60) +
                        L" minutes");
    return static_cast<int32_t>(seconds);
}

void TUserVolume::Dismount(bool Force) {
    if (!FMounted)
        return;
    FMemoryVolume->Unmount(Force, WipesOnDismount());
    FMounted = false;
}

void TUserVolume::Save() {
    if (FMounted)
        FMemoryVolume->Save();
}

void TUserVolume::MarkRootNotIndexed() const {
    SetFileAttributesW(RootPath().c_str(), FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
}

void TUserVolume::GrantUsersAccessToRoot() const {
    // Bound at run time: the call is missing on the oldest systems the
    // engine supports, and the disk must still come up there.
    static const TCreateWellKnownSid createWellKnownSid =
        SystemFunction<TCreateWellKnownSid>(L"advapi32.dll", "CreateWellKnownSid");

    std::wstring root = RootPath();
    PACL dacl = nullptr;
    TLocalMemory<void> descriptor;
    if (GetNamedSecurityInfoW(root.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              &dacl, nullptr, descriptor.Put()) != ERROR_SUCCESS)
        return;
    if (!createWellKnownSid)
        return;

    BYTE sid[SidBufferSize] = {};
    DWORD sidSize = sizeof(sid);
    if (!createWellKnownSid(WinBuiltinUsersSidValue, nullptr, sid, &sidSize))
        return;

    EXPLICIT_ACCESS_W access = {};
    access.grfAccessPermissions = UsersRootAccess;
    access.grfAccessMode = SET_ACCESS;
    access.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sid);

    TLocalMemory<ACL> newDacl;
    if (SetEntriesInAclW(1, &access, dacl, newDacl.Put()) != ERROR_SUCCESS)
        return;
    SetNamedSecurityInfoW(root.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                          newDacl.Get(), nullptr);
}

void TUserVolume::CreateFoldersOnRoot() const {
    std::wstring root = RootPath();
    for (const std::wstring& line : FCreateFolders) {
        std::wstring folder = TrimBlanks(line);
        if (folder.empty())
            continue;
        CreateFolderWithParents(root + folder, root.size());
    }
}

TLogonVolume::TLogonVolume() = default;

void TLogonVolume::QueryMountedVolume() {
    TUserVolume::QueryMountedVolume();
    FExternalMount = FMounted;
}

TBootVolume::TBootVolume() = default;

TBootVolume::TBootVolume(OSTRA_AUTO_VOLUME_DATA* Record) {
    if (Record->FileSystemType > fsNTFS)
        throw Exception(FormatText(L"Boot volume record of drive %s has an unknown file system code (%u)",
                                   {Record->Letter, static_cast<unsigned>(Record->FileSystemType)}));
    FFileSystem = static_cast<TFileSystemType>(Record->FileSystemType);
    FSaveToImage = (Record->Properties & OSTRA_VOLPROP_SAVE_ON_SHUTDOWN) != 0;
    // Kept as the engine has it, not folded.
    FLetter = Record->Letter;
    FSize = Record->VolumeSize;
    const wchar_t* image = Engine().OstraGetAutoVolumeImagePath(Record);
    FImageFile = image ? image : L"";
    FVolumeLabel = AnsiToWide(Engine().OstraGetAutoVolumeLabel(Record));

    TEngineBuffer<wchar_t*> folders;
    uint32_t count = 0;
    if (Engine().OstraGetInitialFolders(Record, folders.Put(), &count) && folders) {
        for (uint32_t i = 0; i < count; ++i) {
            std::wstring entry = folders.Get()[i] ? folders.Get()[i] : L"";
            // The registration puts "\" in front of every line.
            if (!entry.empty() && entry[0] == L'\\')
                entry.erase(0, 1);
            FCreateFolders.push_back(entry);
        }
    }

    FCompressed = (Record->MountFlags & OSTRA_PROP_COMPRESSED) != 0;
    FRemovable = (Record->MountFlags & OSTRA_PROP_REMOVABLE) != 0;
    FHDDEmulation = (Record->MountFlags & OSTRA_MOUNT_HDD_EMULATION) != 0;
    FSpecNuma = (Record->MountFlags & OSTRA_PROP_SPEC_NUMA) != 0;
    FNumaNode = Record->NumaNodeIndex;
    if (Record->AutoFlushPeriod != 0) {
        FAutoFlushTimeMin = Record->AutoFlushPeriod / 60;
        FAutoFlushEnabled = true;
    }
    QueryMountedVolume();
}
