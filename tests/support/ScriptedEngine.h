// A scripted engine for unit tests, installed through the engine table.
//
// Every call is kept in one log, as the engine's operation name and its
// arguments: "OstraUnmountEx(0x101,1,0)". Numbers are hexadecimal with "0x",
// a single digit without; letters as themselves; wide texts in "...", narrow
// texts in '...', absent texts and arrays as null; a boot record as its
// letter; out-parameters and the callback are left out. OstraGetErrorCode
// and OstraFree are not logged: every error asks for the code, and the
// buffers are counted instead.
//
// Each operation the program uses answers from the fields below. An
// operation without a script here fails the test with its name and answers
// failure, so a test never reaches the stand-in or a missing function.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Common.h"
#include "engine/EngineApi.h"
#include "engine/VirtualVolume.h"
#include "support/TestText.h"

// One OstraAddAutoVolumeEx call, as received.
struct TScriptedRegistration {
    wchar_t Letter = 0;
    uint32_t Reserved1 = 0, Reserved2 = 0;
    uint32_t MountFlags = 0, NumaNode = 0, Properties = 0;
    uint64_t Size = 0;
    uint32_t FileSystem = 0;
    std::string Label;
    bool ImageIsNull = true;
    std::wstring Image;
    bool FoldersIsNull = true;
    std::vector<std::wstring> Folders;
    uint32_t FolderCount = 0;
    uint32_t AutoFlushFlags = 0, AutoFlushPeriod = 0;
};

// What a volume handle reports through OstraQueryVolumeInformation.
struct TScriptedVolume {
    uint32_t State = 0;
    uint32_t Properties = 0;
};

// The script: what the engine answers. A fresh engine answers with these defaults.
struct TEngineScript {
    // Letters the engine says are taken, and those held by a memory volume.
    std::set<wchar_t> UsedLetters;
    std::set<wchar_t> MemoryLetters;
    // A new memory volume or mounted image: its handle (counting up from
    // here), its status and its image result.
    uint64_t NextHandle = 0x101;
    uint32_t MountStatus = 0;
    uint32_t OpenImageResult = 0;
    // OstraGetVolumes lists these; OstraQueryVolumeInformation reports a
    // handle's entry here, or zeros.
    std::vector<uint64_t> OpenHandles;
    std::map<uint64_t, TScriptedVolume> Volumes;
    // What OstraGetImageFilePath hands out (none: a null path).
    std::optional<std::wstring> ImagePath;
    // What the accessors of any boot record answer (none: null).
    std::optional<std::wstring> RecordImage;
    std::optional<std::string> RecordLabel;
    std::vector<std::wstring> RecordFolders;
    // OstraGetMemoryInformation's figures.
    uint64_t FreeMemory = 0;
    uint64_t TotalMemory = 0;
};

class TScriptedEngine : public TEngineScript {
public:
    static constexpr int Always = -1;

    // Installs the engine and Windows 8 or later; the destructor restores both
    // and fails the test when a buffer the engine handed out was never released.
    TScriptedEngine();
    ~TScriptedEngine();
    TScriptedEngine(const TScriptedEngine&) = delete;
    TScriptedEngine& operator=(const TScriptedEngine&) = delete;

    // Makes the next Times calls (or every call) fail with Code. What is an
    // operation ("OstraUnmountEx") or one exact call as logged
    // ("OstraDeleteAutoVolume(R)"). A failing query answers false.
    void Fail(const std::wstring& What, uint32_t Code, int Times = Always);
    // Ends the failures of What; of everything when empty.
    void StopFailing(const std::wstring& What = std::wstring());
    // What OstraGetErrorCode reports until the next failure.
    void SetErrorCode(uint32_t Code) { FErrorCode = Code; }

    const std::vector<std::wstring>& Calls() const { return FCalls; }
    void ClearCalls() { FCalls.clear(); }
    // The calls of the named operations, in call order.
    std::vector<std::wstring> CallsOf(std::initializer_list<std::wstring_view> Operations) const;
    std::vector<std::wstring> CallsOf(std::wstring_view Operation) const { return CallsOf({Operation}); }

    // Every successful OstraAddAutoVolumeEx, in call order.
    const std::vector<TScriptedRegistration>& Registrations() const { return FRegistrations; }
    // The callback OstraInitialize received.
    OSTRA_EVENT_CALLBACK Callback() const { return FCallback; }
    // Buffers released with OstraFree, and those handed out and not yet released.
    int FreeCount() const { return FFreeCount; }
    size_t Outstanding() const { return FBuffers.size(); }

    // Back to a fresh engine's script, log and failures; buffers stay outstanding.
    void Reset();
    // Windows 8 or later (the default), or Windows 7.
    static void PretendWindows8(bool Windows8OrLater);
    // The handle OstraFindVolumeByLetter gives for a letter.
    static uint64_t HandleOfLetter(wchar_t Letter) { return 0x9000 + static_cast<uint64_t>(Letter); }
    // A number as the log writes it.
    static std::wstring Number(uint64_t Value);

    // For the operations' scripts.
    static TScriptedEngine& Current();
    bool Log(const std::wstring& Call);
    template <typename T> T* HandOut(size_t Bytes);
    std::vector<TScriptedRegistration>& MutableRegistrations() { return FRegistrations; }
    void SetCallback(OSTRA_EVENT_CALLBACK Callback) { FCallback = Callback; }
    uint32_t ErrorCode() const { return FErrorCode; }
    void Release(void* Buffer);

private:
    struct TFailure {
        uint32_t Code;
        int Times;
    };
    std::vector<std::wstring> FCalls;
    std::map<std::wstring, TFailure> FFailures;
    uint32_t FErrorCode = 0;
    std::vector<TScriptedRegistration> FRegistrations;
    OSTRA_EVENT_CALLBACK FCallback = nullptr;
    std::set<void*> FBuffers;
    int FFreeCount = 0;
    TEngineApi FSavedApi{};
    TWindowsVersionCheck FSavedCheck = nullptr;
};

template <typename T> T* TScriptedEngine::HandOut(size_t Bytes) {
    void* buffer = ::operator new(Bytes);
    FBuffers.insert(buffer);
    return static_cast<T*>(buffer);
}

// A test with the scripted engine installed.
class TScriptedEngineTest : public testing::Test {
protected:
    TScriptedEngine Engine;
};

// The first line of the EVolumeError that Action raises, the step that
// failed; empty when it raises none.
template <typename TAction> std::wstring VolumeError(TAction&& Action) {
    return FirstLine(ErrorOf<EVolumeError>(Action));
}
