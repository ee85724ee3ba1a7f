// Volume objects against the stand-in engine: real volumes, real image
// files, real notifications, and failures brought about with ostractl.
#include <gtest/gtest.h>

#include <windows.h>

#include "engine/Common.h"
#include "engine/EngineApi.h"
#include "engine/VirtualVolume.h"
#include "support/TestSupport.h"

namespace {

// Only the count is used. The handle array is released by the TEngineBuffer when this returns.
uint32_t OpenVolumeCount() {
    uint32_t count = 0;
    TEngineBuffer<uint64_t> handles;
    EXPECT_TRUE(Engine().OstraGetVolumes(&count, handles.Put()));
    return count;
}

// SetUp puts the real table back, in case another test left a replacement installed. It also
// resets the engine, and TearDown resets it again.
class EngineStandInTest : public testing::Test {
protected:
    void SetUp() override {
        SetEngineApi(nullptr);
        ASSERT_EQ(OstraCtl(L"reset"), 0);
    }
    void TearDown() override { OstraCtl(L"reset"); }

    TTempDir FDir;
};

TEST_F(EngineStandInTest, MemoryVolumeLifeCycle) {
    TMemoryVolume volume;
    volume.SetLetter(L'R');
    volume.SetSize(64ull << 20);
    volume.CreateMemoryVolume(3, 0, "RAMDISK");
    ASSERT_NE(volume.Handle(), 0u);
    EXPECT_EQ(OpenVolumeCount(), 1u);
    EXPECT_TRUE(Engine().OstraIsLetterUsed(L'R'));
    EXPECT_TRUE(Engine().OstraIsMemoryVolume(L'R'));

    OSTRA_VOLUME_INFORMATION info{};
    ASSERT_TRUE(Engine().OstraQueryVolumeInformation(volume.Handle(), &info));
    EXPECT_EQ(info.VolumeSize, 64ull << 20);
    EXPECT_EQ(info.Letter, L'R');

    volume.SetAutoSaveOnShutdown(true);
    EXPECT_TRUE(volume.AutoSaveOnShutdown());
    volume.SetAutoSaveOnShutdown(false);
    EXPECT_FALSE(volume.AutoSaveOnShutdown());

    // Another object adopts the same volume by its letter.
    TMemoryVolume adopted;
    // Looking up an existing letter adopts the volume's handle and makes no second volume.
    adopted.GetVolumeInfo(L'R');
    EXPECT_EQ(adopted.Handle(), volume.Handle());

    // Passing true as the first argument forces the unmount. Afterwards the handle is 0, no
    // volumes are open and the letter is free.
    volume.Unmount(true, true);
    EXPECT_EQ(volume.Handle(), 0u);
    EXPECT_EQ(OpenVolumeCount(), 0u);
    EXPECT_FALSE(Engine().OstraIsLetterUsed(L'R'));
}

// Each bad letter must be rejected before a second volume exists, so the open count stays at 1
// every time.
TEST_F(EngineStandInTest, LetterProblemsStopBeforeAVolumeIsMade) {
    TMemoryVolume first;
    first.SetLetter(L'R');
    first.SetSize(16ull << 20);
    first.CreateMemoryVolume(1, 0, nullptr);

    struct TCase {
        wchar_t Letter;
        std::wstring Error;
    };
    // C: is one of the system's own drives.
    const TCase cases[] = {
        {L'1', L"Incorrect letter character"},
        {L'R', L"Letter R is already in use"},
        {L'C', L"Letter C is already in use"},
    };
    for (const TCase& c : cases) {
        TMemoryVolume second;
        second.SetLetter(c.Letter);
        second.SetSize(16ull << 20);
        // ErrorOf runs the call and returns the EVolumeError message, and only its first line is
        // compared.
        EXPECT_EQ(FirstLine(ErrorOf<EVolumeError>([&] { second.CreateMemoryVolume(1, 0, nullptr); })),
                  c.Error)
            << "letter " << static_cast<char>(c.Letter);
        EXPECT_EQ(OpenVolumeCount(), 1u);
    }
    first.Unmount(true, false);
}

TEST_F(EngineStandInTest, ImageCreatedMountedSavedAndCopied) {
    const std::wstring image = FDir.Path() + L"disk.img";
    TImageCreator creator;
    creator.SetFileName(image);
    creator.SetImageSize(32ull << 20);
    creator.SetFileSystem(3);
    creator.SetVolumeLabel(L"IMAGE");
    creator.CreateImage();
    // GE, because the file may be larger than the 32 MB of volume space.
    EXPECT_GE(FileSizeByName(image), 32ull << 20);
    EXPECT_EQ(OpenVolumeCount(), 0u);

    // Refused without permission to overwrite.
    EXPECT_EQ(FirstLine(ErrorOf<EVolumeError>([&] { creator.CreateImage(); })),
              L"Creation of image file failed");

    TDiskVolume disk;
    disk.SetLetter(L'S');
    disk.SetImageFile(image);
    disk.MountDiskVolume();
    EXPECT_EQ(disk.GetMountedImageFileName(), image);
    disk.Unmount(false, false);

    TMemoryVolume memory;
    memory.SetLetter(L'T');
    memory.SetImageFile(image);
    memory.SetSize(1); // ignored: the image decides
    memory.CreateMemoryVolume(0, 0, nullptr);
    OSTRA_VOLUME_INFORMATION info{};
    ASSERT_TRUE(Engine().OstraQueryVolumeInformation(memory.Handle(), &info));
    EXPECT_EQ(info.VolumeSize, 32ull << 20);
    memory.SetAutoFlushTimeSec(60);
    EXPECT_EQ(memory.AutoFlushTimeSec(), 60);
    memory.Save();
    const std::wstring copy = FDir.Path() + L"copy.img";
    memory.SaveTo(copy);
    EXPECT_GT(FileSizeByName(copy), 0u);
    memory.Unmount(true, false);
}

// The first case uses a password-protected image with the wrong password. The second uses 64 KB of
// 'x', which is no image at all.
TEST_F(EngineStandInTest, ImageProblemsAreReportedThroughTheImageStatus) {
    const std::wstring good = FDir.Path() + L"locked.img";
    TImageCreator creator;
    creator.SetFileName(good);
    creator.SetImageSize(16ull << 20);
    creator.SetPassword(L"secret");
    creator.CreateImage();
    const std::wstring garbage = FDir.Path() + L"garbage.img";
    WriteTextFile(garbage, std::string(64 * 1024, 'x'));

    struct TCase {
        std::wstring Image, Password, ImageStatus;
    };
    const TCase cases[] = {
        {good, L"wrong", L"Key or password is invalid"},
        {garbage, L"", L"Image signature is invalid"},
    };
    for (const TCase& c : cases) {
        TDiskVolume disk;
        disk.SetLetter(L'S');
        disk.SetImageFile(c.Image);
        disk.SetPassword(c.Password);
        const std::wstring line = FirstLine(ErrorOf<EVolumeError>([&] { disk.MountDiskVolume(); }));
        // Calling rfind with position 0 only searches at the start, so a result of 0 means the
        // line starts with the prefix.
        EXPECT_EQ(line.rfind(L"Operation failed with status code = ", 0), 0u) << Narrow(line);
        const std::wstring tail = L" and image status code = " + c.ImageStatus;
        // The size check comes first, because a shorter line would make the subtracted position
        // wrap and compare would throw.
        EXPECT_TRUE(line.size() > tail.size() &&
                    line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
            << Narrow(line);
        EXPECT_EQ(OpenVolumeCount(), 0u);
    }
}

TEST_F(EngineStandInTest, ForcedFailuresCarryTheEngineErrorCode) {
    ASSERT_EQ(OstraCtl(L"fail OstraCreateMemoryVolumeEx 8"), 0);
    TMemoryVolume volume;
    volume.SetLetter(L'R');
    volume.SetSize(16ull << 20);
    // The error has two lines: the operation message, then the engine code followed by the
    // system's text for it.
    EXPECT_EQ(Lines(ErrorOf<EVolumeError>([&] { volume.CreateMemoryVolume(1, 0, nullptr); })),
              (std::vector<std::wstring>{L"Memory volume creation failed", L"8 " + SystemErrorText(8)}));
    // Only the next call was made to fail.
    volume.CreateMemoryVolume(1, 0, nullptr);

    // A volume with open files refuses a plain unmount but not a forced one.
    ASSERT_EQ(OstraCtl(L"busy R on"), 0);
    // The failed plain unmount leaves the volume mounted, and the forced one then removes it.
    EXPECT_EQ(FirstLine(ErrorOf<EVolumeError>([&] { volume.Unmount(false, false); })),
              L"Unmounting volume failed");
    EXPECT_EQ(OpenVolumeCount(), 1u);
    volume.Unmount(true, false);
    EXPECT_EQ(OpenVolumeCount(), 0u);
}

// ostractl can fix the free memory figure the engine reports. "auto" brings back a figure that is
// only checked to be nonzero.
TEST_F(EngineStandInTest, FreeMemoryFigure) {
    ASSERT_EQ(OstraCtl(L"memory 1073741824"), 0);
    EXPECT_EQ(GetFreeEngineMemory(), 1ull << 30);
    ASSERT_EQ(OstraCtl(L"memory auto"), 0);
    EXPECT_GT(GetFreeEngineMemory(), 0u);
}

// Waits for one engine notification posted to Window, without dispatching
// anything else that belongs to it.
bool WaitForNotification(HWND Window, UINT Message, MSG& Got) {
    // Polls every 10 ms, up to 1000 times, which is about 10 s. Filtering by window and message
    // leaves every other message queued.
    for (int i = 0; i < 1000; ++i) {
        if (PeekMessageW(&Got, Window, Message, Message, PM_REMOVE))
            return true;
        Sleep(10);
    }
    return false;
}

// The 64-bit volume handle is split across the message, with the low 32 bits in wParam and the
// high 32 bits in lParam. For example, handle 0x100000020 arrives as wParam 0x20 and lParam 1.
TEST_F(EngineStandInTest, NotificationsReachTheWindowWithTheWholeHandle) {
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    // This ties the engine's notifications to this window, so the eject and removal messages are
    // posted to it.
    ASSERT_TRUE(InitializeEngine(window));

    TMemoryVolume volume;
    volume.SetLetter(L'R');
    volume.SetSize(16ull << 20);
    volume.SetRemovable(true);
    volume.CreateMemoryVolume(1, 0, nullptr);
    const uint64_t handle = volume.Handle();

    // An eject asked for by another process.
    ASSERT_EQ(OstraCtl(L"eject R"), 0);
    MSG msg;
    ASSERT_TRUE(WaitForNotification(window, WM_EJECT_REQUEST, msg));
    EXPECT_EQ(static_cast<uint64_t>(msg.wParam), handle & 0xFFFFFFFFu);
    EXPECT_EQ(static_cast<uint64_t>(msg.lParam), handle >> 32);

    volume.Unmount(true, false);
    ASSERT_TRUE(WaitForNotification(window, WM_VOLUME_REMOVED, msg));
    // Casting wParam to uint32_t keeps only its low half before it is ORed with the shifted
    // lParam.
    EXPECT_EQ((static_cast<uint64_t>(msg.lParam) << 32) | static_cast<uint32_t>(msg.wParam), handle);
    DestroyWindow(window);
}

} // namespace
