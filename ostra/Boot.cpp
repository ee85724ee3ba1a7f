// Exported boot-volume registrations.
#include "Api.h"

#include "BootRecords.h"

#include <cstring>

using namespace ostra;

namespace {

// Pure buffer accessors still honour armed failures.
bool FaultArmed(const char* Operation) {
    // Transact runs with a body that changes nothing and returns false. Its only effect here is
    // any failure it raises under this operation name.
    try {
        Transact(Operation, [](TEngineState&) { return false; });
        return false;
    } catch (const TEngineFailure& failure) {
        SetLastEngineError(failure.Code);
        return true;
    }
}

const uint8_t* Bytes(const OSTRA_AUTO_VOLUME_DATA* Record) {
    return reinterpret_cast<const uint8_t*>(Record);
}

} // namespace

// The two unnamed parameters are ignored. Registrations are kept by normalised letter: a second
// call for the same letter overwrites the stored one in place instead of adding another. A failure
// inside the transaction arrives as an exception, which Guarded turns into 0 plus an error code.
OSTRA_API OSTRA_BOOL __stdcall OstraAddAutoVolumeEx(wchar_t Letter, uint32_t, uint32_t, uint32_t MountFlags,
                                                    uint32_t NumaNode, uint32_t Properties, uint64_t Size,
                                                    uint32_t FileSystem, const char* Label,
                                                    const wchar_t* ImagePath, const wchar_t* const* Folders,
                                                    uint32_t FolderCount, uint32_t AutoFlushFlags,
                                                    uint32_t AutoFlushPeriod) {
    return Guarded([&] {
        Transact("OstraAddAutoVolumeEx", [&](TEngineState& s) {
            TBootRegistration b;
            b.Letter = NormaliseLetter(Letter);
            // FileSystem must be 0 to 3. A letter that NormaliseLetter rejects comes back as 0 and
            // fails here.
            Require(b.Letter != 0 && FileSystem <= 3);
            b.ImagePath = ImagePath ? ImagePath : L"";
            // A volume needs either a size or an image to take its size from. Size 0 together with
            // a path is allowed.
            Require(Size > 0 || !b.ImagePath.empty());
            // This keeps the path within the 16-bit size field that BuildBootRecords writes. A
            // 32766-character path plus its terminator is 65534 bytes. The label limit also keeps
            // the label within its 16-bit field.
            Require(b.ImagePath.size() < 32767);
            // Every folder pointer is checked before anything is stored, so one null entry fails
            // the whole call.
            Require(FolderCount == 0 || Folders != nullptr);
            for (uint32_t i = 0; i < FolderCount; ++i) {
                Require(Folders[i] != nullptr);
                b.Folders.push_back(Folders[i]);
            }
            b.Label = Label ? Label : "";
            Require(b.Label.size() < 1024);
            b.MountFlags = MountFlags;
            b.NumaNode = NumaNode;
            b.Properties = Properties;
            b.Size = Size;
            b.FileSystem = FileSystem;
            b.AutoFlushFlags = AutoFlushFlags;
            b.AutoFlushPeriod = AutoFlushPeriod;
            if (TBootRegistration* old = s.FindBoot(b.Letter))
                *old = b;
            else
                s.Boot.push_back(b);
            // This body returns true, while the read-only calls below pass bodies that return
            // false.
            s.PostEvent(0, OSTRA_EVENT_BOOT_VOLUMES_CHANGED);
            return true;
        });
        return true;
    });
}

OSTRA_API OSTRA_BOOL __stdcall OstraDeleteAutoVolume(wchar_t Letter) {
    return Guarded([&] {
        Transact("OstraDeleteAutoVolume", [&](TEngineState& s) {
            wchar_t letter = NormaliseLetter(Letter);
            Require(letter != 0);
            TBootRegistration* b = s.FindBoot(letter);
            Require(b != nullptr, ErrFileNotFound);
            // The pointer from FindBoot is turned into an index so that the matching vector
            // element can be erased.
            s.Boot.erase(s.Boot.begin() + (b - s.Boot.data()));
            s.PostEvent(0, OSTRA_EVENT_BOOT_VOLUMES_CHANGED);
            return true;
        });
        return true;
    });
}

OSTRA_API OSTRA_BOOL __stdcall OstraDeleteAllAutoVolumes() {
    return Guarded([&] {
        Transact("OstraDeleteAllAutoVolumes", [&](TEngineState& s) {
            s.Boot.clear();
            s.PostEvent(0, OSTRA_EVENT_BOOT_VOLUMES_CHANGED);
            return true;
        });
        return true;
    });
}

// The caller releases *First with OstraFree. The buffer always ends with an all-zero record. With
// no registrations, *First still points at that 96-byte trailer and *Count is 0.
OSTRA_API OSTRA_BOOL __stdcall OstraGetAutoVolumes(OSTRA_AUTO_VOLUME_DATA** First, uint32_t* Count) {
    return Guarded([&] {
        Require(First != nullptr && Count != nullptr);
        std::string records;
        uint32_t count = 0;
        Transact("OstraGetAutoVolumes", [&](TEngineState& s) {
            // The records are built inside the transaction and copied out after it, so the engine
            // buffer is allocated outside Transact.
            records = BuildBootRecords(s.Boot);
            count = static_cast<uint32_t>(s.Boot.size());
            return false;
        });
        void* buffer = AllocateEngineBuffer(records.size());
        std::memcpy(buffer, records.data(), records.size());
        *First = static_cast<OSTRA_AUTO_VOLUME_DATA*>(buffer);
        *Count = count;
        return true;
    });
}

// Moves from one record to the next using the sizes stored in its fixed part. The walk starts from
// the pointer OstraGetAutoVolumes returned.
OSTRA_API OSTRA_AUTO_VOLUME_DATA* __stdcall OstraGetNextAutoVolume(OSTRA_AUTO_VOLUME_DATA* Record) {
    if (!Record) {
        SetLastEngineError(ErrInvalidParameter);
        return nullptr;
    }
    if (FaultArmed("OstraGetNextAutoVolume"))
        return nullptr;
    auto* next = reinterpret_cast<OSTRA_AUTO_VOLUME_DATA*>(reinterpret_cast<uint8_t*>(Record) +
                                                           BootRecordLength(Bytes(Record)));
    // The buffer ends with an all-zero record.
    if (next->Letter == 0) {
        // The end of the list is reported as null with ErrNoMoreItems; the zero record itself is
        // never returned.
        SetLastEngineError(ErrNoMoreItems);
        return nullptr;
    }
    return next;
}

OSTRA_API const wchar_t* __stdcall OstraGetAutoVolumeImagePath(OSTRA_AUTO_VOLUME_DATA* Record) {
    if (!Record) {
        SetLastEngineError(ErrInvalidParameter);
        return nullptr;
    }
    if (FaultArmed("OstraGetAutoVolumeImagePath"))
        return nullptr;
    // Returns null when the record has no image path. Otherwise the string points into the
    // caller's buffer and stays valid only while that buffer does.
    return BootRecordImagePath(Bytes(Record));
}

OSTRA_API const char* __stdcall OstraGetAutoVolumeLabel(OSTRA_AUTO_VOLUME_DATA* Record) {
    if (!Record) {
        SetLastEngineError(ErrInvalidParameter);
        return nullptr;
    }
    if (FaultArmed("OstraGetAutoVolumeLabel"))
        return nullptr;
    // The label sits straight after the padded fixed part and carries its own terminator.
    return BootRecordLabel(Bytes(Record));
}

OSTRA_API OSTRA_BOOL __stdcall OstraGetInitialFolders(OSTRA_AUTO_VOLUME_DATA* Record, wchar_t*** Folders,
                                                      uint32_t* Count) {
    return Guarded([&] {
        Require(Record != nullptr && Folders != nullptr && Count != nullptr);
        // This call exists only to honour an armed failure. The folders themselves are read from
        // the caller's buffer, not from engine state.
        Transact("OstraGetInitialFolders", [](TEngineState&) { return false; });
        std::vector<std::wstring> folders = BootRecordFolders(Bytes(Record));
        *Folders = nullptr;
        *Count = 0;
        // A record without folders leaves null and 0 in the outputs and allocates nothing.
        if (folders.empty())
            return true;
        // One buffer: the pointer array, then the strings it points at.
        size_t size = folders.size() * sizeof(wchar_t*);
        for (const auto& f : folders)
            size += (f.size() + 1) * sizeof(wchar_t);
        // For example, folders L"a" and L"bc" on a 64-bit build with 2-byte wchar_t need 2*8 +
        // (2+3)*2 = 26 bytes. One OstraFree then releases both the array and its strings.
        auto* array = static_cast<wchar_t**>(AllocateEngineBuffer(size));
        // The text begins right after the last pointer slot. Each slot is pointed at its own
        // terminated copy as the loop advances.
        auto* text = reinterpret_cast<wchar_t*>(array + folders.size());
        for (size_t i = 0; i < folders.size(); ++i) {
            array[i] = text;
            std::memcpy(text, folders[i].c_str(), (folders[i].size() + 1) * sizeof(wchar_t));
            text += folders[i].size() + 1;
        }
        *Folders = array;
        *Count = static_cast<uint32_t>(folders.size());
        return true;
    });
}
