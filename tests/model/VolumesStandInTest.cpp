// The disk model against the stand-in engine: what a registration looks like
// after a round trip, and what the engine reports as open.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "engine/EngineApi.h"
#include "model/Volumes.h"
#include "support/TestSupport.h"

namespace {

using Strings = std::vector<std::wstring>;

// The registrations as the engine holds them now, read without the model.
struct TRawRegistration {
    // The brace list in EngineRegistrations fills these fields by position. Their order must match
    // that list, or the uint32_t fields would swap silently.
    wchar_t Letter;
    uint32_t MountFlags, Properties, FileSystem, AutoFlushPeriod;
    uint64_t Size;
};

// Reads the first record and the count, then steps on with OstraGetNextAutoVolume. A failed first
// call gives an empty vector, so failure and no registrations look the same to a test, and a null
// next record ends the walk early.
std::vector<TRawRegistration> EngineRegistrations() {
    std::vector<TRawRegistration> out;
    TEngineBuffer<OSTRA_AUTO_VOLUME_DATA> records;
    uint32_t count = 0;
    if (!Engine().OstraGetAutoVolumes(records.Put(), &count))
        return out;
    OSTRA_AUTO_VOLUME_DATA* record = records.Get();
    for (uint32_t i = 0; i < count && record; ++i) {
        // FileSystemType goes to FileSystem and VolumeSize to Size; AutoFlushPeriod stays in the
        // engine's seconds.
        out.push_back({record->Letter, record->MountFlags, record->Properties, record->FileSystemType,
                       record->AutoFlushPeriod, record->VolumeSize});
        // The next record is requested only while another is still counted, so the engine is never
        // asked past the last one.
        if (i + 1 < count)
            record = Engine().OstraGetNextAutoVolume(record);
    }
    return out;
}

class StandInModelTest : public testing::Test {
protected:
    // Resetting after each test as well keeps one test's volumes and registrations from reaching
    // the next.
    void SetUp() override { ResetEngine(); }
    void TearDown() override { ResetEngine(); }

    // Every test starts from an engine with nothing open or registered.
    static void ResetEngine() {
        Engine().OstraDeleteAllAutoVolumes();
        TEngineBuffer<uint64_t> handles;
        uint32_t count = 0;
        // ASSERT_TRUE only returns from this helper; the fatal failure it records is what keeps
        // gtest from running the test body after SetUp.
        ASSERT_TRUE(Engine().OstraGetVolumes(&count, handles.Put()));
        for (uint32_t i = 0; i < count; ++i)
            Engine().OstraUnmountEx(handles.Get()[i], 1, 0);
    }
};

TEST_F(StandInModelTest, BootDisksComeBackAsRegistered) {
    TUserVolumeList written;
    auto disk = std::make_unique<TBootVolume>();
    disk->SetLetter(L'R');
    disk->SetSize(32 * 1048576ull);
    disk->SetFileSystem(fsNTFS);
    disk->SetVolumeLabel(L"Boot:Disk");
    disk->SetCompressed(true);
    disk->SetRemovable(true);
    disk->CreateFolders() = {L"temp", L"a\\b"};
    // Adding a boot volume to the list is what registers it with the engine. The separate list
    // read below sees only what the engine kept.
    written.Add(std::move(disk));

    TUserVolumeList read;
    read.ReadBootVolumes(true);
    ASSERT_EQ(read.Count(), 1);
    TUserVolume* back = read.GetItem(0);
    EXPECT_NE(dynamic_cast<TBootVolume*>(back), nullptr);
    EXPECT_EQ(back->Letter(), L'R');
    EXPECT_EQ(back->Size(), 32 * 1048576ull);
    EXPECT_EQ(back->FileSystem(), fsNTFS);
    // The colon comes back as an underscore, the same replacement MakeVolumeLabel makes.
    EXPECT_EQ(back->VolumeLabel(), L"Boot_Disk");
    EXPECT_TRUE(back->Compressed());
    EXPECT_TRUE(back->Removable());
    EXPECT_FALSE(back->HDDEmulation());
    EXPECT_EQ(back->CreateFolders(), Strings({L"temp", L"a\\b"}));
    // LocalLink reads back true although the written disk never set it, and a registration alone
    // leaves the disk unmounted.
    EXPECT_TRUE(back->LocalLink());
    EXPECT_FALSE(back->Mounted());
    // Reading re-registers: still exactly one registration for R.
    EXPECT_EQ(EngineRegistrations().size(), 1u);
}

TEST_F(StandInModelTest, NinetySecondsReadBackAsOneMinuteAndReRegisteredAsSixty) {
    // The raw call registers a 90-second period without the model, so the read below is the
    // model's first view of it.
    ASSERT_TRUE(Engine().OstraAddAutoVolumeEx(L'S', 0, 0, 0xC, 0, 1, 16 * 1048576ull, 2, "IMG",
                                              L"C:\\images\\s.img", nullptr, 0, 1, 90));
    TUserVolumeList list;
    list.ReadBootVolumes(false);
    ASSERT_EQ(list.Count(), 1);
    TUserVolume* disk = list.GetItem(0);
    EXPECT_EQ(disk->ImageFile(), L"C:\\images\\s.img");
    // The 90 seconds become 1 whole minute by dropping the remainder. Writing that back gives 1 ×
    // 60 = 60 seconds, as checked below.
    EXPECT_EQ(disk->AutoFlushTimeMin(), 1u);
    EXPECT_TRUE(disk->AutoFlushEnabled());
    EXPECT_TRUE(disk->SaveToImage());

    std::vector<TRawRegistration> now = EngineRegistrations();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].Letter, L'S');
    EXPECT_EQ(now[0].AutoFlushPeriod, 60u);
    EXPECT_EQ(now[0].Properties, 1u);

    // The same seen from another process.
    std::string output;
    // OstraCtl runs the command-line tool and returns its exit code. Its line shows 16777216,
    // which is 16 × 1048576 bytes, and the re-registered 60-second period.
    ASSERT_EQ(OstraCtl(L"boot", &output), 0) << output;
    EXPECT_EQ(output, "S 16777216 2 0000000C 0 1 1 60 \"C:\\images\\s.img\" \"IMG\"\n");
}

TEST_F(StandInModelTest, UpdateMovesARegistrationToTheNewLetter) {
    TUserVolumeList list;
    auto disk = std::make_unique<TBootVolume>();
    disk->SetLetter(L'R');
    disk->SetSize(16 * 1048576ull);
    list.Add(std::move(disk));
    list.GetItem(0)->SetLetter(L'S');
    // Update is given the old letter R so it can drop the registration held under R; one
    // registration remains, now under S.
    list.Update(list.GetItem(0), L'R');
    std::vector<TRawRegistration> now = EngineRegistrations();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].Letter, L'S');
}

TEST_F(StandInModelTest, LogonDiskMountsAndIsSeenAsExternalByAnotherObject) {
    TLogonVolume disk;
    disk.SetLetter(L'R');
    disk.SetSize(16 * 1048576ull);
    disk.SetFileSystem(fsNTFS);
    disk.Mount();
    EXPECT_TRUE(disk.Mounted());
    EXPECT_TRUE(IsMemoryVolumeLetter(L'R'));

    TLogonVolume other;
    // SetLetter folds r to R, so this second object finds the volume the first one mounted. It
    // reports the volume as external because it did not mount it itself.
    other.SetLetter(L'r');
    other.QueryMountedVolume();
    EXPECT_TRUE(other.ExternalMount());
    EXPECT_EQ(other.VolumeHandle(), disk.VolumeHandle());

    disk.Dismount(true);
    EXPECT_FALSE(IsMemoryVolumeLetter(L'R'));
}

// One memory volume on R and one image file mounted on S.
class OpenVolumesTest : public StandInModelTest {
protected:
    // The inherited TearDown resets the engine before these members are destroyed, so both volumes
    // are unmounted while their owners still exist.
    TTempDir Dir;
    std::wstring ImagePath;
    TLogonVolume Memory;
    TDiskVolume Image;

    void SetUp() override {
        StandInModelTest::SetUp();
        Memory.SetLetter(L'R');
        Memory.SetSize(16 * 1048576ull);
        Memory.SetFileSystem(fsNTFS);
        Memory.Mount();

        // Path() is joined with no separator added, so it has to end in one.
        ImagePath = Dir.Path() + L"s.img";
        TImageCreator creator;
        creator.SetFileName(ImagePath);
        creator.SetImageSize(8 * 1048576ull);
        creator.SetFileSystem(3);
        creator.CreateImage();
        Image.SetImageFile(ImagePath);
        Image.SetLetter(L'S');
        Image.MountDiskVolume();
    }
};

TEST_F(OpenVolumesTest, EnumerationKindsFilterByMemory) {
    struct {
        TOpenVolumeEnumType Type;
        Strings Letters;
    } cases[] = {{etAll, {L"R", L"S"}}, {etMemory, {L"R"}}, {etFile, {L"S"}}};
    for (const auto& c : cases) {
        TOpenVolumeList list(c.Type);
        Strings letters;
        for (int i = 0; i < list.Count(); ++i)
            letters.push_back(std::wstring(1, list.GetItem(i)->Letter()));
        std::sort(letters.begin(), letters.end());
        EXPECT_EQ(letters, c.Letters) << "enumeration type " << c.Type;
    }
}

TEST_F(OpenVolumesTest, EntriesDescribeTheirVolumes) {
    TOpenVolumeList list(etAll);
    ASSERT_EQ(list.Count(), 2);
    // The memory entry is picked by InMemory rather than by position, for the same reason.
    TOpenVolume* memory = list.GetItem(0)->InMemory() ? list.GetItem(0) : list.GetItem(1);
    TOpenVolume* file = memory == list.GetItem(0) ? list.GetItem(1) : list.GetItem(0);

    EXPECT_EQ(memory->VolumeHandle(), Memory.VolumeHandle());
    EXPECT_EQ(memory->Size(), 16 * 1048576ull);
    // A memory volume reports the text None as its image but an empty FileName, while the file
    // volume gives its path for both.
    EXPECT_EQ(memory->ImageFile(), L"None");
    EXPECT_EQ(memory->FileName(), L"");
    EXPECT_EQ(file->VolumeHandle(), Image.Handle());
    EXPECT_FALSE(file->InMemory());
    EXPECT_EQ(file->ImageFile(), ImagePath);
    EXPECT_EQ(file->FileName(), ImagePath);
    // Under Wine the letters are no real drives, so Windows reports nothing.
    EXPECT_EQ(file->FileSystem(), L"RAW");
    // Index 2 is one past the last entry and raises EListError.
    EXPECT_THROW(list.GetItem(2), EListError);
}

TEST_F(OpenVolumesTest, DismountThenRefreshLeavesTheRest) {
    TOpenVolumeList list(etFile);
    ASSERT_EQ(list.Count(), 1);
    list.GetItem(0)->Dismount(false);
    EXPECT_EQ(list.Count(), 1); // entries stay until refreshed
    // Refresh asks the engine again. The dismounted image drops out, while the memory volume on R
    // stays, as a fresh etAll list confirms.
    list.Refresh();
    EXPECT_EQ(list.Count(), 0);
    TOpenVolumeList all(etAll);
    ASSERT_EQ(all.Count(), 1);
    EXPECT_TRUE(all.GetItem(0)->InMemory());
}

TEST_F(OpenVolumesTest, FailingDismountLeavesTheVolume) {
    std::string output;
    // The stand-in answers a non-forced unmount of a busy volume like a
    // volume with open files.
    ASSERT_EQ(OstraCtl(L"busy S on", &output), 0) << output;
    TOpenVolumeList list(etFile);
    ASSERT_EQ(list.Count(), 1);
    // The refused unmount surfaces as an EVolumeError with this first line, and after Refresh the
    // volume is still listed.
    EXPECT_EQ(FirstLine(ErrorOf<EVolumeError>([&] { list.GetItem(0)->Dismount(false); })),
              L"Unmounting volume failed");
    list.Refresh();
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(StandInModelTest, NoOpenVolumesGiveAnEmptyList) {
    TOpenVolumeList list(etAll);
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
