// A scripted engine for the disk model's tests: keeps the calls that matter
// here as text in call order, the boot registrations as values, and answers
// as the test arranged.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Common.h"
#include "engine/EngineApi.h"
#include "engine/Exceptions.h"

// One OstraAddAutoVolumeEx call, as received.
struct TFakeRegistration {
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

struct TModelFake {
    // "Unmount(0x101,force=1,wipe=0)", "AddAuto(S)", ... in call order.
    std::vector<std::wstring> Calls;
    std::vector<TFakeRegistration> Registrations;
    // Operations (by their name in Calls) that answer false.
    std::set<std::wstring> Failing;
    // Single calls (their whole text in Calls) that answer false.
    std::set<std::wstring> FailingCalls;
    // What a memory volume creation reports besides its handle.
    uint32_t MountStatus = 0;
    uint32_t OpenImageResult = 0;
    // Letters the engine says are taken, or held by a memory volume.
    std::set<wchar_t> UsedLetters;
    std::set<wchar_t> MemoryLetters;
    // Handle of the next memory volume made; each creation counts up.
    uint64_t NextHandle = 0x101;
    // What OstraGetImageFilePath hands out (null: none).
    const wchar_t* ImagePath = nullptr;
    int FreeCount = 0;
    // What OstraGetVolumes lists; the State each handle reports, and the
    // handles whose information cannot be read.
    std::vector<uint64_t> OpenHandles;
    std::map<uint64_t, uint32_t> OpenStates;
    std::set<uint64_t> UnreadableHandles;

    // One boot record and what its accessors answer.
    const wchar_t* RecordImage = nullptr;
    const char* RecordLabel = nullptr;
    std::vector<std::wstring> RecordFolders;

    std::vector<std::wstring> CallsStartingWith(const std::wstring& Prefix) const;
};

TModelFake& ModelFake();

// The fake engine and Windows 8 or later for every test; both restored after.
class TModelFakeTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static void PretendWindows8(bool Windows8OrLater);

private:
    TEngineApi FSaved{};
    TWindowsVersionCheck FSavedCheck = nullptr;
};

// The first line of an error's message: the text that says which step failed.
inline std::wstring FirstLine(const Exception& e) { return e.Message().substr(0, e.Message().find(L"\r\n")); }

// The handle that OstraFindVolumeByLetter gives for a letter.
uint64_t FakeFoundHandle(wchar_t Letter);
