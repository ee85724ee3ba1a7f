// The disk operations and the tray's disk menu, run in the real main window
// against the stand-in engine. Boxes are answered by the recording prompt;
// the disk dialog is replaced by a scripted one.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <set>

#include "app/MainGUI.h"
#include "engine/EngineApi.h"
#include "engine/VirtualVolume.h"
#include "localisation/LangClass.h"
#include "mainwindow/DiskListText.h"
#include "mainwindow/MainCommands.h"
#include "model/Volumes.h"
#include "MainWindowFixture.h"
#include "support/TestSupport.h"
#include "ui/ListView.h"
#include "ui/Menu.h"

namespace {

// Bytes per megabyte, 1024 * 1024. The configuration stores sizes in megabytes and the engine
// reports bytes, so a disk written as <size>16</size> is checked against 16 * MB = 16777216.
const uint64_t MB = 1048576;

// Builds one <item> of the configuration's mount list with a fixed file system code and an empty
// image file name. Size is in megabytes, and Extra goes just before the closing tag. In these
// tests an item with Mountable true is already mounted once Create returns, so false is used for a
// disk that starts unmounted.
std::string DiskItem(char Letter, int SizeMB, bool Mountable, const std::string& Extra = {}) {
    return std::string("<item><filesystem>3</filesystem><letter>") + Letter + "</letter><size>" +
           std::to_string(SizeMB) + "</size><image><filename/></image><mountable>" +
           (Mountable ? "true" : "false") + "</mountable>" + Extra + "</item>";
}

// Wraps the items in a whole ramdisk document, with Options inside <config> and the items inside
// <mount>. Config("") gives a document with no disks.
std::string Config(const std::string& Disks, const std::string& Options = {}) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ramdisk><config>" + Options + "</config><mount>" +
           Disks + "</mount></ramdisk>\n";
}

// Installed through SetAdministratorCheck for the regular-user tray case. It always answers false,
// so the form starts without administrator rights.
bool IsRegularUser() {
    return false;
}

// Reads the engine's line for the letter and parses the number that starts at a fixed offset with
// stoull, which stops at the first non-digit. A letter with no volume gives an empty line and so
// 0. The result is in bytes, as the comparisons with 16 * MB show.
uint64_t EngineSize(char Letter) {
    std::string line = EngineLine(Letter);
    return line.empty() ? 0 : std::stoull(line.substr(19));
}

// Whether the busy window shows now, and what the engine calls saw of it.
HWND GBusyWindow = nullptr;
// EnumThreadWindows callback that stops at the first visible window of class TWaitForm. It keeps
// the handle in GBusyWindow and returns FALSE to end the enumeration early.
BOOL CALLBACK FindVisibleBusy(HWND Wnd, LPARAM) {
    wchar_t name[32] = {};
    GetClassNameW(Wnd, name, 32);
    if (std::wstring(name) == L"TWaitForm" && IsWindowVisible(Wnd)) {
        GBusyWindow = Wnd;
        return FALSE;
    }
    return TRUE;
}
// Clears the global first, so a handle found by an earlier call cannot count. Only windows of the
// calling thread are searched, so a busy window made on another thread would never be seen.
bool BusyWindowShown() {
    GBusyWindow = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindVisibleBusy, 0);
    return GBusyWindow != nullptr;
}

// One entry per witnessed engine call, in call order. Both vectors grow together, so entry i of
// each describes the same call.
struct TEngineWitness {
    std::vector<bool> BusyAtCall;
    std::vector<bool> SuspendedAtCall;
};
// Globals, because the engine lambdas below capture nothing and can reach test state only this
// way.
TEngineWitness GWitness;
// Set by Create and cleared in TearDown, so a call witnessed with no form present records "not
// suspended" rather than touching a destroyed list.
TActionList* GActions = nullptr;

// Appends one sample to each vector. A null GActions is recorded as not suspended.
void Witness() {
    GWitness.BusyAtCall.push_back(BusyWindowShown());
    GWitness.SuspendedAtCall.push_back(GActions && GActions->Suspended());
}

class DiskActionsTest : public MainWindowFixture {
protected:
    // Clears samples left over from an earlier test before anything is created.
    void SetUp() override {
        MainWindowFixture::SetUp();
        GWitness = {};
    }
    // Drops the action-list pointer before the base teardown destroys the form that owns it.
    void TearDown() override {
        GActions = nullptr;
        MainWindowFixture::TearDown();
    }

    // Must be used instead of the base Create, so that the witness sees the new form's action
    // list. Tests that create a form again in a loop re-point it each time.
    TNvMainGUIForm& Create(const std::string& Configuration, bool Show = false) {
        MainWindowFixture::Create(Configuration, Show);
        GActions = &Form->ActionList();
        return *Form;
    }
};

// Engine calls that record, each time, whether the busy window showed and
// whether the action list was suspended; then the real engine answers.
TEngineApi WitnessingEngine() {
    // Starts from the real table and replaces only the create-volume and unmount entries. Each
    // replacement records a sample and then forwards to a freshly fetched real table, since a
    // captureless lambda cannot call through api. All other entries stay real.
    TEngineApi api = RealEngineApi();
    api.OstraCreateMemoryVolumeEx = [](auto... Args) {
        Witness();
        return RealEngineApi().OstraCreateMemoryVolumeEx(Args...);
    };
    api.OstraUnmountEx = [](auto... Args) {
        Witness();
        return RealEngineApi().OstraUnmountEx(Args...);
    };
    return api;
}

// Runs hidden, then shown. R starts unmounted, so the mount makes one create call and the unmount
// one unmount call. With visible the busy window was up at both calls, giving {visible, visible},
// and it is gone again after each action.
TEST_F(DiskActionsTest, BusyIndicatorShowsOnlyWhileTheWindowIsVisible) {
    for (bool visible : {false, true}) {
        SCOPED_TRACE(visible ? "window shown" : "window hidden");
        GWitness = {};
        TNvMainGUIForm& form = Create(Config(DiskItem('R', 16, false)), visible);
        ASSERT_TRUE(form.InitDone());
        // Installed only after Create, so just the mount and unmount below are sampled.
        TScopedEngineApi engine(WitnessingEngine());

        ASSERT_TRUE(form.MountDisk(Disk(0)));
        EXPECT_TRUE(Disk(0).Mounted());
        EXPECT_TRUE(Disk(0).Mountable());
        EXPECT_NE(ReadFileText(FDataFile).find("<mountable>true</mountable>"), std::string::npos);
        EXPECT_FALSE(BusyWindowShown()) << "closed after the mount";

        ASSERT_TRUE(form.UnmountDisk(Disk(0), false));
        EXPECT_FALSE(Disk(0).Mounted());
        EXPECT_FALSE(Disk(0).Mountable());
        EXPECT_EQ(EngineLine('R'), "");
        EXPECT_NE(ReadFileText(FDataFile).find("<mountable>false</mountable>"), std::string::npos);
        EXPECT_EQ(GWitness.BusyAtCall, (std::vector<bool>{visible, visible}));
        EXPECT_FALSE(BusyWindowShown());
        EXPECT_TRUE(PromptTexts().empty());
        // Destroys the window so the next pass builds a fresh form; the engine scope also ends
        // with the loop body.
        Form.reset();
    }
}

// The first unmount does the real work. The data file is then deleted, so any write by the second,
// redundant call would show up as content. The second call still reports success.
TEST_F(DiskActionsTest, UnmountOfAnUnmountedDiskDoesNothing) {
    TNvMainGUIForm& form = Create(Config(DiskItem('R', 16, true)));
    ASSERT_TRUE(Disk(0).Mounted());
    ASSERT_TRUE(form.UnmountDisk(Disk(0), false));
    DeleteFileW(FDataFile.c_str());
    EXPECT_TRUE(form.UnmountDisk(Disk(0), false));
    EXPECT_EQ(ReadFileText(FDataFile), "") << "nothing written";
    EXPECT_TRUE(PromptTexts().empty());
}

// A dismount that fails, the answer to the force question, and what follows.
struct TForceCase {
    // Case name, used as the gtest parameter name.
    const char* Name;
    // Run through OstraCtl after creation; the first-character test below skips the empty string.
    const wchar_t* Arrange; // ostractl arguments; "" for none
    // Marks R busy so that an ordinary dismount fails and the force question appears.
    bool MarkBusy;
    // Answer queued for the force question.
    int Answer;
    // Expected return of UnmountDisk, and whether R leaves the engine.
    bool Unmounted;
    // True when the forced dismount also fails and an error box follows the question.
    bool SecondBoxReportsFailure;
};

class ForceQuestionTest : public DiskActionsTest, public testing::WithParamInterface<TForceCase> {};

// The first box is always the force question with OK/Cancel and a warning icon. Cancel keeps the
// disk. OK forces it, and in the failing case a second box with the error icon reports that the
// dismount did not happen. Mountable stays true exactly when the disk stays up.
TEST_P(ForceQuestionTest, AnswerDecides) {
    const TForceCase& c = GetParam();
    TNvMainGUIForm& form = Create(Config(DiskItem('R', 16, true)));
    ASSERT_TRUE(Disk(0).Mounted());
    if (c.MarkBusy) {
        ASSERT_EQ(OstraCtl(L"busy R on"), 0);
    }
    // Arrange is never null here, so testing its first character tells an empty command apart.
    if (*c.Arrange) {
        ASSERT_EQ(OstraCtl(c.Arrange), 0);
    }

    TestPrompt().QueueAnswer(c.Answer);
    EXPECT_EQ(form.UnmountDisk(Disk(0), false), c.Unmounted);

    std::vector<std::wstring> texts = PromptTexts();
    ASSERT_EQ(texts.size(), c.SecondBoxReportsFailure ? 2u : 1u);
    EXPECT_EQ(texts[0],
              L"Unable to dismount volume R: Perhaps it contains open files or is locked. Force dismount?");
    EXPECT_EQ(TestPrompt().Calls()[0].Flags, static_cast<UINT>(MB_OKCANCEL | MB_ICONWARNING));
    if (c.SecondBoxReportsFailure) {
        EXPECT_EQ(texts[1], L"Unable to dismount volume R:");
        EXPECT_EQ(TestPrompt().Calls()[1].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    }
    EXPECT_EQ(Disk(0).Mounted(), !c.Unmounted);
    EXPECT_EQ(EngineLine('R').empty(), c.Unmounted) << EngineLine('R');
    // Configured to mount at the next start unless the unmount went through.
    EXPECT_EQ(Disk(0).Mountable(), !c.Unmounted);
}

// The name generator turns each case's Name into the test's suffix, so gtest can report each case
// by name.
INSTANTIATE_TEST_SUITE_P(
    Dismount, ForceQuestionTest,
    testing::Values(TForceCase{"BusyCancelKeepsTheDisk", L"", true, IDCANCEL, false, false},
                    TForceCase{"BusyForcedGoes", L"", true, IDOK, true, false},
                    TForceCase{"ForcedFailsToo", L"fail OstraUnmountEx 5 2", false, IDOK, false, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// With the force flag set, a busy disk is dismounted at once; no box appears and R leaves the
// engine.
TEST_F(DiskActionsTest, ForceFromTheCommandLineSkipsTheQuestion) {
    TNvMainGUIForm& form = Create(Config(DiskItem('R', 16, true)));
    ASSERT_EQ(OstraCtl(L"busy R on"), 0);
    form.SetForceUnount(true);
    EXPECT_TRUE(form.UnmountDisk(Disk(0), false));
    EXPECT_TRUE(PromptTexts().empty());
    EXPECT_EQ(EngineLine('R'), "");
}

// Each pass clears the prompt, builds a disk that saves to an image file, and makes the engine's
// image save fail with the given code. Only OK dismounts. OstraCtl reset at the end removes the
// arranged failure before the next pass.
TEST_F(DiskActionsTest, FailedSaveAsksItsOwnQuestion) {
    for (int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer == IDOK ? "forced" : "cancelled");
        TestPrompt().Clear();
        TNvMainGUIForm& form = Create(Config(DiskItem('R', 16, true)));
        ASSERT_TRUE(Disk(0).Mounted());
        Disk(0).SetSaveToImage(true);
        Disk(0).SetImageFile(L"C:\\images\\r.img");
        // The save fails even with the force word: losing data needs a yes.
        form.SetForceUnount(true);
        ASSERT_EQ(OstraCtl(L"fail OstraSaveImage 112"), 0);

        TestPrompt().QueueAnswer(answer);
        EXPECT_EQ(form.UnmountDisk(Disk(0), false), answer == IDOK);
        ASSERT_EQ(TestPrompt().Calls().size(), 1u);
        const std::wstring& text = TestPrompt().Calls()[0].Text;
        // rfind starting at position 0 can only match at index 0, so this is a starts-with check
        // on the message, the engine's failure text and the code. Narrow prints the whole text on
        // failure.
        EXPECT_EQ(
            text.rfind(
                L"The contents of volume R: could not be saved to its image file.\r\nSaving image failed\r\n"
                L"112 ",
                0),
            0u)
            << Narrow(text);
        EXPECT_NE(
            text.find(
                L"\r\n\r\nIf you force the dismount, everything not saved to the image file will be lost. "
                L"Force dismount?"),
            std::wstring::npos);
        EXPECT_EQ(TestPrompt().Calls()[0].Flags, static_cast<UINT>(MB_OKCANCEL | MB_ICONWARNING));
        EXPECT_EQ(EngineLine('R').empty(), answer == IDOK);
        Form.reset();
        OstraCtl(L"reset");
    }
}

// The volume is mounted through its own TLogonVolume before the form exists, so the engine already
// holds R when the form starts. The form's disk is reported mounted, but it is refused for every
// change.
TEST_F(DiskActionsTest, DiskOfAnotherUserIsRefusedWithTheWarning) {
    // Another manager's disk: already up in the engine when this one starts.
    TLogonVolume other;
    other.SetLetter(L'R');
    other.SetSize(16 * MB);
    other.SetFileSystem(fsNTFS);
    other.Mount();
    TNvMainGUIForm& form = Create(Config(DiskItem('R', 16, true)));
    ASSERT_TRUE(Disk(0).Mounted());
    bool dialogRan = false;
    // Assigns and returns true, so dialogRan shows whether the dialog was ever opened.
    form.SetDiskDialogForTests([&](HWND, bool, uint64_t, TDiskDialogValues&) { return dialogRan = true; });

    const std::wstring warning =
        L"You cannot perform this operation on a disk currently mounted by another user";
    // Both calls below, and the properties edit, each produce the same warning. Nothing is deleted
    // and R stays in the engine.
    EXPECT_FALSE(form.UnmountDisk(Disk(0), false));
    EXPECT_FALSE(form.UnmountDisk(Disk(0), true));
    form.EditDiskProperties(Disk(0));
    EXPECT_FALSE(dialogRan);
    EXPECT_EQ(PromptTexts(), (std::vector<std::wstring>{warning, warning, warning}));
    for (const auto& call : TestPrompt().Calls())
        EXPECT_EQ(call.Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(form.UserVolumeList()->Count(), 1) << "not deleted";
    EXPECT_FALSE(EngineLine('R').empty());
}

// Mount All counts S as already mounted, so only R reaches the engine. Unmount All then unmounts
// both, so three create or unmount calls are sampled in all, each with the action list suspended.
// Balloons add up while hidden, 1 then 2, and none appear while shown.
TEST_F(DiskActionsTest, AllDiskCommandsShowTheBalloonOnlyWhileHidden) {
    for (bool visible : {false, true}) {
        SCOPED_TRACE(visible ? "window shown" : "window hidden");
        GWitness = {};
        TNvMainGUIForm& form = Create(Config(DiskItem('R', 16, false) + DiskItem('S', 8, true)), visible);
        ASSERT_TRUE(form.InitDone());
        ASSERT_TRUE(form.TrayIcon().Visible());
        TScopedEngineApi engine(WitnessingEngine());

        // S is already mounted: that counts as a success.
        form.ExecuteAction(aiMountAll);
        EXPECT_TRUE(Disk(0).Mounted());
        EXPECT_EQ(form.TrayIcon().BalloonCount(), visible ? 0 : 1);
        if (!visible) {
            EXPECT_EQ(form.TrayIcon().BalloonText(), L"All RAM disks have been mounted successfully");
        }

        form.ExecuteAction(aiUnmountAll);
        EXPECT_FALSE(Disk(0).Mounted());
        EXPECT_FALSE(Disk(1).Mounted());
        EXPECT_EQ(form.TrayIcon().BalloonCount(), visible ? 0 : 2);
        if (!visible) {
            EXPECT_EQ(form.TrayIcon().BalloonText(), L"All RAM disks have been unmounted successfully");
        }
        EXPECT_EQ(GWitness.SuspendedAtCall, (std::vector<bool>{true, true, true}))
            << "no action runs while the all-disk commands work";
        EXPECT_FALSE(form.ActionList().Suspended());
        EXPECT_TRUE(PromptTexts().empty());
        Form.reset();
    }
}

// The form is hidden, so a full success would show a balloon. R is busy and the force question is
// cancelled. S is still unmounted, yet the partial failure suppresses the balloon.
TEST_F(DiskActionsTest, UnmountAllWithAFailureShowsNoBalloon) {
    TNvMainGUIForm& form = Create(Config(DiskItem('R', 16, true) + DiskItem('S', 8, true)));
    ASSERT_EQ(OstraCtl(L"busy R on"), 0);
    TestPrompt().QueueAnswer(IDCANCEL);
    form.UnmountAllDisks();
    EXPECT_TRUE(Disk(0).Mounted());
    EXPECT_FALSE(Disk(1).Mounted()) << "the others go on";
    EXPECT_EQ(form.TrayIcon().BalloonCount(), 0);
}

// The dialog stub grows the disk to 32 MB and records the free memory it was offered. It is
// offered 16 MB, the disk's own size. New settings are saved whatever the answer, but the engine
// size changes only after OK; the disk stays mounted either way.
TEST_F(DiskActionsTest, PropertiesOfAMountedDiskRemountOnlyWhenConfirmed) {
    for (int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer == IDOK ? "remount" : "keep");
        TestPrompt().Clear();
        TNvMainGUIForm& form = Create(Config(DiskItem('R', 16, true)));
        ASSERT_EQ(EngineSize('R'), 16 * MB);
        uint64_t offered = 0;
        form.SetDiskDialogForTests(
            [&](HWND, bool BootDisk, uint64_t UsedFreeMemory, TDiskDialogValues& Values) {
                EXPECT_FALSE(BootDisk);
                offered = UsedFreeMemory;
                Values.Size = 32 * MB;
                return true;
            });
        TestPrompt().QueueAnswer(answer);
        // Selects the only row so that aiProperties has a disk to act on.
        ASSERT_EQ(TListView(form.ListViewHandle()).Count(), 1);
        TListView(form.ListViewHandle()).SetSelected(0);
        ASSERT_TRUE(form.ExecuteAction(aiProperties));

        EXPECT_EQ(offered, 16 * MB) << "the disk's own memory counts as free";
        ASSERT_EQ(TestPrompt().Calls().size(), 1u);
        EXPECT_EQ(
            TestPrompt().Calls()[0].Text,
            L"Would you like to remount the disk now to apply the changes?\r\n\r\nThis will cause the disk "
            L"to "
            L"be unmounted and then mounted again with the new settings. Unless the disk is associated with "
            L"an image file, all its content will be lost.");
        EXPECT_EQ(TestPrompt().Calls()[0].Flags, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
        EXPECT_NE(ReadFileText(FDataFile).find("<size>32</size>"), std::string::npos) << "new settings saved";
        EXPECT_TRUE(Disk(0).Mounted());
        EXPECT_EQ(EngineSize('R'), (answer == IDOK ? 32 : 16) * MB);
        EXPECT_NE(ReadFileText(FDataFile).find("<mountable>true</mountable>"), std::string::npos);
        Form.reset();
        OstraCtl(L"reset");
    }
}

// The stub records the values it was opened with, then fills in a lowercase letter, FAT with
// compression, erase and one folder. When it declines, nothing is added or written. When it
// confirms, the letter is upper-cased, compression is dropped because the file system is not NTFS,
// and erase becomes WipeOnDismount. The new disk is mounted at 8 MB and saved.
TEST_F(DiskActionsTest, AddTakesTheDialogsValuesOrNothing) {
    TNvMainGUIForm& form = Create(Config(""));
    // Removes the file so that any write by a cancelled Add would become visible.
    DeleteFileW(FDataFile.c_str());
    TDiskDialogValues seen;
    bool confirm = false;
    form.SetDiskDialogForTests([&](HWND, bool BootDisk, uint64_t UsedFreeMemory, TDiskDialogValues& Values) {
        EXPECT_FALSE(BootDisk);
        EXPECT_EQ(UsedFreeMemory, 0u);
        seen = Values;
        Values.Letter = L'r';
        Values.Size = 8 * MB;
        Values.FileSystem = fsFAT;
        Values.VolumeCompression = true; // only NTFS compresses
        Values.EraseEnabled = true;
        Values.CreateFolders = {L"Temp"};
        return confirm;
    });

    ASSERT_TRUE(form.ExecuteAction(aiAdd));
    EXPECT_EQ(seen.Letter, form.FirstFreeLetter());
    EXPECT_EQ(seen.AutoFlushTime, 60u);
    EXPECT_EQ(form.UserVolumeList()->Count(), 0);
    EXPECT_EQ(ReadFileText(FDataFile), "") << "a cancelled Add writes nothing";

    confirm = true;
    ASSERT_TRUE(form.ExecuteAction(aiAdd));
    ASSERT_EQ(form.UserVolumeList()->Count(), 1);
    auto* disk = dynamic_cast<TLogonVolume*>(&Disk(0));
    ASSERT_NE(disk, nullptr);
    EXPECT_EQ(disk->Letter(), L'R');
    EXPECT_FALSE(disk->Compressed());
    EXPECT_TRUE(disk->WipeOnDismount());
    EXPECT_EQ(disk->CreateFolders(), std::vector<std::wstring>{L"Temp"});
    EXPECT_TRUE(disk->Mounted());
    EXPECT_EQ(EngineSize('R'), 8 * MB);
    EXPECT_NE(ReadFileText(FDataFile).find("<letter>R</letter>"), std::string::npos);
    EXPECT_TRUE(PromptTexts().empty());
}

// The busy R is selected and the force question is cancelled, so Delete keeps both disks and R's
// engine volume. The unmounted S is then deleted with no box, leaving R at index 0 and removing S
// from the data file.
TEST_F(DiskActionsTest, DeleteKeepsADiskThatCannotBeDismounted) {
    TNvMainGUIForm& form = Create(Config(DiskItem('R', 16, true) + DiskItem('S', 8, false)));
    ASSERT_EQ(OstraCtl(L"busy R on"), 0);
    TListView list(form.ListViewHandle());
    list.SetSelected(0);
    TestPrompt().QueueAnswer(IDCANCEL);
    ASSERT_TRUE(form.ExecuteAction(aiDelete));
    EXPECT_EQ(form.UserVolumeList()->Count(), 2);
    EXPECT_FALSE(EngineLine('R').empty());

    // An unmounted disk goes without any dismount, and the file is written.
    TestPrompt().Clear();
    list.SetSelected(1);
    ASSERT_TRUE(form.ExecuteAction(aiDelete));
    ASSERT_EQ(form.UserVolumeList()->Count(), 1);
    EXPECT_EQ(Disk(0).Letter(), L'R');
    EXPECT_EQ(ReadFileText(FDataFile).find("<letter>S</letter>"), std::string::npos);
    EXPECT_TRUE(PromptTexts().empty());
}

TEST_F(DiskActionsTest, DismountWaitsForTheEnginesOwnNotice) {
    TNvMainGUIForm& form = Create(Config(DiskItem('R', 16, true)));
    // A mounted disk must have a non-zero engine handle, or there would be no removal notice to
    // wait for.
    const uint64_t handle = Disk(0).VolumeHandle();
    ASSERT_NE(handle, 0u);
    // The stand-in's notice comes from its own thread; a wait that gave up
    // would leave it in the list once it arrives.
    form.SetRemovalTimeoutForTests(60000);
    ASSERT_TRUE(form.UnmountDisk(Disk(0), false));
    // Pumping afterwards lets any late notice be handled; the removal list must still be empty,
    // showing that the wait consumed the notice.
    PumpMessages(300);
    EXPECT_TRUE(form.RemovalEventList().empty());
}

// The tray's per-disk menu: captions, pictures and fixed enabled states.
struct TTrayCase {
    // Case name, used as the gtest parameter name.
    const char* Name;
    // Installs IsRegularUser and writes useraccess false into the configuration.
    bool RegularUser;
    // Makes the engine's initialize call fail, so nothing mounts at start and changes are refused.
    bool FailedStart;
};

class TrayDiskMenuTest : public DiskActionsTest, public testing::WithParamInterface<TTrayCase> {};

// Reads a caption by position into a zeroed 128-character buffer, so a failed read gives an empty
// string and longer captions are cut off.
std::wstring MenuText(HMENU Menu, int Position) {
    wchar_t text[128] = {};
    GetMenuStringW(Menu, Position, text, 128, MF_BYPOSITION);
    return text;
}

TEST_P(TrayDiskMenuTest, ItemsFollowTheRights) {
    const TTrayCase& c = GetParam();
    if (c.RegularUser)
        SetAdministratorCheck(&IsRegularUser);
    // A copy of the current engine table with initialize always returning 0. It is installed only
    // for FailedStart, and the unique_ptr keeps it in place until the test ends.
    TEngineApi failing = Engine();
    failing.OstraInitialize = [](OSTRA_EVENT_CALLBACK) -> OSTRA_BOOL { return 0; };
    std::unique_ptr<TScopedEngineApi> scope;
    if (c.FailedStart)
        scope = std::make_unique<TScopedEngineApi>(failing);
    TNvMainGUIForm& form = Create(Config(DiskItem('R', 16, true) + DiskItem('S', 512, false),
                                         c.RegularUser ? "<useraccess>false</useraccess>" : ""));
    // Changes are allowed only for an administrator whose engine started.
    const bool can = !c.RegularUser && !c.FailedStart;
    ASSERT_EQ(form.CanModify(), can);

    form.BuildTrayDiskMenu();
    TMenu menu(form.TrayDiskMenu());
    ASSERT_EQ(menu.Count(), 5); // two disks, a separator, Mount All, Unmount All
    EXPECT_EQ(MenuText(menu.Handle(), 1), L"S: [512 MB NTFS] ");
    EXPECT_EQ(menu.IdAt(2), 0);
    EXPECT_EQ(menu.IdAt(3), aiMountAll);
    EXPECT_EQ(menu.IdAt(4), aiUnmountAll);
    EXPECT_EQ(menu.Enabled(aiMountAll), can);
    EXPECT_EQ(menu.Enabled(aiUnmountAll), can);

    const bool mounted = !c.FailedStart;
    ASSERT_EQ(Disk(0).Mounted(), mounted);
    // Pictures: mounted and unmounted differ.
    MENUITEMINFOW info0{}, info1{};
    info0.cbSize = info1.cbSize = sizeof(MENUITEMINFOW);
    info0.fMask = info1.fMask = MIIM_BITMAP;
    // S is unmounted in every case and must have a picture. R shares S's picture exactly when R is
    // unmounted too, which happens only after a failed start.
    GetMenuItemInfoW(menu.Handle(), 0, TRUE, &info0);
    GetMenuItemInfoW(menu.Handle(), 1, TRUE, &info1);
    EXPECT_NE(info1.hbmpItem, nullptr);
    EXPECT_EQ(info0.hbmpItem == info1.hbmpItem, !mounted);

    struct TExpect {
        int Disk;
        TTrayDiskCommand Command;
        bool Enabled;
    };
    // Browse and Unmount need a mounted disk, Mount needs an unmounted one, and Properties only
    // needs rights. Save To Image is disabled for both disks in all three cases.
    const TExpect expected[] = {
        {0, tdBrowse, can && mounted},
        {0, tdMount, can && !mounted},
        {0, tdUnmount, can && mounted},
        {0, tdSaveToImage, false},
        {0, tdProperties, can},
        {1, tdBrowse, false},
        {1, tdMount, can},
        {1, tdUnmount, false},
        {1, tdSaveToImage, false},
        {1, tdProperties, can},
    };
    for (const TExpect& e : expected) {
        TMenu sub(menu.SubMenuAt(e.Disk));
        const int id = TrayDiskItemId(e.Disk, e.Command);
        ASSERT_TRUE(sub.HasItem(id)) << e.Disk << "/" << e.Command;
        EXPECT_EQ(sub.Enabled(id), e.Enabled) << e.Disk << "/" << e.Command;
    }
    // R's submenu has seven entries: Browse first, a separator (id 0) at position 1, and
    // Properties last.
    TMenu first(menu.SubMenuAt(0));
    ASSERT_EQ(first.Count(), 7);
    EXPECT_EQ(MenuText(first.Handle(), 0), L"&Browse");
    EXPECT_EQ(first.IdAt(1), 0);
    EXPECT_EQ(MenuText(first.Handle(), 6), L"&Properties");
}

INSTANTIATE_TEST_SUITE_P(Rights, TrayDiskMenuTest,
                         testing::Values(TTrayCase{"Administrator", false, false},
                                         TTrayCase{"RegularUser", true, false},
                                         TTrayCase{"FailedStart", false, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// One disk gives four items: the disk, a separator and the two all-disk commands.
TEST_F(DiskActionsTest, TrayItemsActOnTheDiskTheyWereBuiltFor) {
    TNvMainGUIForm& form = Create(Config(DiskItem('R', 16, false)));
    form.BuildTrayDiskMenu();
    ASSERT_EQ(TMenu(form.TrayDiskMenu()).Count(), 4);

    // An index that no longer names a disk does nothing.
    SendMessageW(form.Handle(), WM_COMMAND, TrayDiskItemId(3, tdMount), 0);
    EXPECT_EQ(EngineLine('R'), "");
    EXPECT_TRUE(PromptTexts().empty());

    SendMessageW(form.Handle(), WM_COMMAND, TrayDiskItemId(0, tdMount), 0);
    EXPECT_TRUE(Disk(0).Mounted());
    // Unmounting through the tray also clears Mountable, as the direct unmount does.
    SendMessageW(form.Handle(), WM_COMMAND, TrayDiskItemId(0, tdUnmount), 0);
    EXPECT_FALSE(Disk(0).Mounted());
    EXPECT_FALSE(Disk(0).Mountable());
}

// With no disks the menu starts with the separator, and both all-disk commands are disabled.
TEST_F(DiskActionsTest, EmptyTrayDiskMenuHasOnlyTheDisabledAllDiskItems) {
    TNvMainGUIForm& form = Create(Config(""));
    form.BuildTrayDiskMenu();
    TMenu menu(form.TrayDiskMenu());
    ASSERT_EQ(menu.Count(), 3);
    EXPECT_EQ(menu.IdAt(0), 0);
    EXPECT_FALSE(menu.Enabled(aiMountAll));
    EXPECT_FALSE(menu.Enabled(aiUnmountAll));
}

} // namespace

namespace {

// The icon is deleted behind the form's back with the same window and id 1, as a restarted shell
// would lose it. A balloon then cannot be shown. The TaskbarCreated message restores the icon, so
// the next balloon is counted: 1, not 2.
TEST_F(DiskActionsTest, TrayIconComesBackWhenTheShellRestarts) {
    TNvMainGUIForm& form = Create(Config(""));
    ASSERT_TRUE(form.TrayIcon().Visible());
    // The icon reaches the shell from a thread of its own.
    form.TrayIcon().WaitForShell();
    // A restarted shell knows no icons.
    NOTIFYICONDATAW gone{};
    gone.cbSize = sizeof(gone);
    gone.hWnd = form.Handle();
    gone.uID = 1;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &gone));
    form.ShowBalloon(L"lost");
    EXPECT_EQ(form.TrayIcon().BalloonCount(), 0) << "no icon to show it at";

    SendMessageW(form.Handle(), TTrayIcon::TaskbarCreatedMessage(), 0, 0);
    form.ShowBalloon(L"back");
    EXPECT_EQ(form.TrayIcon().BalloonCount(), 1);
    EXPECT_EQ(form.TrayIcon().BalloonText(), L"back");
}

} // namespace
