/*
 * Exercises TUserVolumeList with its boot and logon disks against the scripted engine: which
 * engine calls each list operation makes, in what order and with what arguments, and what the list
 * still holds after a call fails. Boot and Logon build 64 MB disks on a letter. Registration gives
 * the exact call text a plain boot disk produces, so expected call lists are written as values.
 * One parameter table checks the fourteen registration values field by field and another checks
 * Update per letter change. AutoDismountTest keeps four mounted disks to check dismounting by
 * kind.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/Volumes.h"
#include "support/ScriptedEngine.h"

namespace {

using Calls = std::vector<std::wstring>;
// 1024 × 1024 bytes.
constexpr uint64_t MB = 1048576;

// The engine call that registers a plain boot disk as Boot makes it.
std::wstring Registration(wchar_t Letter, uint64_t Size = 64 * MB) {
    return L"OstraAddAutoVolumeEx(" + std::wstring(1, Letter) + L",0,0,0xC,0,0," +
           TScriptedEngine::Number(Size) + L",0,'',null,null,0,0,0)";
}

std::unique_ptr<TBootVolume> Boot(wchar_t Letter) {
    auto disk = std::make_unique<TBootVolume>();
    disk->SetLetter(Letter);
    disk->SetSize(64 * 1048576ull);
    return disk;
}

std::unique_ptr<TLogonVolume> Logon(wchar_t Letter) {
    auto disk = std::make_unique<TLogonVolume>();
    disk->SetLetter(Letter);
    disk->SetSize(64 * 1048576ull);
    return disk;
}

// --- What the engine receives when a boot disk is registered ---------------

struct TRegistrationCase {
    const char* Name;
    bool Windows8;
    void (*Arrange)(TBootVolume&);
    TScriptedRegistration Expected; // Letter, Size are R and 64 MB unless arranged otherwise
};

// The values each case starts from. Fields not set here keep TScriptedRegistration's defaults.
TScriptedRegistration Plain() {
    TScriptedRegistration r;
    r.Letter = L'R';
    r.MountFlags = 0xC;
    r.Size = 64 * 1048576ull;
    r.Label = "";
    return r;
}

// Copies Plain and applies Change, so each case states only what differs.
template <typename F> TScriptedRegistration With(F Change) {
    TScriptedRegistration r = Plain();
    Change(r);
    return r;
}

class RegistrationValuesTest : public TScriptedEngineTest,
                               public testing::WithParamInterface<TRegistrationCase> {};

// Registration happens inside Add, so exactly one record exists after a single Add. The reserved
// fields must be 0 in every case. The flag words are compared as whole values and printed in hex
// on a mismatch.
TEST_P(RegistrationValuesTest, EngineGetsTheFourteenValues) {
    const TRegistrationCase& c = GetParam();
    Engine.PretendWindows8(c.Windows8);
    auto disk = Boot(L'R');
    c.Arrange(*disk);
    TUserVolumeList list;
    list.Add(std::move(disk));

    ASSERT_EQ(Engine.Registrations().size(), 1u);
    const TScriptedRegistration& got = Engine.Registrations()[0];
    const TScriptedRegistration& want = c.Expected;
    EXPECT_EQ(got.Letter, want.Letter);
    EXPECT_EQ(got.Reserved1, 0u);
    EXPECT_EQ(got.Reserved2, 0u);
    EXPECT_EQ(got.MountFlags, want.MountFlags) << std::hex << got.MountFlags;
    EXPECT_EQ(got.NumaNode, want.NumaNode);
    EXPECT_EQ(got.Properties, want.Properties);
    EXPECT_EQ(got.Size, want.Size);
    EXPECT_EQ(got.FileSystem, want.FileSystem);
    EXPECT_EQ(got.Label, want.Label);
    EXPECT_EQ(got.ImageIsNull, want.ImageIsNull);
    EXPECT_EQ(got.Image, want.Image);
    EXPECT_EQ(got.FoldersIsNull, want.FoldersIsNull);
    EXPECT_EQ(got.Folders, want.Folders);
    EXPECT_EQ(got.FolderCount, want.FolderCount);
    EXPECT_EQ(got.AutoFlushFlags, want.AutoFlushFlags);
    EXPECT_EQ(got.AutoFlushPeriod, want.AutoFlushPeriod);
}

// In the first case the label is set, yet Plain expects an empty one: a disk left at file system 0
// does not pass its label.
INSTANTIATE_TEST_SUITE_P(
    Disks, RegistrationValuesTest,
    testing::Values(TRegistrationCase{"PlainRawDisk", true,
                                      [](TBootVolume& d) { d.SetVolumeLabel(L"Ignored"); }, Plain()},
                    TRegistrationCase{"NtfsLabelCleaned", true,
                                      [](TBootVolume& d) {
                                          // NTFS gives file system 3. The colon in the label
                                          // becomes an underscore, and saving to an image sets
                                          // Properties to 1.
                                          d.SetFileSystem(fsNTFS);
                                          d.SetVolumeLabel(L"Ram:Disk");
                                          d.SetSaveToImage(true);
                                      },
                                      With([](TScriptedRegistration& r) {
                                          r.FileSystem = 3;
                                          r.Label = "Ram_Disk";
                                          r.Properties = 1;
                                      })},
                    TRegistrationCase{"FoldersUntrimmedWithBackslash", true,
                                      [](TBootVolume& d) {
                                          // Folders reach the engine untrimmed, each with a
                                          // leading backslash added.
                                          d.SetFileSystem(fsFAT);
                                          d.CreateFolders() = {L" temp ", L"a\\b"};
                                      },
                                      With([](TScriptedRegistration& r) {
                                          r.FileSystem = 1;
                                          r.FoldersIsNull = false;
                                          r.Folders = {L"\\ temp ", L"\\a\\b"};
                                          r.FolderCount = 2;
                                      })},
                    TRegistrationCase{"ImageDropsFoldersAndSetsPeriod", true,
                                      [](TBootVolume& d) {
                                          // With an image the folders are dropped, and 5 minutes
                                          // becomes a period of 300 seconds.
                                          d.SetImageFile(L"C:\\r.img");
                                          d.CreateFolders() = {L"temp"};
                                          d.SetAutoFlushEnabled(true);
                                          d.SetAutoFlushTimeMin(5);
                                      },
                                      With([](TScriptedRegistration& r) {
                                          r.ImageIsNull = false;
                                          r.Image = L"C:\\r.img";
                                          r.AutoFlushFlags = 1;
                                          r.AutoFlushPeriod = 300;
                                      })},
                    TRegistrationCase{"ImageWithPeriodOff", true,
                                      [](TBootVolume& d) {
                                          // With an image, AutoFlushFlags is 1 even when the
                                          // period is not enabled, but the period then stays 0.
                                          d.SetImageFile(L"C:\\r.img");
                                          d.SetAutoFlushTimeMin(5);
                                      },
                                      With([](TScriptedRegistration& r) {
                                          r.ImageIsNull = false;
                                          r.Image = L"C:\\r.img";
                                          r.AutoFlushFlags = 1;
                                      })},
                    TRegistrationCase{"NoImageNoPeriod", true,
                                      [](TBootVolume& d) {
                                          // Without an image, the flush settings do not reach the
                                          // engine.
                                          d.SetAutoFlushEnabled(true);
                                          d.SetAutoFlushTimeMin(5);
                                      },
                                      Plain()},
                    TRegistrationCase{"HddEmulationWithoutImage", true,
                                      [](TBootVolume& d) { d.SetHDDEmulation(true); },
                                      With([](TScriptedRegistration& r) { r.MountFlags = 0xB028C; })},
                    TRegistrationCase{"HddEmulationWithImage", true,
                                      [](TBootVolume& d) {
                                          // Adding an image changes the mount flag word from
                                          // 0xB028C to 0x3028C and sets AutoFlushFlags.
                                          d.SetHDDEmulation(true);
                                          d.SetImageFile(L"C:\\r.img");
                                      },
                                      With([](TScriptedRegistration& r) {
                                          r.MountFlags = 0x3028C;
                                          r.ImageIsNull = false;
                                          r.Image = L"C:\\r.img";
                                          r.AutoFlushFlags = 1;
                                      })},
                    TRegistrationCase{"CompressedRemovable", true,
                                      [](TBootVolume& d) {
                                          d.SetCompressed(true);
                                          d.SetRemovable(true);
                                      },
                                      With([](TScriptedRegistration& r) { r.MountFlags = 0x4E; })},
                    TRegistrationCase{"NumaOnWindows8", true,
                                      [](TBootVolume& d) {
                                          // On Windows 8 both the NUMA flag and node 2 are passed.
                                          d.SetSpecNuma(true);
                                          d.SetNumaNode(2);
                                      },
                                      With([](TScriptedRegistration& r) {
                                          r.MountFlags = 0x10C;
                                          r.NumaNode = 2;
                                      })},
                    TRegistrationCase{"NumaOnWindows7KeepsFlagDropsNode", false,
                                      [](TBootVolume& d) {
                                          // On Windows 7 the flag word is the same, but the node
                                          // stays 0.
                                          d.SetSpecNuma(true);
                                          d.SetNumaNode(2);
                                      },
                                      With([](TScriptedRegistration& r) { r.MountFlags = 0x10C; })}),
    [](const testing::TestParamInfo<TRegistrationCase>& info) { return std::string(info.param.Name); });

// --- Add, Remove, Update -----------------------------------------------------

class UserVolumeListTest : public TScriptedEngineTest {};

// Add returns the new index. A logon disk makes no engine call; only the boot disk is registered.
TEST_F(UserVolumeListTest, AddRegistersOnlyBootDisks) {
    TUserVolumeList list;
    EXPECT_EQ(list.Add(Logon(L'R')), 0);
    EXPECT_TRUE(Engine.Calls().empty());
    EXPECT_EQ(list.Add(Boot(L'S')), 1);
    EXPECT_EQ(Engine.Calls(), Calls({Registration(L'S')}));
}

// The failed registration throws, and the disk never enters the list.
TEST_F(UserVolumeListTest, FailedRegistrationAddsNothing) {
    Engine.Fail(L"OstraAddAutoVolumeEx", ERROR_ACCESS_DENIED);
    TUserVolumeList list;
    EXPECT_EQ(VolumeError([&] { list.Add(Boot(L'S')); }), L"Error adding/editing boot volume");
    EXPECT_EQ(list.Count(), 0);
}

// The registration is deleted before the disk leaves the list, so a failed deletion keeps both
// disks. Index 1 is removed first so that index 0 stays valid. The failed attempt is recorded too,
// hence two deletions of S.
TEST_F(UserVolumeListTest, RemoveDeletesBootRegistrationFirst) {
    TUserVolumeList list;
    list.Add(Logon(L'R'));
    list.Add(Boot(L'S'));
    Engine.ClearCalls();

    Engine.Fail(L"OstraDeleteAutoVolume", ERROR_ACCESS_DENIED);
    EXPECT_EQ(VolumeError([&] { list.Remove(list.GetItem(1)); }),
              L"Error deleting boot volume by letter 'S'");
    EXPECT_EQ(list.Count(), 2);

    Engine.StopFailing();
    EXPECT_EQ(list.Remove(list.GetItem(1)), 1);
    EXPECT_EQ(list.Remove(list.GetItem(0)), 0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(Engine.Calls(), Calls({L"OstraDeleteAutoVolume(S)", L"OstraDeleteAutoVolume(S)"}));
}

// Removing a mounted logon disk leaves it mounted.
TEST_F(UserVolumeListTest, RemoveNeverDismounts) {
    TUserVolumeList list;
    list.Add(Logon(L'R'));
    list.GetItem(0)->Mount();
    list.Remove(list.GetItem(0));
    EXPECT_TRUE(Engine.CallsOf({L"OstraUnmount", L"OstraUnmountEx"}).empty());
}

struct TUpdateCase {
    const char* Name;
    bool Boot;
    wchar_t OldLetter;
    wchar_t NewLetter;
    Calls Expected;
};

class UpdateTest : public TScriptedEngineTest, public testing::WithParamInterface<TUpdateCase> {};

// A boot disk is always registered again with its new size. Only when the letter really changes is
// the old letter deleted, and only after the new one is added. For BootNewLetter that means S at
// 128 MB, then deletion of R.
TEST_P(UpdateTest, DeletesTheOldRegistrationOnlyOnALetterChange) {
    const TUpdateCase& c = GetParam();
    TUserVolumeList list;
    if (c.Boot)
        list.Add(Boot(c.OldLetter));
    else
        list.Add(Logon(c.OldLetter));
    Engine.ClearCalls();
    TUserVolume* disk = list.GetItem(0);
    disk->SetLetter(c.NewLetter);
    disk->SetSize(128 * 1048576ull);
    list.Update(disk, c.OldLetter);
    EXPECT_EQ(Engine.Calls(), c.Expected);
    if (c.Boot) {
        EXPECT_EQ(Engine.Registrations().back().Size, 128 * 1048576ull);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateTest,
    testing::Values(
        TUpdateCase{"BootSameLetter", true, L'R', L'R', {Registration(L'R', 128 * MB)}},
        TUpdateCase{
            "BootNewLetter", true, L'R', L'S', {Registration(L'S', 128 * MB), L"OstraDeleteAutoVolume(R)"}},
        // The engine folds letters: r and R are one registration.
        TUpdateCase{"BootCaseOnly", true, L'r', L'R', {Registration(L'R', 128 * MB)}},
        TUpdateCase{"LogonNoEngineCall", false, L'R', L'S', {}}),
    [](const testing::TestParamInfo<TUpdateCase>& info) { return std::string(info.param.Name); });

// The new registration fails before any deletion is tried, so R stays registered and the disk
// stays in the list.
TEST_F(UserVolumeListTest, FailedReRegistrationKeepsTheOldOne) {
    TUserVolumeList list;
    list.Add(Boot(L'R'));
    Engine.ClearCalls();
    Engine.Fail(L"OstraAddAutoVolumeEx", ERROR_ACCESS_DENIED);
    TUserVolume* disk = list.GetItem(0);
    disk->SetLetter(L'S');
    EXPECT_THROW(list.Update(disk, L'R'), EVolumeError);
    EXPECT_EQ(Engine.Calls(), Calls({Registration(L'S')}));
    EXPECT_EQ(list.Count(), 1);
}

// If R cannot be deleted, the new S registration is deleted again. The error reported is still the
// one about R.
TEST_F(UserVolumeListTest, OldRegistrationThatCannotGoTakesTheNewOneBack) {
    TUserVolumeList list;
    list.Add(Boot(L'R'));
    Engine.ClearCalls();
    Engine.Fail(L"OstraDeleteAutoVolume(R)", ERROR_ACCESS_DENIED);
    TUserVolume* disk = list.GetItem(0);
    disk->SetLetter(L'S');
    EXPECT_EQ(VolumeError([&] { list.Update(disk, L'R'); }), L"Error deleting boot volume by letter 'R'");
    // Only R stays registered.
    EXPECT_EQ(Engine.Calls(),
              Calls({Registration(L'S'), L"OstraDeleteAutoVolume(R)", L"OstraDeleteAutoVolume(S)"}));
}

// --- Lookup --------------------------------------------------------------------

TEST_F(UserVolumeListTest, LettersMatchInEitherCase) {
    // A disk read from a boot record keeps the 1 MB size and the lower-case letter of the record.
    // Lookups fold case in both directions.
    TUserVolumeList list;
    list.Add(Logon(L'R'));
    auto boot = Boot(L'S');
    list.Add(std::move(boot));
    OSTRA_AUTO_VOLUME_DATA record{};
    record.Letter = L't'; // a boot record keeps its lower case
    record.VolumeSize = 1048576;
    list.Add(std::make_unique<TBootVolume>(&record));

    EXPECT_EQ(list.IndexOfLetter(L'r'), 0);
    EXPECT_EQ(list.IndexOfLetter(L'S'), 1);
    EXPECT_EQ(list.IndexOfLetter(L'T'), 2);
    EXPECT_EQ(list.IndexOfLetter(L'U'), -1);
    EXPECT_TRUE(list.Exists(L's'));
    EXPECT_FALSE(list.Exists(L'u'));
    EXPECT_EQ(list.GetItemByLetter(L't'), list.GetItem(2));
}

// Two disks may share a letter; lookup returns the lower index.
TEST_F(UserVolumeListTest, FirstDiskWithALetterWins) {
    TUserVolumeList list;
    list.Add(Logon(L'R'));
    list.Add(Logon(L'R'));
    EXPECT_EQ(list.IndexOfLetter(L'R'), 0);
}

// The message carries the index asked for. An unknown letter throws from GetItemByLetter, while
// IndexOfLetter answers -1.
TEST_F(UserVolumeListTest, IndexOutOfRangeRaisesTheListError) {
    TUserVolumeList list;
    list.Add(Logon(L'R'));
    const std::pair<int, const wchar_t*> cases[] = {{1, L"List index out of bounds (1)"},
                                                    {-1, L"List index out of bounds (-1)"}};
    for (const auto& [index, message] : cases) {
        EXPECT_EQ(ErrorOf<EListError>([&] { list.GetItem(index); }), message) << "index " << index;
    }
    EXPECT_THROW(list.GetItemByLetter(L'Z'), EListError);
}

// --- Start-up mount and shut-down dismount -----------------------------------

TEST_F(UserVolumeListTest, AutoMountStopsAtTheFirstFailure) {
    // B is skipped without being asked about and R mounts. S fails because its letter is taken,
    // which stops the run, so T is never tried.
    TUserVolumeList list;
    list.Add(Boot(L'B'));
    list.Add(Logon(L'R'));
    list.Add(Logon(L'S'));
    list.Add(Logon(L'T'));
    Engine.ClearCalls();
    Engine.UsedLetters.insert(L'S');

    EXPECT_EQ(VolumeError([&] { list.AutoMount(); }), L"Letter S is already in use");
    EXPECT_TRUE(list.GetItem(1)->Mounted());
    EXPECT_FALSE(list.GetItem(2)->Mounted());
    EXPECT_FALSE(list.GetItem(3)->Mounted());
    // Neither the boot disk nor the disk after the failure was asked about.
    EXPECT_EQ(Engine.CallsOf(L"OstraIsMemoryVolume"),
              Calls({L"OstraIsMemoryVolume(R)", L"OstraIsMemoryVolume(S)"}));
}

// R is already a memory volume, so it is taken as an external mount with no creation. S is
// unmountable and skipped, and only T is created. The external mount counts as mounted but not as
// dismountable, hence 2 and 1.
TEST_F(UserVolumeListTest, AutoMountSkipsExternalAndUnmountableDisks) {
    TUserVolumeList list;
    list.Add(Logon(L'R'));
    list.Add(Logon(L'S'));
    list.Add(Logon(L'T'));
    list.GetItem(1)->SetMountable(false);
    Engine.MemoryLetters.insert(L'R');

    list.AutoMount();

    auto* external = static_cast<TLogonVolume*>(list.GetItem(0));
    EXPECT_TRUE(external->Mounted());
    EXPECT_TRUE(external->ExternalMount());
    EXPECT_FALSE(list.GetItem(1)->Mounted());
    EXPECT_TRUE(list.GetItem(2)->Mounted());
    EXPECT_EQ(Engine.CallsOf(L"OstraCreateMemoryVolumeEx").size(), 1u);
    EXPECT_EQ(list.GetTotalMountedCount(), 2);
    EXPECT_EQ(list.GetDismountableCount(), 1);
}

// R: logon saved to its image; S: logon the engine already had; T: logon
// wiped; B: boot disk. Handles: R 0x101, T 0x102, B 0x103.
class AutoDismountTest : public TScriptedEngineTest {
protected:
    TUserVolumeList List;
    void SetUp() override {
        TScriptedEngineTest::SetUp();
        auto r = Logon(L'R');
        r->SetSaveToImage(true);
        r->SetImageFile(L"C:\\r.img");
        List.Add(std::move(r));
        List.Add(Logon(L'S'));
        auto t = Logon(L'T');
        t->SetWipeOnDismount(true);
        List.Add(std::move(t));
        List.Add(Boot(L'B'));
        // With S already a memory volume, AutoMount takes S as external. B is mounted by hand
        // because AutoMount skips boot disks, and clearing the calls leaves only what the test
        // itself does.
        Engine.MemoryLetters.insert(L'S');
        List.AutoMount();
        List.GetItemByLetter(L'B')->Mount();
        Engine.ClearCalls();
    }
    Calls Dismounts() const {
        return Engine.CallsOf({L"OstraSaveImage", L"OstraUnmount", L"OstraUnmountEx"});
    }
};

struct TAutoDismountCase {
    const char* Name;
    TUserVolumeList::TDiskType Kind;
    Calls Dismounts;
    std::wstring StillMounted; // letters
    int DismountableAfter;
};

class AutoDismountKindTest : public AutoDismountTest,
                             public testing::WithParamInterface<TAutoDismountCase> {};

// Before dismounting, 2 of the 4 mounted disks count as dismountable. The count stays 2 after only
// B goes, so it counts R and T. Each case lists its save and unmount calls in order; only T's
// unmount carries the wipe flag.
TEST_P(AutoDismountKindTest, SavesThenForcesTheDisksOfItsKindOnly) {
    const TAutoDismountCase& c = GetParam();
    EXPECT_EQ(List.GetDismountableCount(), 2);
    EXPECT_EQ(List.GetTotalMountedCount(), 4);
    List.AutoDismount(c.Kind);
    EXPECT_EQ(Dismounts(), c.Dismounts);
    for (wchar_t letter : std::wstring(L"RSTB"))
        EXPECT_EQ(List.GetItemByLetter(letter)->Mounted(), c.StillMounted.find(letter) != std::wstring::npos)
            << static_cast<char>(letter);
    EXPECT_EQ(List.GetTotalMountedCount(), static_cast<int>(c.StillMounted.size()));
    EXPECT_EQ(List.GetDismountableCount(), c.DismountableAfter);
}

// The external mount S is never taken.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AutoDismountKindTest,
    testing::Values(TAutoDismountCase{"Logon",
                                      TUserVolumeList::dtLogon,
                                      {L"OstraSaveImage(0x101,3)", L"OstraUnmountEx(0x101,1,0)",
                                       L"OstraUnmountEx(0x102,1,1)"},
                                      L"SB",
                                      0},
                    TAutoDismountCase{
                        "Boot", TUserVolumeList::dtBoot, {L"OstraUnmountEx(0x103,1,0)"}, L"RST", 2},
                    TAutoDismountCase{"Both",
                                      TUserVolumeList::dtBoth,
                                      {L"OstraSaveImage(0x101,3)", L"OstraUnmountEx(0x101,1,0)",
                                       L"OstraUnmountEx(0x102,1,1)", L"OstraUnmountEx(0x103,1,0)"},
                                      L"S",
                                      0}),
    [](const testing::TestParamInfo<TAutoDismountCase>& info) { return std::string(info.param.Name); });

// The save of R fails before any unmount, and the error ends the run with both R and T still
// mounted.
TEST_F(AutoDismountTest, FailedSaveKeepsTheDiskAndStops) {
    Engine.Fail(L"OstraSaveImage", ERROR_ACCESS_DENIED);
    EXPECT_EQ(VolumeError([&] { List.AutoDismount(TUserVolumeList::dtLogon); }), L"Saving image failed");
    EXPECT_EQ(Dismounts(), Calls({L"OstraSaveImage(0x101,3)"}));
    EXPECT_TRUE(List.GetItemByLetter(L'R')->Mounted());
    EXPECT_TRUE(List.GetItemByLetter(L'T')->Mounted());
}

// --- Clearing and reading back --------------------------------------------------

TEST_F(UserVolumeListTest, ClearDisksFreesWithoutDismounting) {
    // A single deletion of all boot registrations empties the list, with no unmount of the mounted
    // logon disk.
    TUserVolumeList list;
    list.Add(Logon(L'R'));
    list.Add(Boot(L'B'));
    list.GetItem(0)->Mount();
    Engine.ClearCalls();
    list.ClearDisks();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(Engine.Calls(), Calls({L"OstraDeleteAllAutoVolumes()"}));
}

// The failed engine call leaves the list as it was.
TEST_F(UserVolumeListTest, ClearBootFailureIsReported) {
    TUserVolumeList list;
    list.Add(Logon(L'R'));
    Engine.Fail(L"OstraDeleteAllAutoVolumes", ERROR_ACCESS_DENIED);
    EXPECT_EQ(VolumeError([&] { list.ClearBoot(); }), L"Error deleting all boot volumes");
    EXPECT_EQ(list.Count(), 1);
}

// The call that succeeds with no records still frees the empty buffer. A failed call raises
// nothing and adds nothing.
TEST_F(UserVolumeListTest, ReadBootVolumesWithNothingOrAFailedCall) {
    TUserVolumeList list;
    list.ReadBootVolumes(false);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(Engine.FreeCount(), 1); // the empty buffer still goes back

    Engine.Fail(L"OstraGetAutoVolumes", ERROR_ACCESS_DENIED);
    EXPECT_NO_THROW(list.ReadBootVolumes(false));
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
