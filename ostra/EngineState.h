// The whole machine-wide state of the stand-in engine: open volumes, boot
// registrations, armed faults, the event journal and a few settings.
// Portable: no Windows header, so it can be tested natively.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ostra {

// Thrown inside the engine with the Windows error code the caller will see.
struct TEngineFailure {
    uint32_t Code;
};

// Property bits the engine is given (and hands back in boot records).
enum : uint32_t {
    PROP_READ_ONLY = 0x1,
    PROP_REMOVABLE = 0x2,
    PROP_MEMORY = 0x8,
    PROP_HDD = 0x80,
};

struct TVolume {
    uint64_t Handle = 0;
    bool InMemory = true;
    uint64_t Size = 0;
    uint32_t FileSystem = 0;
    uint32_t FormatFlags = 0;
    std::string Label; // ANSI bytes
    uint32_t MountProperties = 0;
    uint32_t NumaNode = 0;
    uint32_t AlgorithmId = 0;
    uint32_t Properties = 0; // bit 0: save to the image at shutdown
    uint32_t FlushSeconds = 0;
    std::wstring ImagePath; // empty: none
    wchar_t Letter = 0;     // 0: not linked
    bool SessionOnly = false;
    uint32_t SessionId = 0;
    uint32_t LogonLow = 0;
    int32_t LogonHigh = 0;
    bool Busy = false;
};

struct TBootRegistration {
    wchar_t Letter = 0;
    uint32_t MountFlags = 0;
    uint32_t NumaNode = 0;
    uint32_t Properties = 0;
    uint64_t Size = 0;
    uint32_t FileSystem = 0;
    std::string Label;
    std::wstring ImagePath; // empty: none
    std::vector<std::wstring> Folders;
    uint32_t AutoFlushFlags = 0;
    uint32_t AutoFlushPeriod = 0;
};

struct TFault {
    uint32_t Code = 0;
    uint32_t Count = 0;
};

struct TEventRecord {
    uint64_t Sequence = 0;
    uint64_t Handle = 0;
    uint32_t Event = 0;
};

struct TEngineState {
    // Counter behind the handles; it never goes back, not even on reset, so a
    // stale handle held by some process never names a new volume.
    uint64_t HandleCounter = 0;
    uint64_t EventSequence = 0;
    // Bumped by every write of the state, so a watcher sees any change by
    // this number alone, however alike two versions of the file look.
    uint64_t ChangeCount = 0;
    bool MemoryFixed = false;
    uint64_t FixedMemory = 0;
    bool Installed = false;
    std::wstring InstalledName;
    std::vector<TVolume> Volumes;
    std::vector<TBootRegistration> Boot;
    std::map<std::string, TFault> Faults; // by operation name
    std::vector<TEventRecord> Events;     // the latest ones, oldest first

    TVolume* FindVolume(uint64_t Handle);
    TVolume* FindVolumeByLetter(wchar_t Letter);
    TBootRegistration* FindBoot(wchar_t Letter);
    uint64_t NewHandle();
    void PostEvent(uint64_t Handle, uint32_t Event);
    // Consumes one armed failure of Operation; true and its code when one was armed.
    bool TakeFault(const std::string& Operation, uint32_t& Code);
    uint64_t MemoryVolumeBytes() const;
};

// Keeps the journal short; watchers poll often, so a few hundred is plenty.
constexpr size_t MaxJournal = 512;

// Drive letters: a to z folded to upper case; 0 for anything that is no drive letter.
wchar_t NormaliseLetter(wchar_t Letter);

// The handle for the N-th volume: every other one has non-zero high 32 bits.
uint64_t HandleFor(uint64_t Counter);

std::string SerialiseState(const TEngineState& State);
// Throws TEngineFailure (ERROR_FILE_CORRUPT) when the text is not a state file.
TEngineState ParseState(const std::string& Text);
// The change count from the start of a state file's text (its first two
// lines suffice); false when that start is not one of a state file.
bool ParseChangeCount(const std::string& Head, uint64_t& Count);

// Escaping used by the state file and the controller: printable ASCII stays,
// everything else becomes \xHH (bytes) or \uHHHH (UTF-16 units).
std::string EscapeBytes(const std::string& Bytes);
std::string EscapeWide(const std::wstring& Text);
std::string UnescapeBytes(const std::string& Text);
std::wstring UnescapeWide(const std::string& Text);

// The operations that "fail" can arm, by their exported names.
const std::vector<std::string>& FaultableOperations();

} // namespace ostra
