/*
 * Drives TLogonVolume, TBootVolume and TUserVolumeList against a scripted engine. That engine
 * records each call as text, can be told to fail a named call, and hands out 0x101 as the first
 * volume handle. The checks follow Mount from making the memory volume through the link, the
 * properties and the flush period. They then cover what is undone when a step fails, what
 * Dismount, Save and QueryMountedVolume ask of the engine, and how a boot record becomes a disk.
 * The last group covers how the root folder of a real drive Q: is prepared.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>

#include <memory>

#include "model/Volumes.h"
#include "support/ScriptedEngine.h"
#include "support/TestSupport.h"

namespace {

using Calls = std::vector<std::wstring>;

class UserVolumeTest : public TScriptedEngineTest {};

TEST_F(UserVolumeTest, LetterSetterFoldsAsciiLettersOnly) {
    TLogonVolume disk;
    disk.SetLetter(L'r');
    EXPECT_EQ(disk.Letter(), L'R');
    disk.SetLetter(L'1');
    EXPECT_EQ(disk.Letter(), L'1');
}

TEST_F(UserVolumeTest, MountHandsTheDiskToTheEngine) {
    TLogonVolume disk;
    disk.SetLetter(L'R');
    disk.SetSize(64 * 1048576ull);
    disk.SetFileSystem(fsFAT32);
    // The colon becomes an underscore and the FAT32 limit of 11 cuts the rest: My_Ram Disk is
    // exactly 11 characters.
    disk.SetVolumeLabel(L"My:Ram Disk 2024");
    disk.SetCompressed(true);
    disk.SetRemovable(true);
    disk.SetLocalLink(true);
    disk.SetSaveToImage(true);

    disk.Mount();

    EXPECT_TRUE(disk.Mounted());
    // 0x101 is the handle the scripted engine gives the first volume it makes; the link and
    // properties calls below must carry it.
    EXPECT_EQ(disk.VolumeHandle(), 0x101u);
    // NoSecurity (0x4) and the memory-volume bit (0x8) always; removable 0x2.
    EXPECT_EQ(Engine.CallsOf(L"OstraCreateMemoryVolumeEx"),
              Calls({L"OstraCreateMemoryVolumeEx(1,0x4000000,null,\"\",0xE,0,2,1,'My_Ram Disk')"}));
    EXPECT_EQ(Engine.CallsOf(L"OstraCreateLink"), Calls({L"OstraCreateLink(0x101,1,R,1)"}));
    // The two flags follow SaveToImage and HDDEmulation: here 1 and 0, and in the next test 0 and
    // 1.
    EXPECT_EQ(Engine.CallsOf(L"OstraSetProperties"), Calls({L"OstraSetProperties(0x101,1,0)"}));
}

TEST_F(UserVolumeTest, MountWithImageLeavesFormatToTheImage) {
    TLogonVolume disk;
    disk.SetLetter(L'R');
    disk.SetSize(64 * 1048576ull);
    disk.SetFileSystem(fsNTFS);
    disk.SetVolumeLabel(L"Label");
    disk.SetImageFile(L"C:\\images\\r.img");
    disk.SetHDDEmulation(true);
    disk.Mount();
    // With an image, the size argument goes as zero and the label as null; in the test above the
    // size was 0x4000000, which is 64 × 1048576.
    EXPECT_EQ(Engine.CallsOf(L"OstraCreateMemoryVolumeEx"),
              Calls({L"OstraCreateMemoryVolumeEx(1,0,\"C:\\images\\r.img\",\"\",0x3028C,0,0,0,null)"}));
    EXPECT_EQ(Engine.CallsOf(L"OstraSetProperties"), Calls({L"OstraSetProperties(0x101,0,1)"}));
}

struct TFlushCase {
    const char* Name;
    bool Enabled;
    uint32_t Minutes;
    bool WithImage;
    Calls Expected;
};

class MountAutoFlushTest : public TScriptedEngineTest, public testing::WithParamInterface<TFlushCase> {};

// Minutes reach the engine as seconds: 5 × 60 = 300 = 0x12C. Zero minutes and a disabled flush
// both send a zero period, and a disk with no image gets no flush call at all.
TEST_P(MountAutoFlushTest, SetsThePeriodInSeconds) {
    const TFlushCase& c = GetParam();
    TLogonVolume disk;
    disk.SetLetter(L'R');
    disk.SetSize(1048576);
    if (c.WithImage)
        disk.SetImageFile(L"C:\\r.img");
    disk.SetAutoFlushEnabled(c.Enabled);
    disk.SetAutoFlushTimeMin(c.Minutes);
    disk.Mount();
    EXPECT_EQ(Engine.CallsOf(L"OstraSetFlushState"), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MountAutoFlushTest,
    testing::Values(TFlushCase{"EnabledFiveMinutes", true, 5, true, {L"OstraSetFlushState(0x101,0x12C,3)"}},
                    TFlushCase{"EnabledZeroMinutesIsOff", true, 0, true, {L"OstraSetFlushState(0x101,0,3)"}},
                    TFlushCase{"DisabledIsOff", false, 5, true, {L"OstraSetFlushState(0x101,0,3)"}},
                    TFlushCase{"NoImageNoCall", true, 5, false, {}}),
    [](const testing::TestParamInfo<TFlushCase>& info) { return std::string(info.param.Name); });

struct TLongFlushCase {
    const char* Name;
    uint32_t Minutes;
    bool Refused;
};

class LongAutoFlushTest : public TScriptedEngineTest, public testing::WithParamInterface<TLongFlushCase> {};

// Minutes become seconds without wrapping: a period the engine cannot hold is
// refused before anything is made or registered, never cut short.
TEST_P(LongAutoFlushTest, PeriodIsKeptWholeOrRefused) {
    const TLongFlushCase& c = GetParam();
    // The expected seconds are computed in 64 bits so the expectation itself cannot wrap for the
    // largest minute counts.
    const std::wstring seconds = std::to_wstring(uint64_t{c.Minutes} * 60);
    // Each case runs twice: a boot disk meets the limit when the list registers it, and a logon
    // disk when it mounts. Reset clears the recorded calls between the two rounds.
    for (bool boot : {false, true}) {
        SCOPED_TRACE(boot ? "boot" : "logon");
        Engine.Reset();
        std::unique_ptr<TUserVolume> disk;
        if (boot)
            disk = std::make_unique<TBootVolume>();
        else
            disk = std::make_unique<TLogonVolume>();
        disk->SetLetter(L'R');
        disk->SetSize(1048576);
        disk->SetImageFile(L"C:\\r.img");
        disk->SetAutoFlushEnabled(true);
        disk->SetAutoFlushTimeMin(c.Minutes);
        TUserVolumeList list;
        try {
            if (boot)
                list.Add(std::move(disk));
            else
                disk->Mount();
            EXPECT_FALSE(c.Refused) << "accepted";
        } catch (const EVolumeError&) {
            ADD_FAILURE() << "an engine error instead of the refusal";
        } catch (const Exception& e) {
            EXPECT_TRUE(c.Refused);
            EXPECT_EQ(e.Message(), L"The automatic save period of " + std::to_wstring(c.Minutes) +
                                       L" minutes is too long; the longest is 35791394 minutes");
        }
        if (c.Refused) {
            // A refusal comes before any engine call, so nothing is made that would need undoing.
            EXPECT_TRUE(Engine.Calls().empty());
        } else if (boot) {
            ASSERT_EQ(Engine.Registrations().size(), 1u);
            EXPECT_EQ(std::to_wstring(Engine.Registrations()[0].AutoFlushPeriod), seconds);
        } else {
            EXPECT_EQ(Engine.CallsOf(L"OstraSetFlushState"),
                      Calls({L"OstraSetFlushState(0x101," +
                             TScriptedEngine::Number(uint64_t{c.Minutes} * 60) + L",3)"}));
        }
    }
}

// 35791394 minutes are 2147483640 seconds, the largest multiple of 60 not above 2147483647. One
// minute more gives 2147483700, which is already refused.
INSTANTIATE_TEST_SUITE_P(Cases, LongAutoFlushTest,
                         testing::Values(TLongFlushCase{"Longest", 35791394, false},
                                         TLongFlushCase{"OneMore", 35791395, true},
                                         // 71582789 minutes are 4294967340 seconds: 44 seconds in 32 bits.
                                         TLongFlushCase{"WrapsIn32Bits", 71582789, true},
                                         TLongFlushCase{"Largest", UINT32_MAX, true}),
                         [](const testing::TestParamInfo<TLongFlushCase>& info) {
                             return std::string(info.param.Name);
                         });

// A step that fails after the engine made the volume takes the volume away
// again, and nothing further happens to a disk that did not come up.
TEST_F(UserVolumeTest, FailedMountStepRemovesTheVolumeTheEngineMade) {
    struct TCase {
        const char* Name;
        const wchar_t* Failing; // the operation made to fail; null: the status check fails
        std::wstring Error;
        const wchar_t* NotReached; // null: the failing step is the last
    };
    const TCase cases[] = {
        {"link", L"OstraCreateLink", L"Link creation failed", L"OstraSetProperties"},
        {"status check", nullptr,
         L"Operation failed with status code = C000009A and image status code = Image load succeeded",
         L"OstraCreateLink"},
        {"shutdown save setting", L"OstraSetProperties", L"Setting volume properties failed", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine.Reset();
        if (c.Failing)
            Engine.Fail(c.Failing, ERROR_ACCESS_DENIED);
        else
            Engine.MountStatus = 0xC000009A;
        TLogonVolume disk;
        disk.SetLetter(L'R');
        disk.SetSize(1048576);
        EXPECT_EQ(VolumeError([&] { disk.Mount(); }), c.Error);
        EXPECT_FALSE(disk.Mounted());
        // In every case the volume the engine already made is removed by exactly one
        // OstraUnmountEx. Its arguments differ from those of a plain Dismount(false), and no plain
        // OstraUnmount is used.
        EXPECT_EQ(Engine.CallsOf({L"OstraUnmount", L"OstraUnmountEx"}),
                  Calls({L"OstraUnmountEx(0x101,1,0)"}));
        if (c.NotReached) {
            EXPECT_TRUE(Engine.CallsOf(c.NotReached).empty());
        }
    }
}

TEST_F(UserVolumeTest, LetterInUseLeavesAMountedDiskAlone) {
    TLogonVolume disk;
    disk.SetLetter(L'R');
    disk.SetSize(1048576);
    disk.Mount();
    // R is marked as used only after the first mount, so the second Mount fails at its letter
    // check. The disk keeps its volume and handle, and nothing is unmounted.
    Engine.UsedLetters.insert(L'R');
    EXPECT_EQ(VolumeError([&] { disk.Mount(); }), L"Letter R is already in use");
    EXPECT_TRUE(Engine.CallsOf({L"OstraUnmount", L"OstraUnmountEx"}).empty());
    EXPECT_TRUE(disk.Mounted());
    EXPECT_EQ(disk.VolumeHandle(), 0x101u);
}

struct TWipeCase {
    const char* Name;
    bool Boot;
    bool WipeOnDismount;
    std::wstring Expected;
};

class DismountWipeTest : public TScriptedEngineTest, public testing::WithParamInterface<TWipeCase> {};

TEST_P(DismountWipeTest, WipesOnlyLogonDisksThatAskForIt) {
    const TWipeCase& c = GetParam();
    std::unique_ptr<TUserVolume> disk;
    if (c.Boot) {
        disk = std::make_unique<TBootVolume>();
    } else {
        auto logon = std::make_unique<TLogonVolume>();
        logon->SetWipeOnDismount(c.WipeOnDismount);
        disk = std::move(logon);
    }
    disk->SetLetter(L'R');
    disk->SetSize(1048576);
    disk->Mount();
    disk->Dismount(false);
    EXPECT_FALSE(disk->Mounted());
    // The third unmount argument is 1 only for the logon disk that asks for a wipe; the other two
    // rows expect 0.
    EXPECT_EQ(Engine.CallsOf({L"OstraUnmount", L"OstraUnmountEx"}), Calls({c.Expected}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DismountWipeTest,
    testing::Values(TWipeCase{"LogonWipe", false, true, L"OstraUnmountEx(0x101,0,1)"},
                    TWipeCase{"LogonNoWipe", false, false, L"OstraUnmountEx(0x101,0,0)"},
                    TWipeCase{"BootNeverWipes", true, true, L"OstraUnmountEx(0x101,0,0)"}),
    [](const testing::TestParamInfo<TWipeCase>& info) { return std::string(info.param.Name); });

TEST_F(UserVolumeTest, DismountAndSaveOfAnUnmountedDiskDoNothing) {
    TLogonVolume disk;
    disk.SetLetter(L'R');
    disk.Dismount(true);
    disk.Save();
    // Neither call reaches the engine while the disk holds no volume.
    EXPECT_TRUE(Engine.Calls().empty());
}

TEST_F(UserVolumeTest, FailedDismountKeepsTheDiskMounted) {
    TLogonVolume disk;
    disk.SetLetter(L'R');
    disk.SetSize(1048576);
    disk.Mount();
    // The unmount is failed only after a good mount, to show that Mounted stays true when the
    // engine refuses.
    Engine.Fail(L"OstraUnmountEx", ERROR_ACCESS_DENIED);
    EXPECT_EQ(VolumeError([&] { disk.Dismount(false); }), L"Unmounting volume failed");
    EXPECT_TRUE(disk.Mounted());
}

TEST_F(UserVolumeTest, QueryAdoptsAVolumeTheEngineAlreadyHas) {
    TLogonVolume disk;
    disk.SetLetter(L'R');
    // MemoryLetters stands for a memory volume the engine already has on R. QueryMountedVolume
    // takes its handle and marks the disk external, since this object did not mount it.
    Engine.MemoryLetters.insert(L'R');
    disk.QueryMountedVolume();
    EXPECT_TRUE(disk.Mounted());
    EXPECT_TRUE(disk.ExternalMount());
    EXPECT_EQ(disk.VolumeHandle(), TScriptedEngine::HandleOfLetter(L'R'));

    // Once the engine lost it, the disk is no longer mounted nor external.
    Engine.MemoryLetters.clear();
    // UpdateMountInfo asks the engine again and clears both flags once the letter is gone.
    disk.UpdateMountInfo();
    EXPECT_FALSE(disk.Mounted());
    EXPECT_FALSE(disk.ExternalMount());
}

TEST_F(UserVolumeTest, QueryRaisesWhenTheHandleCannotBeRead) {
    TLogonVolume disk;
    disk.SetLetter(L'R');
    Engine.MemoryLetters.insert(L'R');
    Engine.Fail(L"OstraFindVolumeByLetter", ERROR_ACCESS_DENIED);
    // Finding the letter is not enough: if reading its handle fails, the query raises and leaves
    // the disk unmounted.
    EXPECT_EQ(VolumeError([&] { disk.QueryMountedVolume(); }), L"Error reading volume info by letter");
    EXPECT_FALSE(disk.Mounted());
}

TEST_F(UserVolumeTest, FileSystemNamesAndSizesWithoutImage) {
    const std::pair<TFileSystemType, const wchar_t*> names[] = {
        {fsRAW, L"RAW"}, {fsFAT, L"FAT"}, {fsFAT32, L"FAT32"}, {fsNTFS, L"NTFS"}};
    TLogonVolume disk;
    for (const auto& [fs, name] : names) {
        disk.SetFileSystem(fs);
        EXPECT_EQ(disk.FileSystemAsStr(), name);
        // EngineFileSystem is the enum value itself, so the enum's numbers must match the engine's
        // file-system codes.
        EXPECT_EQ(disk.EngineFileSystem(), static_cast<uint32_t>(fs));
    }
    disk.SetSize(3 * 1048576ull - 1);
    // SizeForUI gives whole megabytes rounded down: 3 × 1048576 − 1 = 3145727 bytes is just under
    // 3 MB and shows as 2.
    EXPECT_EQ(disk.SizeForUI(), 2u);
}

TEST_F(UserVolumeTest, SizeForUiOfAnImageIsTheFileSizeInWholeMegabytes) {
    TTempDir dir;
    std::wstring image = dir.Path() + L"disk.img";
    WriteTextFile(image, std::string(1048576 + 524288, 'x'));
    TLogonVolume disk;
    disk.SetSize(512 * 1048576ull);
    disk.SetImageFile(image);
    // With an image, the file's size counts, not SetSize. 1048576 + 524288 bytes is 1.5 MB and
    // shows as 1, and a missing file gives 0.
    EXPECT_EQ(disk.SizeForUI(), 1u);
    disk.SetImageFile(dir.Path() + L"missing.img");
    EXPECT_EQ(disk.SizeForUI(), 0u);
}

TEST_F(UserVolumeTest, FileSystemOfAnImageDiskOnAMissingDriveIsEmpty) {
    TLogonVolume disk;
    disk.SetLetter(L'R');
    disk.SetFileSystem(fsNTFS);
    disk.SetImageFile(L"C:\\r.img");
    // There is no drive R here, so an image disk reports no file system even though NTFS was set.
    EXPECT_EQ(disk.FileSystemAsStr(), L"");
}

// One boot registration record with its accessors scripted.
class BootRecordTest : public TScriptedEngineTest {
protected:
    // Value-initialised, so every field a test leaves alone is zero.
    OSTRA_AUTO_VOLUME_DATA Record{};
    void SetUp() override {
        TScriptedEngineTest::SetUp();
        Record.Letter = L'r';
        // With only 0xC set, as in the minimal test, none of the compressed, removable,
        // HDD-emulation and NUMA flags come back, so the other bits are what turn them on.
        Record.MountFlags = 0xC | 0x40 | 0x2 | 0x80 | 0x100;
        Record.NumaNodeIndex = 3;
        Record.Properties = 1;
        Record.VolumeSize = 256 * 1048576ull;
        Record.FileSystemType = 3;
        Engine.RecordLabel = "Boot Disk";
        // Folders come from the engine with leading backslashes and read back without them.
        Engine.RecordFolders = {L"\\temp", L"\\a\\b"};
    }
};

TEST_F(BootRecordTest, BuildsTheDiskFromTheRecord) {
    Record.AutoFlushPeriod = 90;
    Engine.RecordImage = L"C:\\boot.img";
    Engine.MemoryLetters.insert(L'r');
    TBootVolume disk(&Record);
    EXPECT_EQ(disk.Letter(), L'r'); // as the engine has it, not folded
    EXPECT_EQ(disk.FileSystem(), fsNTFS);
    EXPECT_TRUE(disk.SaveToImage());
    EXPECT_EQ(disk.Size(), 256 * 1048576ull);
    EXPECT_EQ(disk.ImageFile(), L"C:\\boot.img");
    EXPECT_EQ(disk.VolumeLabel(), L"Boot Disk");
    EXPECT_EQ(disk.CreateFolders(), Calls({L"temp", L"a\\b"}));
    EXPECT_TRUE(disk.Compressed());
    EXPECT_TRUE(disk.Removable());
    EXPECT_TRUE(disk.HDDEmulation());
    EXPECT_TRUE(disk.SpecNuma());
    EXPECT_EQ(disk.NumaNode(), 3u);
    EXPECT_EQ(disk.AutoFlushTimeMin(), 1u);
    EXPECT_TRUE(disk.AutoFlushEnabled());
    // Mounted comes from the engine already holding a memory volume on the record's letter.
    EXPECT_TRUE(disk.Mounted());
    EXPECT_EQ(Engine.FreeCount(), 1); // the folder array
}

struct TPeriodCase {
    uint32_t Seconds;
    uint32_t Minutes;
    bool Enabled;
};

class BootRecordPeriodTest : public BootRecordTest, public testing::WithParamInterface<TPeriodCase> {};

// Seconds become whole minutes by dropping the remainder, but the enabled flag follows the
// seconds: 59 s gives 0 minutes yet stays enabled, and only 0 s is off.
TEST_P(BootRecordPeriodTest, PeriodBecomesWholeMinutes) {
    Record.AutoFlushPeriod = GetParam().Seconds;
    TBootVolume disk(&Record);
    EXPECT_EQ(disk.AutoFlushTimeMin(), GetParam().Minutes);
    EXPECT_EQ(disk.AutoFlushEnabled(), GetParam().Enabled);
}

INSTANTIATE_TEST_SUITE_P(Cases, BootRecordPeriodTest,
                         testing::Values(TPeriodCase{90, 1, true}, TPeriodCase{59, 0, true},
                                         TPeriodCase{0, 0, false}, TPeriodCase{3600, 60, true}));

TEST_F(BootRecordTest, MinimalRecordGivesEmptyTextsAndNoFlags) {
    Record.MountFlags = 0xC;
    Record.Properties = 0;
    // With no label, no folders and no image from the engine, every text reads back empty.
    Engine.RecordLabel = std::nullopt;
    Engine.RecordFolders.clear();
    TBootVolume disk(&Record);
    EXPECT_EQ(disk.ImageFile(), L"");
    EXPECT_EQ(disk.VolumeLabel(), L"");
    EXPECT_TRUE(disk.CreateFolders().empty());
    EXPECT_FALSE(disk.Compressed() || disk.Removable() || disk.HDDEmulation() || disk.SpecNuma());
    EXPECT_FALSE(disk.SaveToImage());
    EXPECT_FALSE(disk.Mounted());
}

TEST_F(BootRecordTest, UnknownFileSystemCodeMakesNoDisk) {
    Record.FileSystemType = 4;
    EXPECT_THROW(TBootVolume disk(&Record), Exception);
    // Nothing was asked of the engine for a record it cannot be.
    EXPECT_TRUE(Engine.Calls().empty());
}

// Root preparation needs a real drive: the test run maps Q: to a folder.
class DiskRootTest : public TScriptedEngineTest {
protected:
    void SetUp() override {
        TScriptedEngineTest::SetUp();
        // GTEST_SKIP in SetUp keeps the body from running, so a run without Q: reports these tests
        // as skipped, not failed.
        if (GetFileAttributesW(L"Q:\\") == INVALID_FILE_ATTRIBUTES)
            GTEST_SKIP() << "drive Q: is not mapped to a folder (run through scripts/test.sh)";
    }
    void TearDown() override {
        // Children are removed before their parents because RemoveDirectoryW only removes empty
        // folders. The root attributes are reset so one test's not-indexed flag does not carry
        // into the next.
        for (const wchar_t* path :
             {L"Q:\\a\\b", L"Q:\\a", L"Q:\\temp", L"Q:\\x\\y\\z", L"Q:\\x\\y", L"Q:\\x"})
            RemoveDirectoryW(path);
        SetFileAttributesW(L"Q:\\", FILE_ATTRIBUTE_NORMAL);
        TScriptedEngineTest::TearDown();
    }
    // Wine answers success to both calls below but keeps neither on some
    // host file systems (no extended attributes); there the result cannot be
    // read back, and the test says so instead of failing.
    static bool PlatformKeepsAttribute() {
        const wchar_t* probe = L"Q:\\attribute-probe";
        CreateDirectoryW(probe, nullptr);
        SetFileAttributesW(probe, FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        DWORD attrs = GetFileAttributesW(probe);
        RemoveDirectoryW(probe);
        return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    }
    static bool PlatformKeepsAcl() {
        const wchar_t* probe = L"Q:\\acl-probe";
        CreateDirectoryW(probe, nullptr);
        // An ACL initialised in its own size holds no entries, so zero entries read back shows the
        // platform stored the list.
        ACL empty;
        InitializeAcl(&empty, sizeof(empty), ACL_REVISION);
        SetNamedSecurityInfoW(const_cast<wchar_t*>(probe), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &empty, nullptr);
        PACL dacl = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        bool kept = GetNamedSecurityInfoW(probe, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                          &dacl, nullptr, &descriptor) == ERROR_SUCCESS &&
                    dacl && dacl->AceCount == 0;
        // The descriptor is freed whether or not the read succeeded; it stays null when nothing
        // was returned.
        LocalFree(descriptor);
        RemoveDirectoryW(probe);
        return kept;
    }
    static bool IsFolder(const wchar_t* Path) {
        DWORD attrs = GetFileAttributesW(Path);
        return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
    }
    static TLogonVolume& Prepare(TLogonVolume& Disk, TFileSystemType FileSystem) {
        Disk.SetLetter(L'Q');
        Disk.SetSize(1048576);
        Disk.SetFileSystem(FileSystem);
        // Leading and trailing blanks, both kinds of slash and a blank-only entry exercise how the
        // folder list is cleaned.
        Disk.CreateFolders() = {L"  temp  ", L"a\\b", L"x/y/z", L"   "};
        return Disk;
    }
};

TEST_F(DiskRootTest, FormattedDiskGetsTrimmedFoldersWithTheirParents) {
    TLogonVolume disk;
    Prepare(disk, fsNTFS).Mount();
    EXPECT_TRUE(IsFolder(L"Q:\\temp"));
    EXPECT_TRUE(IsFolder(L"Q:\\a"));
    EXPECT_TRUE(IsFolder(L"Q:\\a\\b"));
    // Forward slashes act as separators, and missing parents are made as well.
    EXPECT_TRUE(IsFolder(L"Q:\\x\\y\\z"));
    EXPECT_FALSE(IsFolder(L"Q:\\  temp  "));
}

TEST_F(DiskRootTest, RawDiskRootIsLeftAlone) {
    TLogonVolume disk;
    Prepare(disk, fsRAW).Mount();
    EXPECT_TRUE(disk.Mounted());
    EXPECT_FALSE(IsFolder(L"Q:\\temp"));
    EXPECT_FALSE(IsFolder(L"Q:\\a"));
    // A RAW disk has no file system, so no folders are made and the root is not marked as not
    // indexed.
    EXPECT_EQ(GetFileAttributesW(L"Q:\\") & FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, 0u);
}

TEST_F(DiskRootTest, FormattedDiskRootIsNotIndexed) {
    if (!PlatformKeepsAttribute())
        GTEST_SKIP() << "this system does not keep the not-indexed attribute on Q:";
    TLogonVolume disk;
    Prepare(disk, fsFAT32).Mount();
    EXPECT_NE(GetFileAttributesW(L"Q:\\") & FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, 0u);
}

TEST_F(DiskRootTest, FormattedDiskRootGrantsTheUsersGroup) {
    if (!PlatformKeepsAcl())
        GTEST_SKIP() << "this system does not keep access lists on Q:";
    TLogonVolume disk;
    Prepare(disk, fsNTFS).Mount();

    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(L"Q:\\", SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                    &dacl, nullptr, &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    // The buffer is sized to SECURITY_MAX_SID_SIZE, which is large enough for any SID.
    BYTE users[SECURITY_MAX_SID_SIZE] = {};
    DWORD usersSize = sizeof(users);
    ASSERT_TRUE(CreateWellKnownSid(WinBuiltinUsersSid, nullptr, users, &usersSize));
    bool granted = false;
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        if (!GetAce(dacl, i, reinterpret_cast<void**>(&ace)) ||
            ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        if (!EqualSid(&ace->SidStart, users))
            continue;
        // Each matching Users entry overwrites granted, so the last one decides. It needs both
        // inherit flags and the DELETE right.
        granted = (ace->Header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)) ==
                      (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE) &&
                  (ace->Mask & DELETE) != 0;
    }
    LocalFree(descriptor);
    EXPECT_TRUE(granted) << "no inheritable entry for the Users group on Q:\\";
}

} // namespace
