// Volume objects against the scripted engine: what reaches the engine, in
// which order, and what each failure says.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <thread>

#include "engine/VirtualVolume.h"
#include "support/ScriptedEngine.h"

namespace {

using TCalls = std::vector<std::wstring>;

// An empty subclass that gives these tests their own suite name over the scripted-engine fixture,
// which exposes it as Engine.
class VirtualVolumeTest : public TScriptedEngineTest {};

// Each action runs on a volume that has a letter and an image file but was never mounted; none may
// throw or reach the engine, and the flush time stays 0.
TEST_F(VirtualVolumeTest, OperationsOnAnUnmountedVolumeReachNoEngine) {
    struct TCase {
        const char* Name;
        std::function<void(TMemoryVolume&)> Action;
    };
    const TCase cases[] = {
        {"Unmount", [](TMemoryVolume& v) { v.Unmount(true, true); }},
        {"Save", [](TMemoryVolume& v) { v.Save(); }},
        {"SaveTo own image", [](TMemoryVolume& v) { v.SaveTo(L""); }},
        {"SaveTo a file", [](TMemoryVolume& v) { v.SaveTo(L"C:\\copy.img"); }},
        {"AutoFlushTimeSec", [](TMemoryVolume& v) { v.SetAutoFlushTimeSec(60); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Clearing in every case keeps each case's check independent of the one before.
        Engine.ClearCalls();
        TMemoryVolume volume;
        volume.SetLetter(L'R');
        volume.SetImageFile(L"C:\\r.img");
        EXPECT_NO_THROW(c.Action(volume));
        EXPECT_EQ(Engine.Calls(), TCalls{});
        EXPECT_EQ(volume.AutoFlushTimeSec(), 0);
    }
}

TEST_F(VirtualVolumeTest, AutoFlushNeedsAnImageFileAndKeepsItsValueOnFailure) {
    TMemoryVolume noImage;
    noImage.SetLetter(L'R');
    // No image file is set, so setting a flush time is expected to do nothing.
    noImage.CreateMemoryVolume(3, 0, nullptr);
    Engine.ClearCalls();
    noImage.SetAutoFlushTimeSec(60);
    EXPECT_EQ(Engine.Calls(), TCalls{});
    EXPECT_EQ(noImage.AutoFlushTimeSec(), 0);

    TMemoryVolume withImage;
    withImage.SetLetter(L'S');
    withImage.SetImageFile(L"C:\\s.img");
    withImage.CreateMemoryVolume(0, 0, nullptr);
    Engine.ClearCalls();
    withImage.SetAutoFlushTimeSec(60);
    // The handle is 0x102 because this is the second volume made in the test; the expected log
    // writes 60 as 0x3C and mode 3 in decimal.
    EXPECT_EQ(Engine.Calls(), TCalls{L"OstraSetFlushState(0x102,0x3C,3)"});
    EXPECT_EQ(withImage.AutoFlushTimeSec(), 60);

    // After a refused call the earlier 60 stays, so the stored value changes only once the engine
    // accepts it.
    Engine.Fail(L"OstraSetFlushState", ERROR_ACCESS_DENIED);
    EXPECT_EQ(VolumeError([&] { withImage.SetAutoFlushTimeSec(0); }), L"Setting image flush state failed");
    EXPECT_EQ(withImage.AutoFlushTimeSec(), 60);
}

// A non-letter character fails before the engine is asked anything; a taken letter fails after one
// OstraIsLetterUsed query. Both memory and disk volumes behave this way.
TEST_F(VirtualVolumeTest, BadOrTakenLetterFailsBeforeAnyVolumeIsMade) {
    struct TCase {
        wchar_t Letter;
        bool Used;
        const wchar_t* Error;
        TCalls Calls;
    };
    const TCase cases[] = {
        {L'1', false, L"Incorrect letter character", {}},
        {L':', false, L"Incorrect letter character", {}},
        {L'\0', false, L"Incorrect letter character", {}},
        {L'R', true, L"Letter R is already in use", {L"OstraIsLetterUsed(R)"}},
    };
    for (const TCase& c : cases) {
        // The letter is printed as an int because '\0' would show nothing in the trace.
        SCOPED_TRACE(testing::Message() << "letter " << static_cast<int>(c.Letter));
        Engine.UsedLetters.clear();
        if (c.Used)
            Engine.UsedLetters.insert(c.Letter);

        Engine.ClearCalls();
        TMemoryVolume memory;
        memory.SetLetter(c.Letter);
        EXPECT_EQ(VolumeError([&] { memory.CreateMemoryVolume(3, 0, "RAMDISK"); }), c.Error);
        EXPECT_EQ(Engine.Calls(), c.Calls);

        Engine.ClearCalls();
        TDiskVolume disk;
        disk.SetLetter(c.Letter);
        disk.SetImageFile(L"C:\\disk.img");
        EXPECT_EQ(VolumeError([&] { disk.MountDiskVolume(); }), c.Error);
        EXPECT_EQ(Engine.Calls(), c.Calls);
    }
}

// Mounting succeeds only when both the status and the image result are 0. Otherwise the message
// shows the status padded to eight hex columns and the image result as text, or as padded hex when
// no text exists: 12 shows as seven blanks and C.
TEST_F(VirtualVolumeTest, MountStatusDecidesSuccess) {
    struct TCase {
        uint32_t Status;
        uint32_t ImageResult;
        const wchar_t* Error; // null: success
    };
    const TCase cases[] = {
        {0, 0, nullptr},
        {0, 5,
         L"Operation failed with status code =        0 and image status code = Key or password is invalid"},
        {0, 12, L"Operation failed with status code =        0 and image status code =        C"},
        {0xC000009A, 0,
         L"Operation failed with status code = C000009A and image status code = Image load succeeded"},
        {0x1F, 10, L"Operation failed with status code =       1F and image status code = Unknown reason"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Status << "/" << c.ImageResult);
        // Reset between cases, so each mount starts from a fresh engine.
        Engine.Reset();
        Engine.MountStatus = c.Status;
        Engine.OpenImageResult = c.ImageResult;
        TDiskVolume volume;
        volume.SetLetter(L'R');
        volume.SetImageFile(L"C:\\disk.img");
        if (!c.Error) {
            EXPECT_NO_THROW(volume.MountDiskVolume());
            EXPECT_EQ(Engine.CallsOf(L"OstraCreateLink"), TCalls{L"OstraCreateLink(0x101,1,R,0)"});
            continue;
        }
        EXPECT_EQ(VolumeError([&] { volume.MountDiskVolume(); }), c.Error);
        EXPECT_EQ(Engine.CallsOf(L"OstraCreateLink"), TCalls{});
        // Not mounted: nothing to unmount although the engine named a handle.
        Engine.ClearCalls();
        volume.Unmount(true, false);
        EXPECT_EQ(Engine.Calls(), TCalls{});
    }
}

// 11 is the first code checked that has no text, so it falls back to eight-column hex, the same as
// 0xFFFFFFFF.
TEST(ImageStatusTextTest, KnownCodesHaveTextsOthersShowAsPaddedHex) {
    EXPECT_EQ(ImageStatusText(0), L"Image load succeeded");
    EXPECT_EQ(ImageStatusText(1), L"Image signature is invalid");
    EXPECT_EQ(ImageStatusText(10), L"Unknown reason");
    EXPECT_EQ(ImageStatusText(11), L"       B");
    EXPECT_EQ(ImageStatusText(0xFFFFFFFF), L"FFFFFFFF");
}

// The four plain flags together give 0x17. Hard-disk emulation gives 0x30280 with an image and
// adds 0x80000 without one (0xB0280). The NUMA bit 0x100 appears only when the version check
// reports Windows 8.
TEST_F(VirtualVolumeTest, PropertyBits) {
    struct TCase {
        const char* Name;
        bool ReadOnly, Removable, NoSecurity, NoImageLock, HDD, SpecNuma, Image, Windows8;
        uint32_t Expected;
    };
    const TCase cases[] = {
        {"nothing", false, false, false, false, false, false, false, true, 0x0},
        {"plain flags", true, true, true, true, false, false, false, true, 0x17},
        {"hard disk with image", false, false, false, false, true, false, true, true, 0x30280},
        {"hard disk without image", false, false, false, false, true, false, false, true, 0xB0280},
        {"NUMA on Windows 8", false, false, false, false, false, true, false, true, 0x100},
        {"NUMA on Windows 7", false, false, false, false, false, true, false, false, 0x0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The version check changes before BuildProperties reads it.
        Engine.PretendWindows8(c.Windows8);
        TMemoryVolume volume;
        volume.SetReadOnly(c.ReadOnly);
        volume.SetRemovable(c.Removable);
        volume.SetNoSecurity(c.NoSecurity);
        volume.SetNoImageLock(c.NoImageLock);
        volume.SetHDDEmulation(c.HDD);
        volume.SetSpecNuma(c.SpecNuma);
        if (c.Image)
            volume.SetImageFile(L"C:\\r.img");
        EXPECT_EQ(volume.BuildProperties(), c.Expected);
    }
}

// Worked props: 0xB0280 for hard disk without an image, plus 0x100 for NUMA, plus 0x8 gives
// 0xB0388. On Windows 7 both the 0x100 bit and node 3 drop out (0xB0288 with node 0).
TEST_F(VirtualVolumeTest, EngineArgumentsOfTheMountOperations) {
    struct TCase {
        const char* Name;
        bool Image, Windows8, LocalLink;
        TCalls Expected;
    };
    // Size 64 MB, NTFS, compression flag, label, NUMA node 3 bound, hard-disk emulation.
    const TCase cases[] = {
        {"memory volume",
         false,
         true,
         false,
         {L"OstraIsLetterUsed(R)",
          L"OstraCreateMemoryVolumeEx(1,0x4000000,null,\"\",0xB0388,3,3,1,'RAMDISK')",
          L"OstraCreateLink(0x101,1,R,0)"}},
        {"memory volume on Windows 7, session link",
         false,
         false,
         true,
         {L"OstraIsLetterUsed(R)",
          L"OstraCreateMemoryVolumeEx(1,0x4000000,null,\"\",0xB0288,0,3,1,'RAMDISK')",
          L"OstraCreateLink(0x101,1,R,1)"}},
        // The image decides size, file system and label.
        {"memory volume from an image",
         true,
         true,
         false,
         {L"OstraIsLetterUsed(R)", L"OstraCreateMemoryVolumeEx(1,0,\"C:\\r.img\",\"\",0x30388,3,0,0,null)",
          L"OstraCreateLink(0x101,1,R,0)"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine.PretendWindows8(c.Windows8);
        Engine.Reset();
        TMemoryVolume volume;
        volume.SetLetter(L'R');
        // 64 << 20 is 67108864, which the log shows as 0x4000000.
        volume.SetSize(64ull << 20);
        volume.SetHDDEmulation(true);
        volume.SetNumaNode(3);
        volume.SetSpecNuma(true);
        volume.SetLocalLink(c.LocalLink);
        if (c.Image)
            volume.SetImageFile(L"C:\\r.img");
        // The expected lines read these arguments as file system 3, flag 1 and label RAMDISK. When
        // an image is set they become 0, 0 and null, and the size is 0.
        volume.CreateMemoryVolume(3, 1, "RAMDISK");
        EXPECT_EQ(Engine.Calls(), c.Expected);
        // Each case is the first volume after Reset, so the handle is 0x101 every time.
        EXPECT_EQ(volume.Handle(), 0x101u);
    }

    // An image mounted as a disk never carries the memory-volume bit.
    Engine.Reset();
    TDiskVolume disk;
    disk.SetLetter(L'S');
    disk.SetImageFile(L"C:\\d.img");
    disk.SetHDDEmulation(true);
    disk.SetPassword(L"pw");
    // The disk mount's 0x30280 lacks the 0x8 bit seen in the memory-volume properties, and the
    // password passes through as "pw".
    disk.MountDiskVolume();
    EXPECT_EQ(Engine.Calls(),
              (TCalls{L"OstraIsLetterUsed(S)", L"OstraMountImage(\"C:\\d.img\",\"pw\",0x30280)",
                      L"OstraCreateLink(0x101,1,S,0)"}));
}

// A failed link makes the disk mount unmount its image with force and wipe both 0 and leaves its
// handle at 0. A memory volume keeps its handle for a later unmount.
TEST_F(VirtualVolumeTest, FailedLinkUndoesAnImageMountButNotAMemoryVolume) {
    Engine.Fail(L"OstraCreateLink", ERROR_ACCESS_DENIED);

    TDiskVolume disk;
    disk.SetLetter(L'R');
    disk.SetImageFile(L"C:\\d.img");
    EXPECT_EQ(VolumeError([&] { disk.MountDiskVolume(); }), L"Link creation failed");
    EXPECT_EQ(Engine.CallsOf(L"OstraUnmountEx"), TCalls{L"OstraUnmountEx(0x101,0,0)"});
    EXPECT_EQ(disk.Handle(), 0u);

    // When the undo fails too, its own error is the one that passes on.
    Engine.ClearCalls();
    Engine.Fail(L"OstraUnmountEx", ERROR_ACCESS_DENIED);
    TDiskVolume stuck;
    stuck.SetLetter(L'R');
    stuck.SetImageFile(L"C:\\d.img");
    EXPECT_EQ(VolumeError([&] { stuck.MountDiskVolume(); }), L"Unmounting volume failed");
    // Unmounting works again here, so the memory volume below can be removed.
    Engine.StopFailing(L"OstraUnmountEx");

    // The memory volume stays in the engine and stays mounted here, so it can be unmounted.
    Engine.ClearCalls();
    TMemoryVolume memory;
    memory.SetLetter(L'R');
    EXPECT_EQ(VolumeError([&] { memory.CreateMemoryVolume(0, 0, nullptr); }), L"Link creation failed");
    EXPECT_EQ(Engine.CallsOf(L"OstraUnmountEx"), TCalls{});
    memory.Unmount(false, false);
    // 0x103 because two disk mounts came before this volume in the test.
    EXPECT_EQ(Engine.CallsOf(L"OstraUnmountEx"), TCalls{L"OstraUnmountEx(0x103,0,0)"});
}

// A refused unmount keeps the handle. The accepted retry clears it, and a third call on the
// cleared volume reaches no engine.
TEST_F(VirtualVolumeTest, UnmountClearsTheVolumeOnlyWhenTheEngineAgrees) {
    TMemoryVolume volume;
    volume.SetLetter(L'R');
    volume.CreateMemoryVolume(3, 0, nullptr);

    Engine.ClearCalls();
    Engine.Fail(L"OstraUnmountEx", ERROR_ACCESS_DENIED);
    EXPECT_EQ(VolumeError([&] { volume.Unmount(false, true); }), L"Unmounting volume failed");
    EXPECT_EQ(volume.Handle(), 0x101u);

    Engine.StopFailing(L"OstraUnmountEx");
    volume.Unmount(true, true);
    // Arguments follow the order handle, Force, Wipe: the refused call asked for wipe without
    // force, and the retry asked for both.
    EXPECT_EQ(Engine.Calls(), (TCalls{L"OstraUnmountEx(0x101,0,1)", L"OstraUnmountEx(0x101,1,1)"}));
    EXPECT_EQ(volume.Handle(), 0u);

    Engine.ClearCalls();
    volume.Unmount(true, true);
    EXPECT_EQ(Engine.Calls(), TCalls{});
}

// GetVolumeInfo takes the handle of the volume on R but keeps the letter Q set before it. Save
// then passes mode 3, SaveTo passes mode 1 with the path, and Unmount uses the same handle.
TEST_F(VirtualVolumeTest, AdoptedVolumeIsSavedAndUnmountedThroughItsHandle) {
    TMemoryVolume volume;
    volume.SetLetter(L'Q');
    volume.GetVolumeInfo(L'R');
    EXPECT_EQ(volume.Handle(), TScriptedEngine::HandleOfLetter(L'R'));
    EXPECT_EQ(volume.Letter(), L'Q');

    volume.Save();
    volume.SaveTo(L"C:\\copy.img");
    volume.Unmount(false, false);
    EXPECT_EQ(Engine.Calls(),
              (TCalls{L"OstraFindVolumeByLetter(R)", L"OstraSaveImage(0x9052,3)",
                      L"OstraSaveImageEx(0x9052,1,\"C:\\copy.img\")", L"OstraUnmountEx(0x9052,0,0)"}));

    // A failed lookup leaves no handle, so a later Unmount is silent.
    Engine.Fail(L"OstraFindVolumeByLetter", ERROR_ACCESS_DENIED);
    TMemoryVolume missing;
    EXPECT_EQ(VolumeError([&] { missing.GetVolumeInfo(L'X'); }), L"Error reading volume info by letter");
    Engine.ClearCalls();
    missing.Unmount(false, false);
    EXPECT_EQ(Engine.Calls(), TCalls{});
}

// Every path buffer the engine hands out must be freed once, even when it is empty and the call
// then fails. A null path is not freed, so the count stays at 2.
TEST_F(VirtualVolumeTest, MountedImageFileNameReleasesTheEngineBuffer) {
    TMemoryVolume volume;
    EXPECT_EQ(VolumeError([&] { volume.GetMountedImageFileName(); }),
              L"Volume is not mounted to query attached image file name");
    EXPECT_EQ(Engine.Calls(), TCalls{});

    volume.GetVolumeInfo(L'R');
    Engine.ImagePath = L"C:\\images\\r.img";
    EXPECT_EQ(volume.GetMountedImageFileName(), L"C:\\images\\r.img");
    EXPECT_EQ(Engine.FreeCount(), 1);
    EXPECT_EQ(Engine.Outstanding(), 0u);

    Engine.ImagePath = L"";
    EXPECT_EQ(VolumeError([&] { volume.GetMountedImageFileName(); }),
              L"No image file attached to the volume");
    EXPECT_EQ(Engine.FreeCount(), 2);
    EXPECT_EQ(Engine.Outstanding(), 0u);

    Engine.ImagePath = std::nullopt;
    EXPECT_EQ(VolumeError([&] { volume.GetMountedImageFileName(); }),
              L"No image file attached to the volume");
    EXPECT_EQ(Engine.FreeCount(), 2);
}

// Only bit 0 of the queried properties decides: 0x3 has it and 0x2 does not. A failing query reads
// as false instead of throwing, even though 0x1 would have given true.
TEST_F(VirtualVolumeTest, SaveOnShutdownIsBitZeroOfTheEngineProperties) {
    TMemoryVolume volume;
    volume.GetVolumeInfo(L'R');
    TScriptedVolume& queried = Engine.Volumes[TScriptedEngine::HandleOfLetter(L'R')];
    queried.Properties = 0x3;
    EXPECT_TRUE(volume.AutoSaveOnShutdown());
    queried.Properties = 0x2;
    EXPECT_FALSE(volume.AutoSaveOnShutdown());
    queried.Properties = 0x1;
    Engine.Fail(L"OstraQueryVolumeInformation", ERROR_ACCESS_DENIED);
    EXPECT_FALSE(volume.AutoSaveOnShutdown());

    Engine.ClearCalls();
    volume.SetAutoSaveOnShutdown(true);
    volume.SetAutoSaveOnShutdown(false);
    // Turning the setting on passes bit 0 as the set mask; turning it off passes it as the clear
    // mask.
    EXPECT_EQ(Engine.Calls(), (TCalls{L"OstraSetProperties(0x9052,1,0)", L"OstraSetProperties(0x9052,0,1)"}));
}

// The two calls share every field except hard-disk emulation and overwrite, which change the type
// from 1 to 2 and overwrite from 0 to 1. 32 << 20 logs as 0x2000000.
TEST_F(VirtualVolumeTest, ImageCreatorPassesItsFieldsInOrder) {
    TImageCreator creator;
    creator.SetFileName(L"C:\\new.img");
    creator.SetImageSize(32ull << 20);
    creator.SetFileSystem(2);
    creator.SetVolumeLabel(L"RAMDISK");
    creator.CreateImage();
    creator.SetHDDEmulation(true);
    creator.SetOverwrite(true);
    creator.CreateImage();
    EXPECT_EQ(Engine.Calls(),
              (TCalls{L"OstraCreateImage(\"C:\\new.img\",0,1,0x2000000,\"\",1,2,'RAMDISK')",
                      L"OstraCreateImage(\"C:\\new.img\",1,2,0x2000000,\"\",1,2,'RAMDISK')"}));
}

// Each message is two lines: the operation's text, then the engine error code in decimal, a blank
// and the system text for that code.
TEST_F(VirtualVolumeTest, EveryErrorEndsWithTheEngineErrorLine) {
    struct TCase {
        const wchar_t* Failing; // operation made to fail; null: none
        const wchar_t* Text;
        std::function<void()> Action;
    };
    auto mountedWithImage = [] {
        auto v = std::make_shared<TMemoryVolume>();
        v->SetLetter(L'R');
        v->SetImageFile(L"C:\\r.img");
        v->CreateMemoryVolume(0, 0, nullptr);
        return v;
    };
    auto disk = [] {
        auto v = std::make_shared<TDiskVolume>();
        v->SetLetter(L'R');
        v->SetImageFile(L"C:\\r.img");
        return v;
    };
    const TCase cases[] = {
        {L"OstraCreateImage", L"Creation of image file failed", [] { TImageCreator().CreateImage(); }},
        {nullptr, L"Incorrect letter character", [] { TMemoryVolume().CreateMemoryVolume(0, 0, nullptr); }},
        {L"OstraCreateLink", L"Link creation failed", [&] { disk()->MountDiskVolume(); }},
        {nullptr, L"Volume is not mounted to query attached image file name",
         [] { TMemoryVolume().GetMountedImageFileName(); }},
        {L"OstraGetImageFilePath", L"Getting mounted image file name failed",
         [&] { mountedWithImage()->GetMountedImageFileName(); }},
        {nullptr, L"No image file attached to the volume",
         [&] { mountedWithImage()->GetMountedImageFileName(); }},
        {L"OstraUnmountEx", L"Unmounting volume failed", [&] { mountedWithImage()->Unmount(true, false); }},
        {L"OstraCreateMemoryVolumeEx", L"Memory volume creation failed", [&] { mountedWithImage(); }},
        {L"OstraFindVolumeByLetter", L"Error reading volume info by letter",
         [] { TMemoryVolume().GetVolumeInfo(L'R'); }},
        {L"OstraSaveImage", L"Saving image failed", [&] { mountedWithImage()->Save(); }},
        {L"OstraSaveImageEx", L"Saving image to C:\\b.img failed",
         [&] { mountedWithImage()->SaveTo(L"C:\\b.img"); }},
        {L"OstraSetFlushState", L"Setting image flush state failed",
         [&] { mountedWithImage()->SetAutoFlushTimeSec(5); }},
        {L"OstraSetProperties", L"Setting volume properties failed",
         [] { TMemoryVolume().SetAutoSaveOnShutdown(true); }},
        {L"OstraMountImage", L"Disk image mounting failed", [&] { disk()->MountDiskVolume(); }},
    };
    // Cases with no failing operation still carry this code, so their second line matches too.
    Engine.SetErrorCode(ERROR_ACCESS_DENIED);
    const std::wstring engineLine = L"5 " + SystemErrorText(ERROR_ACCESS_DENIED);
    // Guards against an empty system text, which would leave the expected line as just "5 ".
    ASSERT_GT(engineLine.size(), 2u);
    for (const TCase& c : cases) {
        SCOPED_TRACE(Narrow(c.Text));
        // Failures marked by the previous case are cleared, so only this case's operation fails.
        Engine.StopFailing();
        if (c.Failing)
            Engine.Fail(c.Failing, ERROR_ACCESS_DENIED);
        EXPECT_EQ(Lines(ErrorOf<EVolumeError>(c.Action)), (std::vector<std::wstring>{c.Text, engineLine}));
    }

    // Also an error no engine call caused, and a code of the full 32-bit range.
    Engine.SetErrorCode(0xE0000001);
    // 0xE0000001 is 3758096385 in decimal, so the code must print as unsigned rather than as a
    // negative int.
    EXPECT_EQ(Lines(EVolumeError::Create(L"x").Message()).at(1).substr(0, 11), L"3758096385 ");
    EXPECT_EQ(Lines(EVolumeError::CreateFmt(L"Letter %s is already in use", {L'Z'}).Message()).at(0),
              L"Letter Z is already in use");
}

// A hidden window that collects the engine's notification messages.
class TNotificationWindow {
public:
    // STATIC is a predefined window class, so nothing needs registering; with style 0 the window
    // is never shown.
    TNotificationWindow() {
        FWindow = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    }
    ~TNotificationWindow() { DestroyWindow(FWindow); }
    HWND Get() const { return FWindow; }
    // Takes the notifications already posted, as "message:wParam:lParam".
    std::vector<std::wstring> Take() {
        std::vector<std::wstring> out;
        MSG msg;
        // Filtering on the range from WM_EJECT_REQUEST to WM_BOOT_VOLUMES_CHANGED takes only the
        // engine notifications and leaves other messages queued.
        while (PeekMessageW(&msg, FWindow, WM_EJECT_REQUEST, WM_BOOT_VOLUMES_CHANGED, PM_REMOVE)) {
            wchar_t text[64];
            swprintf(text, 64, L"%u:%llX:%llX", msg.message, static_cast<unsigned long long>(msg.wParam),
                     static_cast<unsigned long long>(msg.lParam));
            out.push_back(text);
        }
        return out;
    }

private:
    HWND FWindow;
};

// The callback posts the 64-bit handle as two 32-bit halves, low half in wParam and high half in
// lParam. Only three of the six events on the first handle post a message, and event 5 with handle
// 0x12 posts 4025 with a zero high half.
TEST_F(VirtualVolumeTest, CallbackPostsTheHandleSplitInTwoZeroExtendedHalves) {
    TNotificationWindow main;
    TNotificationWindow other;
    ASSERT_TRUE(main.Get() && other.Get());
    ASSERT_TRUE(InitializeEngine(main.Get()));
    ASSERT_EQ(Engine.Callback(), &EngineEventCallback);
    // A failed start changes nothing: notifications still go to the first window.
    Engine.Fail(L"OstraInitialize", ERROR_ACCESS_DENIED);
    EXPECT_FALSE(InitializeEngine(other.Get()));

    // The engine calls from a thread of its own.
    std::thread engine([] {
        // Both halves have their top bit set, so sign extension would show up as extra F digits in
        // the expected text.
        const uint64_t handle = 0x80000001FFFFFFFEull;
        for (uint32_t event : {1u, 2u, 3u, 4u, 5u, 0u})
            EngineEventCallback(handle, event);
        EngineEventCallback(0x12, 5);
    });
    // The join comes before Take, so every posted message is already queued for the windows, which
    // this thread owns.
    engine.join();
    EXPECT_EQ(main.Take(), (std::vector<std::wstring>{L"4024:FFFFFFFE:80000001", L"4026:FFFFFFFE:80000001",
                                                      L"4025:FFFFFFFE:80000001", L"4025:12:0"}));
    // The second window gets nothing, because the failed start did not redirect notifications.
    EXPECT_EQ(other.Take(), std::vector<std::wstring>{});
}

} // namespace
