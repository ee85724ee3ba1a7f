// The stand-in engine through its exported operations, in this process and
// across processes through ostractl.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/TestSupport.h"

#include "EngineCore.h"
#include "ImageStore.h"
#include "StateStore.h"

#include "engine/VirtualVolumeSDK.h"

#include <windows.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

using namespace ostra;

namespace {

// EventArrived uses this as its WaitFor limit, so a test whose event never comes waits the full
// ten seconds before failing.
constexpr DWORD EventWaitMs = 10000; // generous: only a stuck watcher should ever hit it

// One callback delivery, stored exactly as the engine passed it.
struct TEvent {
    uint64_t Handle;
    uint32_t Code;
};
// RecordEvent can be called on a thread other than the test's, so every read and write of Events
// takes this lock.
std::mutex EventsLock;
std::vector<TEvent> Events;

// Matches the callback type OstraInitialize takes. Appends without checking for duplicates, so
// repeats pile up until ClearEvents runs in the next SetUp.
void __stdcall RecordEvent(uint64_t Handle, uint32_t Code) {
    std::lock_guard<std::mutex> lock(EventsLock);
    Events.push_back({Handle, Code});
}

// Polls through WaitFor until some recorded pair matches, and returns false once EventWaitMs
// passes. It also matches events recorded earlier in the same test, not only new ones. Handle 0
// stands for events that name no volume, such as OSTRA_EVENT_BOOT_VOLUMES_CHANGED.
bool EventArrived(uint64_t Handle, uint32_t Code) {
    return WaitFor(
        [&] {
            std::lock_guard<std::mutex> lock(EventsLock);
            for (const auto& e : Events)
                if (e.Handle == Handle && e.Code == Code)
                    return true;
            return false;
        },
        EventWaitMs);
}

// Called from SetUp so one test's events cannot satisfy another test's EventArrived.
void ClearEvents() {
    std::lock_guard<std::mutex> lock(EventsLock);
    Events.clear();
}

// Drive letters nobody holds in this Wine prefix.
std::vector<wchar_t> FreeLetters() {
    std::vector<wchar_t> letters;
    // Bit 0 of the mask is A, so R is bit 17. Only R through Y are checked, which gives at most
    // eight letters.
    DWORD drives = GetLogicalDrives();
    for (wchar_t c = L'R'; c <= L'Y'; ++c)
        if (!((drives >> (c - L'A')) & 1))
            letters.push_back(c);
    return letters;
}

// Splits on '\n'. A trailing newline adds no empty last entry, which is why list output compares
// line for line.
std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> lines;
    std::istringstream in(Text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Pads to 16 upper-case hex digits to match ostractl's list output; for example 0x1A becomes
// "000000000000001A". The buffer holds 16 digits plus the terminator.
std::string HexHandle(uint64_t Handle) {
    char text[17];
    std::snprintf(text, sizeof(text), "%016llX", static_cast<unsigned long long>(Handle));
    return text;
}

// A file that cannot be opened gives an empty string, the same result as an empty file. The file
// is read in 4096-byte chunks.
std::string ReadBytes(const std::wstring& Path) {
    std::string data;
    if (FILE* f = _wfopen(Path.c_str(), L"rb")) {
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof(buffer), f)) > 0)
            data.append(buffer, got);
        fclose(f);
    }
    return data;
}

// Binary mode, so the bytes land unchanged. ASSERT_NE only returns from this helper; the calling
// test keeps running after a failed open.
void WriteBytes(const std::wstring& Path, const std::string& Data) {
    FILE* f = _wfopen(Path.c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    fwrite(Data.data(), 1, Data.size(), f);
    fclose(f);
}

// Returns 0 for a missing file. Joins the two 32-bit halves, so a high part of 1 with a low part
// of 0 gives 4 GiB.
uint64_t FileSize(const std::wstring& Path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(Path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// True for a file or a folder alike.
bool Exists(const std::wstring& Path) {
    return GetFileAttributesW(Path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Copies the engine's array, then releases it with OstraFree. The test checks that OstraFree nulls
// the caller's pointer. With a count of 0 the range is empty, so a null array is fine.
std::vector<uint64_t> OpenHandles() {
    uint32_t count = 0;
    uint64_t* handles = nullptr;
    EXPECT_TRUE(OstraGetVolumes(&count, &handles));
    std::vector<uint64_t> out(handles, handles + count);
    OstraFree(reinterpret_cast<void**>(&handles));
    EXPECT_EQ(handles, nullptr);
    return out;
}

// The record starts zeroed, so a failed query reads back all zeros. The engine's error code is
// added to the failure message.
OSTRA_VOLUME_INFORMATION Info(uint64_t Handle) {
    OSTRA_VOLUME_INFORMATION info{};
    EXPECT_TRUE(OstraQueryVolumeInformation(Handle, &info)) << OstraGetErrorCode();
    return info;
}

class Engine : public ::testing::Test {
protected:
    // Wipes the persisted engine state inside a transaction, so every test starts from a reset
    // engine whatever the last one left behind. Several tests use Letters[0] to Letters[2], hence
    // the need for three free letters; a fatal failure here keeps the test body from running.
    void SetUp() override {
        Transact(nullptr, [](TEngineState& s) {
            Reset(s);
            return true;
        });
        ClearEvents();
        Letters = FreeLetters();
        ASSERT_GE(Letters.size(), 3u);
    }

    // A linked memory volume; fails the test on any engine error.
    uint64_t MemoryVolume(wchar_t Letter, uint64_t Size = 1 << 20, uint32_t Properties = 0xC,
                          const char* Label = "Disk", bool SessionOnly = false) {
        // Uses algorithm 1, no image, an empty password and file system 3, then links with kind 1.
        // EXPECT rather than ASSERT is used, so the handle is returned even when a step failed.
        OSTRA_MOUNT_INFORMATION mi{};
        EXPECT_TRUE(OstraCreateMemoryVolumeEx(1, Size, nullptr, L"", Properties, 0, 3, 0, Label, &mi))
            << OstraGetErrorCode();
        EXPECT_EQ(mi.Status, 0u);
        EXPECT_TRUE(OstraCreateLink(mi.VolumeHandle, 1, Letter, SessionOnly)) << OstraGetErrorCode();
        return mi.VolumeHandle;
    }

    // Pins the memory figure the engine reports. Creation limits and OstraGetMemoryInformation
    // follow it until the next Reset, or until a test clears MemoryFixed.
    void SetFixedMemory(uint64_t Bytes) {
        Transact(nullptr, [&](TEngineState& s) {
            s.MemoryFixed = true;
            s.FixedMemory = Bytes;
            return true;
        });
    }

    // Keyed by the exported function's name. The next Count calls to that operation fail with
    // Code. Arming the same name again replaces the earlier entry.
    void Arm(const char* Operation, uint32_t Code, uint32_t Count) {
        Transact(nullptr, [&](TEngineState& s) {
            s.Faults[Operation] = {Code, Count};
            return true;
        });
    }

    // Refilled by every SetUp. Temp gives each test its own folder for images and fixture files.
    std::vector<wchar_t> Letters;
    TTempDir Temp;
};

} // namespace

TEST_F(Engine, MemoryVolumeReadsBackFieldByField) {
    wchar_t r = Letters[0];
    // Created with flags 0x2|0x4|0x8 and session-only. The test expects these flags to show up in
    // State, not Properties, which reads 0.
    uint64_t h = MemoryVolume(r, 3 << 20, 0x2 | 0x4 | 0x8, "Fast", true);

    OSTRA_VOLUME_INFORMATION info = Info(h);
    EXPECT_EQ(info.Handle, h);
    EXPECT_EQ(info.State, OSTRA_STATE_REMOVABLE | OSTRA_STATE_IN_MEMORY);
    EXPECT_EQ(info.Properties, 0u);
    EXPECT_EQ(info.VolumeSize, 3u << 20);
    EXPECT_EQ(info.Letter, r);
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    EXPECT_EQ(info.SessionId, session);
    EXPECT_EQ(info.SessionOnly, 1);
    EXPECT_EQ(info.NumberOfAdditionalLetters, 0);

    EXPECT_TRUE(OstraIsLetterUsed(r));
    EXPECT_TRUE(OstraIsMemoryVolume(r));
    uint64_t found = 0;
    // The lower-case letter finds the volume, so lookup by letter ignores case.
    EXPECT_TRUE(OstraFindVolumeByLetter(static_cast<wchar_t>(towlower(r)), &found));
    EXPECT_EQ(found, h);
    EXPECT_EQ(OpenHandles(), std::vector<uint64_t>{h});
    // Seeded with a non-null value, so the null that follows proves the call wrote null for a
    // volume without an image, rather than leaving the pointer alone.
    wchar_t* path = reinterpret_cast<wchar_t*>(1);
    EXPECT_TRUE(OstraGetImageFilePath(h, &path));
    EXPECT_EQ(path, nullptr);

    // The letter of a system drive counts as used, a free one does not.
    EXPECT_TRUE(OstraIsLetterUsed(L'C'));
    EXPECT_FALSE(OstraIsLetterUsed(Letters[1]));
    EXPECT_FALSE(OstraIsMemoryVolume(Letters[1]));
}

TEST_F(Engine, HandlesAlternateHighBitsAndHardDiskIsReported) {
    uint64_t a = MemoryVolume(Letters[0]);
    // With these extra flags, State reports hard-disk emulation instead of removable.
    uint64_t b = MemoryVolume(Letters[1], 1 << 20, 0x30280 | 0x80000 | 0xC);
    // EventsReachThisProcessFromAnyProcess depends on this alternation to find a handle with its
    // upper 32 bits set.
    EXPECT_NE((a >> 32) != 0, (b >> 32) != 0) << "one of two consecutive handles has high bits";
    EXPECT_EQ(Info(b).State, OSTRA_STATE_IN_MEMORY | OSTRA_STATE_HDD_EMULATION);
}

TEST_F(Engine, CreationAndLinkFailuresGiveWindowsCodes) {
    // 8 MiB lets a 1 MiB volume fit but refuses 9 MiB with code 8 (ERROR_NOT_ENOUGH_MEMORY). The
    // other rows fail validation with 87 (ERROR_INVALID_PARAMETER).
    SetFixedMemory(8 << 20);
    OSTRA_MOUNT_INFORMATION mi{};
    struct {
        const char* Name;
        uint64_t Size;
        uint32_t FileSystem;
        uint32_t Algorithm;
        OSTRA_MOUNT_INFORMATION* Info;
        uint32_t Code;
    } creations[] = {
        {"no record", 1 << 20, 3, 1, nullptr, 87},        {"size 0", 0, 3, 1, &mi, 87},
        {"file system 4", 1 << 20, 4, 1, &mi, 87},        {"algorithm 12", 1 << 20, 3, 12, &mi, 87},
        {"more than free memory", 9 << 20, 3, 1, &mi, 8},
    };
    for (const auto& c : creations) {
        EXPECT_FALSE(OstraCreateMemoryVolumeEx(c.Algorithm, c.Size, nullptr, L"", 0xC, 0, c.FileSystem, 0,
                                               "x", c.Info))
            << c.Name;
        EXPECT_EQ(OstraGetErrorCode(), c.Code) << c.Name;
    }
    // No refused creation may leave a half-made volume behind.
    EXPECT_TRUE(OpenHandles().empty());

    uint64_t h = MemoryVolume(Letters[0]);
    OSTRA_MOUNT_INFORMATION other{};
    // Kept unlinked, so it can be the target of the link failures below.
    ASSERT_TRUE(OstraCreateMemoryVolumeEx(1, 1 << 20, nullptr, L"", 0xC, 0, 0, 0, nullptr, &other));
    struct {
        const char* Name;
        uint64_t Handle;
        uint32_t Kind;
        wchar_t Letter;
        uint32_t Code;
    } links[] = {
        {"unknown handle", 0x1234, 1, Letters[1], 6},
        {"not a letter", other.VolumeHandle, 1, L'1', 87},
        {"letter of another volume", other.VolumeHandle, 1, Letters[0], 183},
        {"system drive", other.VolumeHandle, 1, L'C', 183},
        {"volume already linked", h, 1, Letters[1], 183},
        {"link kind", other.VolumeHandle, 2, Letters[1], 87},
    };
    // Codes expected: 6 (ERROR_INVALID_HANDLE) for an unknown handle, 87 for a bad letter or kind,
    // and 183 (ERROR_ALREADY_EXISTS) when the letter is taken or the volume already has one. A
    // second link refuses even a free letter.
    for (const auto& l : links) {
        EXPECT_FALSE(OstraCreateLink(l.Handle, l.Kind, l.Letter, 0)) << l.Name;
        EXPECT_EQ(OstraGetErrorCode(), l.Code) << l.Name;
    }
    // None of the refused attempts may leave a letter on the volume.
    EXPECT_EQ(Info(other.VolumeHandle).Letter, 0);
}

TEST_F(Engine, ErrorCodesArePerThread) {
    EXPECT_FALSE(OstraUnmount(0x999, 1));
    EXPECT_EQ(OstraGetErrorCode(), 6u);
    uint32_t seen = 1;
    // The error code is per thread: a fresh thread sees 0 while this thread keeps its 6.
    std::thread([&] { seen = OstraGetErrorCode(); }).join();
    EXPECT_EQ(seen, 0u);
    EXPECT_EQ(OstraGetErrorCode(), 6u);
}

TEST_F(Engine, LetterQueryLeavesNoErrorBehind) {
    MemoryVolume(Letters[0]);
    // Used by a volume, used by the system, free: each is an answer, not an error.
    for (wchar_t letter : {Letters[0], L'C', Letters[1]}) {
        // The error code is set to 6 on each pass, so the 0 afterwards shows that the query
        // cleared it rather than just leaving it untouched.
        EXPECT_FALSE(OstraUnmount(0x999, 1));
        ASSERT_EQ(OstraGetErrorCode(), 6u);
        OstraIsLetterUsed(letter);
        EXPECT_EQ(OstraGetErrorCode(), 0u) << static_cast<char>(letter);
    }
}

TEST_F(Engine, BusyVolumeRefusesOnlyANonForcedUnmount) {
    uint64_t h = MemoryVolume(Letters[0]);
    std::string out;
    // Runs ostractl in another process to mark the letter busy.
    ASSERT_EQ(OstraCtl(std::wstring(L"busy ") + Letters[0] + L" on", &out), 0) << out;

    // A non-forced unmount through either entry point fails with 5 (ERROR_ACCESS_DENIED) and keeps
    // the volume.
    EXPECT_FALSE(OstraUnmount(h, 0));
    EXPECT_EQ(OstraGetErrorCode(), 5u);
    EXPECT_FALSE(OstraUnmountEx(h, 0, 1));
    EXPECT_EQ(OstraGetErrorCode(), 5u);
    EXPECT_EQ(OpenHandles().size(), 1u);

    // Force set: the busy mark no longer stops the unmount.
    EXPECT_TRUE(OstraUnmountEx(h, 1, 1));
    EXPECT_TRUE(OpenHandles().empty());
    EXPECT_FALSE(OstraIsLetterUsed(Letters[0]));
    // A removed handle stays unknown and fails with 6; it does not come back to life.
    EXPECT_FALSE(OstraUnmount(h, 1)) << "gone means gone";
    EXPECT_EQ(OstraGetErrorCode(), 6u);
}

TEST_F(Engine, PropertiesAndFlushState) {
    uint64_t h = MemoryVolume(Letters[0]);
    // The second argument sets property bits and the third clears them: setting 1 then clearing 1
    // takes Properties from 1 back to 0.
    EXPECT_TRUE(OstraSetProperties(h, 1, 0));
    EXPECT_EQ(Info(h).Properties, 1u);
    EXPECT_TRUE(OstraSetProperties(h, 0, 1));
    EXPECT_EQ(Info(h).Properties, 0u);
    EXPECT_FALSE(OstraSetProperties(0x77, 1, 0));
    EXPECT_EQ(OstraGetErrorCode(), 6u);
    // A periodic save needs an image to save to.
    EXPECT_FALSE(OstraSetFlushState(h, 60, 3));
    // Expects code 1. Contrast CreatedImageMountsAsImageOrMemoryVolume, where the same call
    // succeeds once an image is attached.
    EXPECT_EQ(OstraGetErrorCode(), 1u);
}

TEST_F(Engine, CreatedImageMountsAsImageOrMemoryVolume) {
    std::wstring img = Temp.Path() + L"disk.img";
    // A type 2 image of 64 MiB; the file holds a 512-byte header plus the full volume, 67,109,376
    // bytes.
    ASSERT_TRUE(OstraCreateImage(img.c_str(), 0, 2, 64 << 20, L"", 1, 3, "Images")) << OstraGetErrorCode();
    EXPECT_EQ(FileSize(img), 512u + (64u << 20));
    // Creating over an existing file with 0 as the second argument fails with 80
    // (ERROR_FILE_EXISTS).
    EXPECT_FALSE(OstraCreateImage(img.c_str(), 0, 1, 1 << 20, L"", 1, 3, "x"));
    EXPECT_EQ(OstraGetErrorCode(), 80u);

    OSTRA_MOUNT_INFORMATION mi{};
    ASSERT_TRUE(OstraMountImage(img.c_str(), L"", 0x2, &mi));
    EXPECT_EQ(mi.Status, 0u);
    EXPECT_EQ(mi.OpenImageResult, 0u);
    ASSERT_TRUE(OstraCreateLink(mi.VolumeHandle, 1, Letters[0], 0));
    OSTRA_VOLUME_INFORMATION info = Info(mi.VolumeHandle);
    // The image volume is not in memory, and the test expects the removable and hard-disk
    // emulation states together.
    EXPECT_EQ(info.State, OSTRA_STATE_REMOVABLE | OSTRA_STATE_HDD_EMULATION) << "not in memory";
    EXPECT_EQ(info.VolumeSize, 64u << 20);
    EXPECT_FALSE(OstraIsMemoryVolume(Letters[0]));
    wchar_t* path = nullptr;
    ASSERT_TRUE(OstraGetImageFilePath(mi.VolumeHandle, &path));
    ASSERT_NE(path, nullptr);
    // The engine hands back exactly the path the image was mounted from, in a buffer that has to
    // be freed through OstraFree.
    EXPECT_EQ(std::wstring(path), img);
    OstraFree(reinterpret_cast<void**>(&path));

    // As a memory volume the image decides size, whatever the call says.
    OSTRA_MOUNT_INFORMATION mem{};
    // The size argument is 0, and the 64 MiB seen below comes from the image header.
    ASSERT_TRUE(OstraCreateMemoryVolumeEx(1, 0, img.c_str(), L"", 0x4, 0, 0, 0, nullptr, &mem));
    EXPECT_EQ(mem.Status, 0u);
    info = Info(mem.VolumeHandle);
    EXPECT_EQ(info.VolumeSize, 64u << 20);
    EXPECT_TRUE(info.State & OSTRA_STATE_IN_MEMORY);
    // Periodic flush is accepted here because this memory volume has an image attached.
    EXPECT_TRUE(OstraSetFlushState(mem.VolumeHandle, 600, 3));
}

TEST_F(Engine, CreateImageRefusesBadArguments) {
    std::wstring img = Temp.Path() + L"bad.img";
    struct {
        const char* Name;
        const wchar_t* Path;
        uint32_t Type;
        uint64_t Size;
        uint32_t Algorithm;
        uint32_t FileSystem;
        uint32_t Code;
    } cases[] = {
        {"no path", nullptr, 1, 1 << 20, 1, 3, 87},
        {"type 3", img.c_str(), 3, 1 << 20, 1, 3, 87},
        {"size 0", img.c_str(), 1, 0, 1, 3, 87},
        {"algorithm 12", img.c_str(), 1, 1 << 20, 12, 3, 87},
        {"file system 4", img.c_str(), 1, 1 << 20, 1, 4, 87},
    };
    // Each bad argument fails with 87, and none of them may create the file.
    for (const auto& c : cases) {
        EXPECT_FALSE(OstraCreateImage(c.Path, 1, c.Type, c.Size, L"", c.Algorithm, c.FileSystem, ""))
            << c.Name;
        EXPECT_EQ(OstraGetErrorCode(), c.Code) << c.Name;
    }
    EXPECT_FALSE(Exists(img));
    std::wstring missingFolder = Temp.Path() + L"no\\such\\folder.img";
    // Fails with 3 (ERROR_PATH_NOT_FOUND), so the engine does not create missing parent folders.
    EXPECT_FALSE(OstraCreateImage(missingFolder.c_str(), 1, 1, 1 << 20, L"", 1, 3, ""));
    EXPECT_EQ(OstraGetErrorCode(), 3u);
}

TEST_F(Engine, UnusableImagesReportTheirStatusAndLeaveNoVolume) {
    std::wstring good = Temp.Path() + L"good.img";
    ASSERT_TRUE(OstraCreateImage(good.c_str(), 1, 1, 1 << 20, L"", 1, 3, "Good"));
    std::string bytes = ReadBytes(good);
    ASSERT_GE(bytes.size(), 512u);
    std::string flipped = bytes;
    // The byte flipped lies inside the 512-byte header; the test expects this to count as
    // corrupted.
    flipped[50] ^= 0x20;
    std::string newer = bytes;
    // Changing this header byte makes the case the test labels as another version.
    newer[8] = 9;

    // Writes the bytes to a named file in the temp folder and returns its path.
    auto fixture = [&](const wchar_t* Name, const std::string& Data) {
        std::wstring path = Temp.Path() + Name;
        WriteBytes(path, Data);
        return path;
    };
    std::wstring secret = Temp.Path() + L"secret.img";
    ASSERT_TRUE(OstraCreateImage(secret.c_str(), 1, 1, 1 << 20, L"open sesame", 1, 3, ""));
    std::wstring big = Temp.Path() + L"big.img";
    ASSERT_TRUE(OstraCreateImage(big.c_str(), 1, 1, 64 << 20, L"", 1, 3, ""));
    // Set after creating the 64 MiB image, so only loading it into memory runs into the 32 MiB
    // limit.
    SetFixedMemory(32 << 20);

    struct {
        const char* Name;
        std::wstring Path;
        const wchar_t* Password;
        uint32_t Expected;
    } cases[] = {
        {"missing", Temp.Path() + L"missing.img", L"", 7},
        {"foreign", fixture(L"foreign.img", "PK\x03\x04 a zip file, not an image"), L"", 1},
        {"empty", fixture(L"empty.img", ""), L"", 1},
        {"truncated", fixture(L"truncated.img", bytes.substr(0, 100)), L"", 3},
        {"corrupted", fixture(L"corrupted.img", flipped), L"", 3},
        {"other version", fixture(L"newer.img", newer), L"", 4},
        {"wrong password", secret, L"", 5},
        {"too big for memory", big, L"", 9},
    };
    // The call itself succeeds for every case; the failure shows in a nonzero Status and in the
    // case's OpenImageResult. The handle is seeded with 0xDEAD to prove it is reset to 0. The
    // thread's error code is set as well.
    for (const auto& c : cases) {
        OSTRA_MOUNT_INFORMATION mi{};
        mi.VolumeHandle = 0xDEAD;
        EXPECT_TRUE(OstraCreateMemoryVolumeEx(1, 0, c.Path.c_str(), c.Password, 0xC, 0, 0, 0, nullptr, &mi))
            << c.Name;
        EXPECT_NE(mi.Status, 0u) << c.Name;
        EXPECT_EQ(mi.OpenImageResult, c.Expected) << c.Name;
        EXPECT_EQ(mi.VolumeHandle, 0u) << c.Name;
        EXPECT_NE(OstraGetErrorCode(), 0u) << c.Name;
    }
    EXPECT_TRUE(OpenHandles().empty());

    // The right password opens it; the header holds no trace of the password itself.
    OSTRA_MOUNT_INFORMATION mi{};
    ASSERT_TRUE(OstraMountImage(secret.c_str(), L"open sesame", 0, &mi));
    EXPECT_EQ(mi.OpenImageResult, 0u);
    // Searches only the 512-byte header, for the password in both narrow and UTF-16LE form.
    std::string header = ReadBytes(secret).substr(0, 512);
    // The explicit length of 7 keeps the embedded zero bytes; without it the string would stop at
    // the first zero and hold only "o".
    const std::string utf16 = std::string("o\0p\0e\0n", 7);
    EXPECT_EQ(header.find("open"), std::string::npos);
    EXPECT_EQ(header.find(utf16), std::string::npos);
}

TEST_F(Engine, SavedContentsComeBackOnTheNextMount) {
    std::wstring img = Temp.Path() + L"data.img";
    ASSERT_TRUE(OstraCreateImage(img.c_str(), 0, 1, 4 << 20, L"", 1, 3, "Data"));
    OSTRA_MOUNT_INFORMATION mi{};
    ASSERT_TRUE(OstraCreateMemoryVolumeEx(1, 0, img.c_str(), L"", 0xC, 0, 0, 0, nullptr, &mi));
    // The backing folder holds the volume's contents on the host, so files written there are files
    // on the volume.
    std::wstring folder = BackingFolder(mi.VolumeHandle);
    ASSERT_TRUE(CreateDirectoryW((folder + L"\\sub").c_str(), nullptr));
    WriteBytes(folder + L"\\sub\\note.txt", "kept across mounts");

    // Mode 3 saves to the attached image, and OstraSaveImageEx writes a second copy to a new path.
    ASSERT_TRUE(OstraSaveImage(mi.VolumeHandle, 3)) << OstraGetErrorCode();
    std::wstring copy = Temp.Path() + L"copy.img";
    ASSERT_TRUE(OstraSaveImageEx(mi.VolumeHandle, 1, copy.c_str())) << OstraGetErrorCode();
    ASSERT_TRUE(OstraUnmount(mi.VolumeHandle, 1));
    // A forced unmount deletes the backing folder, so whatever comes back on remount must have
    // come from the image.
    EXPECT_FALSE(Exists(folder)) << "contents go with the volume";

    for (const std::wstring& path : {img, copy}) {
        OSTRA_MOUNT_INFORMATION again{};
        ASSERT_TRUE(OstraMountImage(path.c_str(), L"", 0, &again));
        ASSERT_EQ(again.OpenImageResult, 0u);
        // Both the original and the copy report 4 MiB and the saved note, and each mount names the
        // path it was opened from.
        EXPECT_EQ(Info(again.VolumeHandle).VolumeSize, 4u << 20);
        EXPECT_EQ(ReadBytes(BackingFolder(again.VolumeHandle) + L"\\sub\\note.txt"), "kept across mounts");
        wchar_t* attached = nullptr;
        ASSERT_TRUE(OstraGetImageFilePath(again.VolumeHandle, &attached));
        EXPECT_EQ(std::wstring(attached), path);
        OstraFree(reinterpret_cast<void**>(&attached));
    }
}

TEST_F(Engine, SavingKeepsTheImagePassword) {
    std::wstring img = Temp.Path() + L"locked.img";
    ASSERT_TRUE(OstraCreateImage(img.c_str(), 0, 1, 1 << 20, L"open sesame", 1, 3, "Locked"));
    OSTRA_MOUNT_INFORMATION mi{};
    ASSERT_TRUE(OstraCreateMemoryVolumeEx(1, 0, img.c_str(), L"open sesame", 0xC, 0, 0, 0, nullptr, &mi));
    ASSERT_EQ(mi.OpenImageResult, 0u);
    WriteBytes(BackingFolder(mi.VolumeHandle) + L"\\note.txt", "private");
    ASSERT_TRUE(OstraSaveImage(mi.VolumeHandle, 3)) << OstraGetErrorCode();
    std::wstring copy = Temp.Path() + L"locked-copy.img";
    ASSERT_TRUE(OstraSaveImageEx(mi.VolumeHandle, 1, copy.c_str())) << OstraGetErrorCode();
    ASSERT_TRUE(OstraUnmount(mi.VolumeHandle, 1));

    struct {
        const char* Name;
        const wchar_t* Password;
        uint32_t Expected;
    } cases[] = {
        {"the same password", L"open sesame", 0},
        {"no password", L"", 5},
        {"another password", L"guess", 5},
    };
    // Both the re-saved image and the copy must demand the original password. A wrong or empty
    // password gives OpenImageResult 5 while the call still returns true, so only an opened volume
    // is unmounted.
    for (const std::wstring& path : {img, copy}) {
        for (const auto& c : cases) {
            OSTRA_MOUNT_INFORMATION again{};
            ASSERT_TRUE(OstraMountImage(path.c_str(), c.Password, 0, &again)) << c.Name;
            EXPECT_EQ(again.OpenImageResult, c.Expected) << Narrow(path) << ": " << c.Name;
            if (again.OpenImageResult == 0) {
                EXPECT_EQ(ReadBytes(BackingFolder(again.VolumeHandle) + L"\\note.txt"), "private");
                ASSERT_TRUE(OstraUnmount(again.VolumeHandle, 1));
            }
        }
    }
}

TEST_F(Engine, OnlyDisksMountedFromImagesWriteBackOnUnmount) {
    struct {
        const char* Name;
        bool Memory;
        bool Kept;
    } cases[] = {
        {"disk mounted from the image", false, true},
        {"memory volume loaded from the image", true, false},
    };
    for (const auto& c : cases) {
        std::wstring img = Temp.Path() + L"wb.img";
        // The second round recreates the same path. It can only pass if that replaced the first
        // round's file, since the kept note would otherwise still be there.
        ASSERT_TRUE(OstraCreateImage(img.c_str(), 1, 1, 1 << 20, L"", 1, 3, "")) << c.Name;
        OSTRA_MOUNT_INFORMATION mi{};
        ASSERT_TRUE(c.Memory ? OstraCreateMemoryVolumeEx(1, 0, img.c_str(), L"", 0xC, 0, 0, 0, nullptr, &mi)
                             : OstraMountImage(img.c_str(), L"", 0, &mi))
            << c.Name;
        WriteBytes(BackingFolder(mi.VolumeHandle) + L"\\written.txt", "x");
        // A plain unmount. Only the disk mounted from the image writes its contents back; the
        // memory volume loaded from it does not.
        ASSERT_TRUE(OstraUnmount(mi.VolumeHandle, 0)) << c.Name;

        OSTRA_MOUNT_INFORMATION again{};
        ASSERT_TRUE(OstraMountImage(img.c_str(), L"", 0, &again)) << c.Name;
        EXPECT_EQ(Exists(BackingFolder(again.VolumeHandle) + L"\\written.txt"), c.Kept) << c.Name;
        ASSERT_TRUE(OstraUnmount(again.VolumeHandle, 1));
    }
}

TEST_F(Engine, ConcurrentCallsLoseNoUpdates) {
    constexpr int Threads = 6, PerThread = 8;
    std::vector<std::vector<uint64_t>> made(Threads);
    std::vector<std::thread> workers;
    // Six threads create eight volumes each, 48 in all. Every odd pass unmounts the newest, which
    // leaves 4 per thread and 24 overall.
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i) {
                OSTRA_MOUNT_INFORMATION mi{};
                if (OstraCreateMemoryVolumeEx(1, 4096, nullptr, L"", 0xC, 0, 0, 0, nullptr, &mi))
                    made[t].push_back(mi.VolumeHandle);
                // Every other one goes again at once.
                if (i % 2 == 1 && !made[t].empty() && OstraUnmount(made[t].back(), 1))
                    made[t].pop_back();
            }
        });
    for (auto& w : workers)
        w.join();
    std::set<uint64_t> expected;
    for (const auto& handles : made)
        expected.insert(handles.begin(), handles.end());
    // 6 × 8 / 2 = 24. A handle handed out twice would shrink the set below 24.
    EXPECT_EQ(expected.size(), static_cast<size_t>(Threads * PerThread / 2));
    std::vector<uint64_t> open = OpenHandles();
    EXPECT_EQ(std::set<uint64_t>(open.begin(), open.end()), expected);
    // Equal sizes also mean OpenHandles itself lists no handle twice.
    EXPECT_EQ(open.size(), expected.size()) << "no handle handed out twice";
}

TEST_F(Engine, SavingFailsCleanly) {
    uint64_t plain = MemoryVolume(Letters[0], 1 << 20);
    // Codes checked: 1 for a volume without an image, 87 for a null target path, and 6 for an
    // unknown handle.
    EXPECT_FALSE(OstraSaveImage(plain, 3)) << "no image attached";
    EXPECT_EQ(OstraGetErrorCode(), 1u);
    EXPECT_FALSE(OstraSaveImageEx(plain, 1, nullptr));
    EXPECT_EQ(OstraGetErrorCode(), 87u);
    EXPECT_FALSE(OstraSaveImageEx(0x4242, 1, L"C:\\x.img"));
    EXPECT_EQ(OstraGetErrorCode(), 6u);

    // Contents larger than the volume do not fit; the old image stays intact.
    std::wstring img = Temp.Path() + L"small.img";
    // A 1024-byte image with file system 1. The 4096-byte file written below cannot fit in it.
    ASSERT_TRUE(OstraCreateImage(img.c_str(), 0, 1, 1024, L"", 1, 1, "SMALL"));
    std::string before = ReadBytes(img);
    OSTRA_MOUNT_INFORMATION mi{};
    ASSERT_TRUE(OstraCreateMemoryVolumeEx(1, 0, img.c_str(), L"", 0xC, 0, 0, 0, nullptr, &mi));
    WriteBytes(BackingFolder(mi.VolumeHandle) + L"\\big.bin", std::string(4096, 'x'));
    EXPECT_FALSE(OstraSaveImage(mi.VolumeHandle, 3));
    // Fails with 112 (ERROR_DISK_FULL), and the whole image file must match its earlier bytes.
    EXPECT_EQ(OstraGetErrorCode(), 112u);
    EXPECT_EQ(ReadBytes(img), before);
}

TEST_F(Engine, ImageContentsCannotWriteOutsideTheVolume) {
    // Packed contents naming a file one folder up, or a device rather than a file.
    const wchar_t* names[] = {L"..\\escaped.txt", L"NUL", L"con.txt", L"Aux ", L"com1", L"LPT9.log"};
    for (const wchar_t* name : names) {
        std::wstring text = name;
        // Builds one packed entry by hand: the tag 'F', a 32-bit count of UTF-16 units, the name,
        // a 64-bit size, then the 3 content bytes. Sizes are written in host byte order.
        std::string packed = "F";
        uint32_t units = static_cast<uint32_t>(text.size());
        packed.append(reinterpret_cast<const char*>(&units), 4);
        packed.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        uint64_t size = 3;
        packed.append(reinterpret_cast<const char*>(&size), 8);
        packed += "bad";
        std::wstring img = Temp.Path() + L"evil.img";
        TImageHeader header;
        header.VolumeSize = 1 << 20;
        header.FileSystem = 3;
        // WriteImage writes the header and the packed contents straight to the file, with no
        // engine call involved.
        WriteImage(img, header, packed, L"", true);

        OSTRA_MOUNT_INFORMATION mi{};
        ASSERT_TRUE(OstraMountImage(img.c_str(), L"", 0, &mi)) << Narrow(text);
        // Every name has to be refused with OpenImageResult 3. Windows treats the device names as
        // devices even with an extension or a trailing space.
        EXPECT_EQ(mi.OpenImageResult, 3u) << Narrow(text);
        EXPECT_EQ(mi.VolumeHandle, 0u) << Narrow(text);
        // The traversal name would land in the volumes folder, one level above the volume's own
        // folder.
        EXPECT_FALSE(Exists(StateFolder() + L"volumes\\escaped.txt"));
        EXPECT_TRUE(OpenHandles().empty()) << Narrow(text);
    }
}

TEST_F(Engine, BootRegistrationsRoundTripThroughTheAccessors) {
    const wchar_t* folders[] = {L"\\temp", L"\\a b\\c"};
    // The letter is given in lower case and read back as 'R'. The flags 0x2|0xC|0x40 read back as
    // MountFlags 0x4E, and the two following arguments become NumaNodeIndex 1 and Properties 1.
    ASSERT_TRUE(OstraAddAutoVolumeEx(L'r', 0, 0, 0x2 | 0xC | 0x40, 1, 1, 256 << 20, 3, "Boot Disk", nullptr,
                                     folders, 2, 0, 0))
        << OstraGetErrorCode();
    // The flags 0xB03EC come back unchanged, and the last two arguments become the flush flags (1)
    // and period (90).
    ASSERT_TRUE(OstraAddAutoVolumeEx(L'S', 0, 0, 0xB03EC, 0, 0, 16 << 20, 1, "", L"C:\\Images\\s.img",
                                     nullptr, 0, 1, 90));

    OSTRA_AUTO_VOLUME_DATA* first = nullptr;
    uint32_t count = 0;
    // Returns a chain that is walked with OstraGetNextAutoVolume until null and freed once through
    // its first record.
    ASSERT_TRUE(OstraGetAutoVolumes(&first, &count));
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(first->Letter, L'R');
    EXPECT_EQ(first->MountFlags, 0x4Eu);
    EXPECT_EQ(first->NumaNodeIndex, 1u);
    EXPECT_EQ(first->Properties, 1u);
    EXPECT_EQ(first->VolumeSize, 256u << 20);
    EXPECT_EQ(first->FileSystemType, 3u);
    EXPECT_EQ(first->AutoFlushFlags, 0u);
    EXPECT_EQ(first->AutoFlushPeriod, 0u);
    EXPECT_STREQ(OstraGetAutoVolumeLabel(first), "Boot Disk");
    EXPECT_EQ(OstraGetAutoVolumeImagePath(first), nullptr);
    wchar_t** list = nullptr;
    uint32_t listed = 0;
    ASSERT_TRUE(OstraGetInitialFolders(first, &list, &listed));
    ASSERT_EQ(listed, 2u);
    EXPECT_EQ(std::wstring(list[0]), L"\\temp");
    EXPECT_EQ(std::wstring(list[1]), L"\\a b\\c");
    // The folder list is a separate allocation with its own OstraFree.
    OstraFree(reinterpret_cast<void**>(&list));
    EXPECT_EQ(list, nullptr);

    OSTRA_AUTO_VOLUME_DATA* second = OstraGetNextAutoVolume(first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Letter, L'S');
    EXPECT_EQ(second->MountFlags, 0xB03ECu);
    EXPECT_EQ(second->AutoFlushFlags, 1u);
    EXPECT_EQ(second->AutoFlushPeriod, 90u);
    EXPECT_STREQ(OstraGetAutoVolumeLabel(second), "");
    ASSERT_NE(OstraGetAutoVolumeImagePath(second), nullptr);
    EXPECT_EQ(std::wstring(OstraGetAutoVolumeImagePath(second)), L"C:\\Images\\s.img");
    // Seeded non-null to prove that a registration without folders writes null and a count of 0.
    list = reinterpret_cast<wchar_t**>(1);
    ASSERT_TRUE(OstraGetInitialFolders(second, &list, &listed));
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(listed, 0u);
    EXPECT_EQ(OstraGetNextAutoVolume(second), nullptr);
    OstraFree(reinterpret_cast<void**>(&first));
    EXPECT_EQ(first, nullptr);

    // A new registration for a letter replaces the old one in place.
    ASSERT_TRUE(OstraAddAutoVolumeEx(L'R', 0, 0, 0xC, 0, 0, 8 << 20, 2, "NEW", nullptr, nullptr, 0, 0, 0));
    ASSERT_TRUE(OstraGetAutoVolumes(&first, &count));
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(first->VolumeSize, 8u << 20);
    EXPECT_STREQ(OstraGetAutoVolumeLabel(first), "NEW");
    OstraFree(reinterpret_cast<void**>(&first));

    // Deleting by lower-case 's' removes 'S'. A second delete then fails with 2
    // (ERROR_FILE_NOT_FOUND).
    EXPECT_TRUE(OstraDeleteAutoVolume(L's'));
    EXPECT_FALSE(OstraDeleteAutoVolume(L'S'));
    EXPECT_EQ(OstraGetErrorCode(), 2u);
    EXPECT_TRUE(OstraDeleteAllAutoVolumes());
    ASSERT_TRUE(OstraGetAutoVolumes(&first, &count));
    EXPECT_EQ(count, 0u);
    OstraFree(reinterpret_cast<void**>(&first));
}

TEST_F(Engine, BootRegistrationRefusesBadValues) {
    const wchar_t* folders[] = {L"\\x", nullptr};
    struct {
        const char* Name;
        wchar_t Letter;
        uint64_t Size;
        uint32_t FileSystem;
        const wchar_t* Image;
        const wchar_t* const* Folders;
        uint32_t FolderCount;
    } cases[] = {
        {"not a letter", L'7', 1 << 20, 3, nullptr, nullptr, 0},
        {"file system 4", L'R', 1 << 20, 4, nullptr, nullptr, 0},
        {"no size and no image", L'R', 0, 3, nullptr, nullptr, 0},
        {"count without folders", L'R', 1 << 20, 3, nullptr, nullptr, 1},
        {"null folder", L'R', 1 << 20, 3, nullptr, folders, 2},
    };
    // Each row fails with 87. The count of 2 against a list whose second entry is null is refused
    // as well.
    for (const auto& c : cases) {
        EXPECT_FALSE(OstraAddAutoVolumeEx(c.Letter, 0, 0, 0xC, 0, 0, c.Size, c.FileSystem, "", c.Image,
                                          c.Folders, c.FolderCount, 0, 0))
            << c.Name;
        EXPECT_EQ(OstraGetErrorCode(), 87u) << c.Name;
    }
    OSTRA_AUTO_VOLUME_DATA* first = nullptr;
    // Seeded with 9 to prove the call writes 0, so no refused registration was stored.
    uint32_t count = 9;
    ASSERT_TRUE(OstraGetAutoVolumes(&first, &count));
    EXPECT_EQ(count, 0u);
    OstraFree(reinterpret_cast<void**>(&first));
}

TEST_F(Engine, ArmedFailuresHitTheNamedOperationOnly) {
    uint64_t h = 0;
    OSTRA_MOUNT_INFORMATION mi{};
    ASSERT_TRUE(OstraCreateMemoryVolumeEx(1, 1 << 20, nullptr, L"", 0xC, 0, 3, 0, "x", &mi));
    h = mi.VolumeHandle;
    // 1234 is not a Windows code, so seeing it proves the armed fault fired. Exactly two calls
    // fail, and the third links.
    Arm("OstraCreateLink", 1234, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(OstraCreateLink(h, 1, Letters[0], 0)) << i;
        EXPECT_EQ(OstraGetErrorCode(), 1234u);
        // While linking keeps failing, no volume owns the letter, so the memory-volume query
        // answers 0 without being faulted.
        EXPECT_TRUE(OstraIsMemoryVolume(Letters[0]) == 0) << "other operations are not touched";
    }
    EXPECT_TRUE(OstraCreateLink(h, 1, Letters[0], 0));

    // Pointer-returning accessors fail with null.
    ASSERT_TRUE(OstraAddAutoVolumeEx(L'R', 0, 0, 0xC, 0, 0, 1 << 20, 3, "L", nullptr, nullptr, 0, 0, 0));
    OSTRA_AUTO_VOLUME_DATA* first = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(OstraGetAutoVolumes(&first, &count));
    // One armed failure makes the label accessor return null with code 31; the next call returns
    // the label.
    Arm("OstraGetAutoVolumeLabel", 31, 1);
    EXPECT_EQ(OstraGetAutoVolumeLabel(first), nullptr);
    EXPECT_EQ(OstraGetErrorCode(), 31u);
    EXPECT_STREQ(OstraGetAutoVolumeLabel(first), "L");
    OstraFree(reinterpret_cast<void**>(&first));
}

TEST_F(Engine, MemoryFigureSubtractsMemoryVolumesOnly) {
    SetFixedMemory(100 << 20);
    uint64_t free = 0, total = 0;
    ASSERT_TRUE(OstraGetMemoryInformation(&free, &total));
    // With a fixed 100 MiB and no volumes, free is the whole figure.
    EXPECT_EQ(free, 100u << 20);
    EXPECT_GE(total, free);
    MemoryVolume(Letters[0], 30 << 20);
    std::wstring img = Temp.Path() + L"m.img";
    ASSERT_TRUE(OstraCreateImage(img.c_str(), 0, 1, 50 << 20, L"", 1, 3, ""));
    OSTRA_MOUNT_INFORMATION mi{};
    ASSERT_TRUE(OstraMountImage(img.c_str(), L"", 0, &mi));
    ASSERT_TRUE(OstraGetMemoryInformation(&free, &total));
    // 100 − 30 = 70 MiB. The 50 MiB image mount is not counted.
    EXPECT_EQ(free, 70u << 20) << "an image volume lives in its file";
    SetFixedMemory(10 << 20);
    ASSERT_TRUE(OstraGetMemoryInformation(&free, nullptr));
    // 10 − 30 would be negative, so the figure is clamped to 0. A null total is accepted.
    EXPECT_EQ(free, 0u) << "never below zero";

    Transact(nullptr, [](TEngineState& s) {
        s.MemoryFixed = false;
        return true;
    });
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    GlobalMemoryStatusEx(&status);
    ASSERT_TRUE(OstraGetMemoryInformation(&free, &total));
    EXPECT_LE(free, status.ullTotalPhys);
    // Unpinned, total follows the physical memory Windows reports, and free stays at or below it.
    EXPECT_EQ(total, status.ullTotalPhys);
}

TEST_F(Engine, InstallNeedsBothFilesAndUninstallNeedsAnInstallation) {
    std::wstring sys = Temp.Path() + L"kaldrex.sys", inf = Temp.Path() + L"kaldport.inf";
    WriteBytes(sys, "driver");
    OSTRA_BOOL restart = 1;
    // Only the driver file exists, so install fails with 2. Uninstalling with nothing installed
    // fails with 1060 (ERROR_SERVICE_DOES_NOT_EXIST).
    EXPECT_FALSE(OstraInstallEngine(L"Norvaxa", 1, sys.c_str(), inf.c_str(), 1, &restart));
    EXPECT_EQ(OstraGetErrorCode(), 2u);
    EXPECT_FALSE(OstraUninstallEngine(sys.c_str(), inf.c_str()));
    EXPECT_EQ(OstraGetErrorCode(), 1060u);

    WriteBytes(inf, "setup");
    EXPECT_TRUE(OstraInstallEngine(L"Norvaxa", 1, sys.c_str(), inf.c_str(), 1, &restart));
    // Seeded with 1 to prove install writes 0 here.
    EXPECT_EQ(restart, 0);
    EXPECT_FALSE(OstraInstallEngine(L"Norvaxa", 1, sys.c_str(), inf.c_str(), 0, &restart));
    // A second install fails with 1073 (ERROR_SERVICE_EXISTS). Uninstall then works once.
    EXPECT_EQ(OstraGetErrorCode(), 1073u);
    EXPECT_TRUE(OstraUninstallEngine(sys.c_str(), inf.c_str()));
    EXPECT_FALSE(OstraUninstallEngine(sys.c_str(), inf.c_str()));
    EXPECT_EQ(OstraGetErrorCode(), 1060u);
}

TEST_F(Engine, FreeIgnoresNullAndForeignPointers) {
    OstraFree(nullptr);
    void* none = nullptr;
    OstraFree(&none);
    uint64_t local[4] = {};
    void* foreign = &local[2];
    OstraFree(&foreign);
    // A pointer the engine did not allocate is neither freed nor set to null.
    EXPECT_EQ(foreign, &local[2]) << "not an engine buffer: left alone";
}

// Two versions of the state file can have the same time and size (a coarse
// clock, a change that keeps the length); the watcher must still see the second.
TEST_F(Engine, EventsArriveWhenTheStateFileLooksUnchanged) {
    ASSERT_TRUE(OstraInitialize(RecordEvent)) << OstraGetErrorCode();
    Transact(nullptr, [](TEngineState& s) {
        // Padding that the test can trim later to keep the file's size unchanged.
        s.InstalledName = std::wstring(200, L'n'); // room to give back what an event takes
        s.PostEvent(0x77, OSTRA_EVENT_EJECT_REQUEST);
        return true;
    });
    // Arrived: the watcher has read the file as it is now.
    ASSERT_TRUE(EventArrived(0x77, OSTRA_EVENT_EJECT_REQUEST));

    const std::wstring path = StateFilePath();
    WIN32_FILE_ATTRIBUTE_DATA before{};
    ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &before));
    {
        // Holding the state lock keeps any other writer out between the save and the time reset.
        TStateLock lock;
        TEngineState s = LoadState();
        s.PostEvent(0x78, OSTRA_EVENT_EJECT_REQUEST);
        // Shrinks the name by however much the new event grew the serialised text; if the file was
        // 1000 bytes and becomes 1032, 32 characters are removed. Only the low size word is
        // compared.
        s.InstalledName.resize(s.InstalledName.size() - (SerialiseState(s).size() - before.nFileSizeLow));
        SaveState(s);
        HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        // Puts back the old last-write time, so only the changed contents can reveal the new
        // event.
        EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &before.ftLastWriteTime));
        CloseHandle(file);
    }
    WIN32_FILE_ATTRIBUTE_DATA after{};
    ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &after));
    EXPECT_EQ(CompareFileTime(&after.ftLastWriteTime, &before.ftLastWriteTime), 0);
    EXPECT_TRUE(EventArrived(0x78, OSTRA_EVENT_EJECT_REQUEST));
}

TEST_F(Engine, EventsReachThisProcessFromAnyProcess) {
    ASSERT_TRUE(OstraInitialize(RecordEvent)) << OstraGetErrorCode();
    uint64_t a = MemoryVolume(Letters[0]);
    uint64_t b = MemoryVolume(Letters[1]);
    // Picks the handle with bits above 32 set, to check those bits survive delivery to the
    // callback.
    uint64_t withHigh = (a >> 32) ? a : b;

    ASSERT_TRUE(OstraUnmount(withHigh, 1));
    EXPECT_TRUE(EventArrived(withHigh, OSTRA_EVENT_VOLUME_REMOVED));
    ASSERT_TRUE(OstraAddAutoVolumeEx(L'R', 0, 0, 0xC, 0, 0, 1 << 20, 3, "", nullptr, nullptr, 0, 0, 0));
    // A boot registration change posts an event with handle 0.
    EXPECT_TRUE(EventArrived(0, OSTRA_EVENT_BOOT_VOLUMES_CHANGED));

    uint64_t other = withHigh == a ? b : a;
    wchar_t otherLetter = other == a ? Letters[0] : Letters[1];
    std::string out;
    // ostractl runs as a separate process, so this event crosses processes to reach RecordEvent
    // here.
    ASSERT_EQ(OstraCtl(std::wstring(L"eject ") + otherLetter, &out), 0) << out;
    EXPECT_TRUE(EventArrived(other, OSTRA_EVENT_EJECT_REQUEST));
    EXPECT_EQ(OpenHandles(), std::vector<uint64_t>{other}) << "an eject request only asks";

    // No volume holds Letters[2], so ostractl exits nonzero.
    EXPECT_NE(OstraCtl(L"eject " + std::wstring(1, Letters[2]), &out), 0) << "no volume there";
}

TEST_F(Engine, RestartSavesWhereAskedAndMountsRegistrations) {
    ASSERT_TRUE(OstraInitialize(RecordEvent));
    std::wstring img = Temp.Path() + L"boot.img";
    ASSERT_TRUE(OstraCreateImage(img.c_str(), 0, 1, 2 << 20, L"", 1, 3, "Kept"));
    OSTRA_MOUNT_INFORMATION mi{};
    ASSERT_TRUE(OstraCreateMemoryVolumeEx(1, 0, img.c_str(), L"", 0xC, 0, 0, 0, nullptr, &mi));
    ASSERT_TRUE(OstraCreateLink(mi.VolumeHandle, 1, Letters[0], 0));
    WriteBytes(BackingFolder(mi.VolumeHandle) + L"\\saved.txt", "at shutdown");
    // Property 1 is set on the image-backed volume. The test expects it to be saved at the restart
    // and its note to come back.
    ASSERT_TRUE(OstraSetProperties(mi.VolumeHandle, 1, 0));
    uint64_t plain = MemoryVolume(Letters[2]);

    // Size 0, so the image decides the size. The registration also sets Properties 1 and a flush
    // of 1 every 60.
    ASSERT_TRUE(OstraAddAutoVolumeEx(Letters[1], 0, 0, 0xC, 0, 1, 0, 0, "", img.c_str(), nullptr, 0, 1, 60));
    const wchar_t* folders[] = {L"\\temp", L"\\a\\b"};
    ASSERT_TRUE(OstraAddAutoVolumeEx(Letters[2], 0, 0, 0xC | 0x2, 0, 0, 8 << 20, 3, "Scratch", nullptr,
                                     folders, 2, 0, 0));

    std::string out;
    // Both current volumes are removed. Afterwards only the two registrations are mounted, and
    // Letters[0] is left without a volume.
    ASSERT_EQ(OstraCtl(L"restart", &out), 0) << out;
    EXPECT_TRUE(EventArrived(mi.VolumeHandle, OSTRA_EVENT_VOLUME_REMOVED));
    EXPECT_TRUE(EventArrived(plain, OSTRA_EVENT_VOLUME_REMOVED));

    uint64_t found = 0;
    EXPECT_FALSE(OstraFindVolumeByLetter(Letters[0], &found));
    ASSERT_TRUE(OstraFindVolumeByLetter(Letters[1], &found));
    EXPECT_EQ(ReadBytes(BackingFolder(found) + L"\\saved.txt"), "at shutdown");
    OSTRA_VOLUME_INFORMATION info = Info(found);
    // Boot volumes are mounted in session 0, not in the caller's session.
    EXPECT_EQ(info.SessionId, 0u) << "mounted by the system";
    EXPECT_EQ(info.Properties, 1u);
    EXPECT_EQ(info.VolumeSize, 2u << 20);

    ASSERT_TRUE(OstraFindVolumeByLetter(Letters[2], &found));
    // The registration for Letters[2] mounts a new volume with a new handle, and its initial
    // folders are created.
    EXPECT_NE(found, plain);
    info = Info(found);
    EXPECT_EQ(info.State, OSTRA_STATE_IN_MEMORY | OSTRA_STATE_REMOVABLE);
    EXPECT_EQ(info.VolumeSize, 8u << 20);
    EXPECT_TRUE(Exists(BackingFolder(found) + L"\\temp"));
    EXPECT_TRUE(Exists(BackingFolder(found) + L"\\a\\b"));
    EXPECT_EQ(OpenHandles().size(), 2u);
}

TEST_F(Engine, ControllerListsWhatThisProcessMade) {
    uint64_t h = MemoryVolume(Letters[0], 1 << 20, 0x2 | 0xC, "My Disk", true);
    ASSERT_TRUE(OstraSetProperties(h, 1, 0));
    std::wstring img = Temp.Path() + L"list.img";
    ASSERT_TRUE(OstraCreateImage(img.c_str(), 0, 1, 2 << 20, L"", 1, 1, "IMG"));
    OSTRA_MOUNT_INFORMATION mi{};
    ASSERT_TRUE(OstraMountImage(img.c_str(), L"", 0, &mi));
    const wchar_t* folders[] = {L"\\temp"};
    // A boot registration listed by the boot command, with folder list "\temp".
    ASSERT_TRUE(OstraAddAutoVolumeEx(L'T', 0, 0, 0x4C, 0, 1, 4096, 2, "BOOT", nullptr, folders, 1, 0, 0));

    std::string out;
    ASSERT_EQ(OstraCtl(L"list", &out), 0) << out;
    std::string path = Narrow(img);
    // Each list line holds the handle, letter or '-', size in bytes, file system, memory or image,
    // removable or fixed, session or global, image path or '-', quoted label, then save, flush and
    // busy. save=1 comes from OstraSetProperties(h, 1, 0).
    EXPECT_EQ(Lines(out), (std::vector<std::string>{
                              HexHandle(h) + " " + char(Letters[0]) +
                                  " 1048576 3 memory removable session - \"My Disk\" save=1 flush=0 busy=0",
                              HexHandle(mi.VolumeHandle) + " - 2097152 1 image fixed global \"" + path +
                                  "\" \"IMG\" save=0 flush=0 busy=0",
                          }));
    ASSERT_EQ(OstraCtl(L"boot", &out), 0) << out;
    // The flags 0x4C are printed as eight hex digits, and the folder list comes last.
    EXPECT_EQ(Lines(out), std::vector<std::string>{"T 4096 2 0000004C 0 1 0 0 - \"BOOT\" \"\\temp\""});
}

TEST_F(Engine, ControllerArmsFailuresForOtherProcessesAndResets) {
    uint64_t h = MemoryVolume(Letters[0]);
    std::string out;
    // Arms a fault through the other process. 0x20 is 32, the code the unmount then reports.
    ASSERT_EQ(OstraCtl(L"fail OstraUnmountEx 0x20 1", &out), 0) << out;
    EXPECT_FALSE(OstraUnmountEx(h, 1, 0)) << "even a forced unmount fails when armed";
    EXPECT_EQ(OstraGetErrorCode(), 32u);
    EXPECT_EQ(OpenHandles().size(), 1u);

    ASSERT_EQ(OstraCtl(L"memory 12345", &out), 0) << out;
    uint64_t free = 0;
    ASSERT_TRUE(OstraGetMemoryInformation(&free, nullptr));
    // The 1 MiB volume takes more than 12345 bytes, so the figure clamps at 0.
    EXPECT_EQ(free, 0u) << "the 1 MB volume takes more than 12345 bytes";

    // A reset removes every volume and unpins the memory figure.
    ASSERT_EQ(OstraCtl(L"reset", &out), 0) << out;
    EXPECT_TRUE(OpenHandles().empty());
    ASSERT_TRUE(OstraGetMemoryInformation(&free, nullptr));
    EXPECT_GT(free, 12345u) << "reset returns to the real figure";
}

TEST_F(Engine, ControllerRefusesBadArguments) {
    struct {
        const wchar_t* Arguments;
        int Exit;
    } cases[] = {
        {L"", 2},
        {L"frobnicate", 2},
        {L"fail OstraNothing 5", 2},
        {L"fail OstraUnmount 0", 2},
        {L"busy R maybe", 2},
        {L"busy 7 on", 2},
    };
    // Every usage error exits with 2 and names the program in its output.
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(OstraCtl(c.Arguments, &out), c.Exit) << Narrow(c.Arguments);
        EXPECT_NE(out.find("ostractl"), std::string::npos) << Narrow(c.Arguments);
        if (*c.Arguments) { // a refusal is one line; only a bare call lists the commands
            EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        }
    }
    std::string out;
    // Exit 1, not 2: the arguments are well formed, but nothing is mounted on that letter.
    EXPECT_EQ(OstraCtl(std::wstring(L"busy ") + Letters[0] + L" on", &out), 1) << "no volume on that letter";
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

TEST_F(Engine, DamagedStateFailsCallsUntilReset) {
    // The first text is a short volume line with no end line; the second has a counter too large
    // for 64 bits.
    const char* damaged[] = {
        "ostra-state 1\nvolume 1 2\n",
        "ostra-state 1\ncounters 99999999999999999999999 0\nend\n", // too long for 64 bits
    };
    std::wstring state = StateFolder() + L"state.txt";
    for (const char* text : damaged) {
        // Writing the file directly bypasses the state lock, the way damage from outside would
        // arrive.
        WriteBytes(state, text);
        uint32_t count = 0;
        uint64_t* handles = nullptr;
        EXPECT_FALSE(OstraGetVolumes(&count, &handles)) << text;
        // Every engine call fails with 1392 (ERROR_FILE_CORRUPT), and ostractl list exits 1, until
        // a reset writes fresh state.
        EXPECT_EQ(OstraGetErrorCode(), 1392u) << text;
        std::string out;
        EXPECT_EQ(OstraCtl(L"list", &out), 1) << text;
        ASSERT_EQ(OstraCtl(L"reset", &out), 0) << text << out;
        EXPECT_TRUE(OstraGetVolumes(&count, &handles)) << text;
        EXPECT_EQ(count, 0u) << text;
    }
}
