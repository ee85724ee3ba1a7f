// The real main window, created in this process against the stand-in engine:
// its start-up sequence, the list and status texts, closing, quitting and the
// rights of a regular user. Boxes are answered by the recording prompt.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "app/ConfigFile.h"
#include "app/MainGUI.h"
#include "engine/EngineApi.h"
#include "engine/VirtualVolume.h"
#include "localisation/LangClass.h"
#include "mainwindow/MainCommands.h"
#include "model/Volumes.h"
#include "MainWindowFixture.h"
#include "support/TestSupport.h"
#include "ui/ListView.h"
#include "ui/Menu.h"
#include "ui/StatusBar.h"

namespace {

const std::string Head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Builds one mount entry of the configuration XML with an empty image filename and a fixed file
// system field; DiskItem('R', 16, true) gives letter R, size 16 and mountable true.
std::string DiskItem(char Letter, int SizeMB, bool Mountable) {
    return std::string("<item><filesystem>3</filesystem><letter>") + Letter + "</letter><size>" +
           std::to_string(SizeMB) + "</size><image><filename/></image><mountable>" +
           (Mountable ? "true" : "false") + "</mountable></item>";
}

// Options goes inside the config section and Disks inside the mount section, after the declaration
// in Head; Config("", "") gives a document whose two sections are both empty.
std::string Config(const std::string& Options, const std::string& Disks) {
    return Head + "<ramdisk><config>" + Options + "</config><mount>" + Disks + "</mount></ramdisk>\n";
}

// Runs the control tool from BinDir with the list argument and returns what it printed, so an
// empty result means it listed no volume.
std::string EngineList() {
    std::string out;
    RunAndCapture(L"\"" + BinDir() + L"ostractl.exe\" list", out);
    return out;
}

// Whether the engine has a volume linked to Letter ("HANDLE LETTER ..." lines).
bool EngineHasVolumeOn(char Letter) {
    // The letter must have a space on each side, so 'R' is not matched inside a longer word of the
    // listing.
    const std::string list = EngineList();
    return list.find(std::string(" ") + Letter + " ") != std::string::npos;
}

// Handed to SetAdministratorCheck, it makes the window treat the current user as not an
// administrator.
bool IsRegularUser() {
    return false;
}

// Tests write FDataFile before calling Create, so the window loads that configuration during its
// start-up.
class MainWindowTest : public MainWindowFixture {
protected:
    // The language test switches the shared Lang() object to German, and later tests compare
    // English texts, so English is restored after every test.
    void TearDown() override {
        MainWindowFixture::TearDown();
        Lang().SetCurrLang(L"English");
    }

    // Show decides whether the window is visible once created; the closing test needs it visible
    // so Close has something to hide.
    TNvMainGUIForm& Create(bool Show = false) { return CreateFromDataFile(Show); }

    // UpdateAll runs first so each action's Enabled matches the window's state now, then the ids
    // of the enabled actions are collected.
    std::set<int> EnabledActions() {
        Form->ActionList().UpdateAll();
        std::set<int> enabled;
        for (const auto& action : Form->ActionList().Actions())
            if (action->Enabled)
                enabled.insert(action->Id);
        return enabled;
    }
};

// Replacing OstraInitialize with one that returns 0 makes the engine's start fail;
// TScopedEngineApi holds this table only for the test's scope.
TEST_F(MainWindowTest, FailedEngineStartLeavesOnlyTheSixActions) {
    TEngineApi failing = Engine();
    failing.OstraInitialize = [](OSTRA_EVENT_CALLBACK) -> OSTRA_BOOL { return 0; };
    TScopedEngineApi scope(failing);
    WriteTextFile(FDataFile, Config("", DiskItem('R', 16, true)));

    // A mountable R is in the file, yet after the failed start InitDone is false and the engine
    // lists nothing.
    TNvMainGUIForm& form = Create();
    EXPECT_FALSE(form.InitDone());
    ASSERT_EQ(PromptTexts(), std::vector<std::wstring>{L"Initialisation of OSTRA failed"});
    // Only the icon bits of the flags are compared, so the buttons shown do not matter.
    EXPECT_EQ(TestPrompt().Calls()[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(EnabledActions(), (std::set<int>{aiAbout, aiWebSite, aiCheckForUpdates, aiUserManual,
                                               aiShowApplication, aiExitApplication}));
    EXPECT_FALSE(form.CanModify());
    EXPECT_EQ(EngineList(), "") << "no disk may be mounted";

    // Showing the window: no regular-user notice without a completed start.
    TestPrompt().Clear();
    form.ShowMainWindow();
    EXPECT_TRUE(TestPrompt().Calls().empty());
}

// R is mountable and is mounted during start-up while S is not, so exactly one disk counts in the
// status bar and in the tray hint.
TEST_F(MainWindowTest, StartUpMountsLogonDisksAndFillsTheView) {
    WriteTextFile(FDataFile, Config("", DiskItem('R', 16, true) + DiskItem('S', 8, false)));
    TNvMainGUIForm& form = Create();
    // When the start fails, the text of the first box, if there is one, is printed to show why.
    ASSERT_TRUE(form.InitDone()) << (PromptTexts().empty() ? std::string() : Narrow(PromptTexts()[0]));
    EXPECT_TRUE(TestPrompt().Calls().empty());

    TListView list(form.ListViewHandle());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.ItemText(0, 0), L"R:");
    EXPECT_EQ(list.ItemText(0, 1), L"16");
    EXPECT_EQ(list.ItemText(0, 2), L"NTFS");
    // Image index 0 marks a mounted item and index 1 an unmounted one.
    EXPECT_EQ(list.ItemImage(0), 0); // mounted
    EXPECT_EQ(list.ItemImage(1), 1); // not mountable, so not mounted
    EXPECT_EQ(list.ItemGroup(0), 0);
    TStatusBar status(form.StatusBarHandle());
    EXPECT_EQ(status.PanelText(0), L"1 RAM disks mounted");
    EXPECT_NE(status.PanelText(1).find(L" MB memory free"), std::wstring::npos);
    EXPECT_EQ(status.PanelText(2), L"");
    const std::wstring& hint = form.TrayIcon().Hint();
    // rfind from position 0 only succeeds when the hint begins with that text.
    EXPECT_EQ(hint.rfind(L"Norvaxa RAM Disk ", 0), 0u);
    EXPECT_NE(hint.find(L"\r\n1 RAM disks mounted\r\n"), std::wstring::npos);
}

// The timer keeps the selection through 59 ticks and drops it on the 60th, after which every
// action that needs a selected disk is disabled while Mount All stays enabled.
TEST_F(MainWindowTest, SixtiethTickDropsTheSelection) {
    WriteTextFile(FDataFile, Config("", DiskItem('R', 16, false)));
    TNvMainGUIForm& form = Create();
    TListView list(form.ListViewHandle());
    // R is not mountable, so it is not mounted and Mount is offered for the selected item.
    list.SetSelected(0);
    EXPECT_TRUE(EnabledActions().count(aiMount));
    for (int i = 0; i < 59; ++i)
        form.TimerTimer();
    EXPECT_EQ(list.SelectedIndex(), 0);
    form.TimerTimer();
    EXPECT_EQ(list.SelectedIndex(), -1);
    std::set<int> enabled = EnabledActions();
    for (int id : {aiMount, aiUnmount, aiDelete, aiProperties, aiBrowseVolume, aiSaveToImage})
        EXPECT_FALSE(enabled.count(id)) << id;
    EXPECT_TRUE(enabled.count(aiMountAll));
}

// Each step changes the volume list directly and then calls UpdateDisplay; the rows must follow
// the list as changed, not as first loaded.
TEST_F(MainWindowTest, EachRefreshShowsTheDisksAsTheyAreNow) {
    WriteTextFile(FDataFile, Config("", DiskItem('R', 16, false) + DiskItem('S', 8, false)));
    TNvMainGUIForm& form = Create();
    TUserVolumeList& disks = *form.UserVolumeList();
    TListView list(form.ListViewHandle());
    auto shown = [&] {
        std::vector<std::vector<std::wstring>> rows;
        for (int i = 0; i < list.Count(); ++i) {
            rows.emplace_back();
            for (int column = 0; column < 5; ++column)
                rows.back().push_back(list.ItemText(i, column));
        }
        return rows;
    };
    // The width of the image file column while no row shows a path, used as the baseline for every
    // step.
    const int imageColumn = list.ColumnWidth(4);
    // No file there: the size shows 0 and the file system stays empty.
    const std::wstring image = L"C:\\no such folder\\" + std::wstring(40, L'i') + L".img";
    // Each step has a label, a change, and the five column texts expected for every row
    // afterwards: letter, size, file system, R when removable, and the image file.
    struct TStep {
        const char* What;
        std::function<void()> Change;
        std::vector<std::vector<std::wstring>> Rows;
    } steps[] = {
        {"as loaded", [] {}, {{L"R:", L"16", L"NTFS", L"", L""}, {L"S:", L"8", L"NTFS", L"", L""}}},
        {"R grown",
         [&] { disks.GetItem(0)->SetSize(2048ull * 1048576); },
         {{L"R:", L"2048", L"NTFS", L"", L""}, {L"S:", L"8", L"NTFS", L"", L""}}},
        {"S given an image file",
         [&] { disks.GetItem(1)->SetImageFile(image); },
         {{L"R:", L"2048", L"NTFS", L"", L""}, {L"S:", L"0", L"", L"", image}}},
        {"R removed", [&] { disks.Remove(disks.GetItem(0)); }, {{L"S:", L"0", L"", L"", image}}},
        {"S renamed T, removable, without its image file",
         [&] {
             // R was removed in the step before, so index 0 is now S.
             TUserVolume* disk = disks.GetItem(0);
             disk->SetLetter(L'T');
             disk->SetRemovable(true);
             disk->SetImageFile(L"");
         },
         {{L"T:", L"8", L"NTFS", L"R", L""}}},
        {"every disk removed", [&] { disks.Remove(disks.GetItem(0)); }, {}},
    };
    // The steps build on each other and run in order: the image column is wider than the baseline
    // only while S shows the long path, and returns to it once the path is cleared.
    for (const TStep& step : steps) {
        step.Change();
        form.UpdateDisplay();
        EXPECT_EQ(shown(), step.Rows) << step.What;
        // The image file column is as wide as its longest path, and no wider.
        if (step.Rows.size() > 0 && step.Rows.back()[4] == image)
            EXPECT_GT(list.ColumnWidth(4), imageColumn) << step.What;
        else
            EXPECT_EQ(list.ColumnWidth(4), imageColumn) << step.What;
    }
}

TEST_F(MainWindowTest, ClosingHidesWithTheTrayNoticeOnce) {
    TNvMainGUIForm& form = Create(true);
    ASSERT_TRUE(IsWindowVisible(form.Handle()));
    // Closing hides the window rather than destroying it, and the first close shows the tray
    // notice.
    form.Close();
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    ASSERT_EQ(TestPrompt().Calls().size(), 1u);
    EXPECT_NE(TestPrompt().Calls()[0].Text.find(L"remain running in the system tray"), std::wstring::npos);

    form.ShowMainWindow();
    // A second close after showing again adds no box, and the window still exists.
    form.Close();
    EXPECT_EQ(TestPrompt().Calls().size(), 1u) << "the notice shows once";
    EXPECT_TRUE(IsWindow(form.Handle()));

    // Remembered for the next run.
    Form.reset();
    TestPrompt().Clear();
    TNvMainGUIForm& again = Create(true);
    again.Close();
    EXPECT_TRUE(TestPrompt().Calls().empty());
}

// Both disks are mountable, so both are mounted at start-up, and that count of 2 appears in the
// question.
TEST_F(MainWindowTest, QuitAsksWithTheCountAndCancelKeepsEverything) {
    WriteTextFile(FDataFile, Config("", DiskItem('R', 16, true) + DiskItem('S', 16, true)));
    TNvMainGUIForm& form = Create();
    ASSERT_TRUE(form.InitDone());
    ASSERT_EQ(form.UserVolumeList()->GetDismountableCount(), 2);

    // The queued answer goes to the next box; Cancel must leave the window, its quitting state and
    // both mounts as they were.
    TestPrompt().QueueAnswer(IDCANCEL);
    form.ExecuteAction(aiExitApplication);
    ASSERT_EQ(TestPrompt().Calls().size(), 1u);
    const auto& ask = TestPrompt().Calls()[0];
    EXPECT_EQ(ask.Text,
              L"There are 2 logon-time RAM disks mounted. If you quit the application now, they will be "
              L"immediately dismounted.\r\n\r\nPlease confirm dismounting all these RAM disks.");
    EXPECT_EQ(ask.Flags, static_cast<UINT>(MB_OKCANCEL | MB_ICONWARNING));
    EXPECT_FALSE(form.Quitting());
    EXPECT_TRUE(IsWindow(form.Handle()));
    EXPECT_EQ(form.UserVolumeList()->GetTotalMountedCount(), 2);

    TestPrompt().QueueAnswer(IDOK);
    // The handle is kept because the form's window is gone once the quit goes through.
    HWND window = form.Handle();
    form.ExecuteAction(aiExitApplication);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(EngineHasVolumeOn('R')) << EngineList();
    EXPECT_FALSE(EngineHasVolumeOn('S')) << EngineList();
}

// A boot volume added and mounted after start-up does not count for the quit question: quitting
// asks nothing, the window goes and T stays listed by the engine.
TEST_F(MainWindowTest, QuitWithOnlyBootDisksAsksNothingAndLeavesThemMounted) {
    TNvMainGUIForm& form = Create();
    ASSERT_TRUE(form.InitDone());
    auto boot = std::make_unique<TBootVolume>();
    boot->SetLetter(L'T');
    boot->SetSize(8 * 1048576);
    boot->SetFileSystem(fsFAT);
    // The raw pointer is taken before ownership moves into the list, which owns the volume from
    // then on.
    TUserVolume* disk = boot.get();
    form.UserVolumeList()->Add(std::move(boot));
    disk->Mount();
    ASSERT_TRUE(disk->Mounted());

    HWND window = form.Handle();
    form.ExecuteAction(aiExitApplication);
    EXPECT_TRUE(TestPrompt().Calls().empty());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(EngineHasVolumeOn('T')) << EngineList();
}

// With no administrator and useraccess false the window cannot modify anything, so Add and
// Settings are disabled while About stays.
TEST_F(MainWindowTest, RegularUserIsToldOnEveryShowingAndWritesNoConfiguration) {
    SetAdministratorCheck(&IsRegularUser);
    const std::string config = Config("<useraccess>false</useraccess>", DiskItem('R', 16, false));
    WriteTextFile(FDataFile, config);
    TNvMainGUIForm& form = Create();
    ASSERT_TRUE(form.InitDone());
    EXPECT_FALSE(form.CanModify());
    std::set<int> enabled = EnabledActions();
    EXPECT_FALSE(enabled.count(aiAdd));
    EXPECT_FALSE(enabled.count(aiSettings));
    EXPECT_TRUE(enabled.count(aiAbout));

    // The notice must come on each showing, so the window is hidden again before the next one.
    for (int showing = 1; showing <= 2; ++showing) {
        form.ShowMainWindow();
        ASSERT_EQ(TestPrompt().Calls().size(), static_cast<size_t>(showing));
        EXPECT_NE(TestPrompt().Calls().back().Text.find(L"regular user"), std::wstring::npos);
        ShowWindow(form.Handle(), SW_HIDE);
    }

    // After quitting, the data file is read back and must match what was written byte for byte;
    // 4096 bytes is enough for this short configuration.
    form.QuitApplication();
    HANDLE file =
        CreateFileW(FDataFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[4096];
    DWORD read = 0;
    ReadFile(file, buffer, sizeof(buffer), &read, nullptr);
    CloseHandle(file);
    EXPECT_EQ(std::string(buffer, read), config) << "the configuration stays as it was";
}

TEST_F(MainWindowTest, UnreadableSettingsAndConfigurationAreShownAndStartUpGoesOn) {
    // A value of the wrong kind makes the registry unreadable.
    DWORD number = 1;
    RegSetKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Norvaxa\\Tarnwell\\General", L"TempBackup", REG_DWORD,
                    &number, sizeof(number));
    // The value maybe is not a boolean, so reading the configuration fails, yet start-up still
    // completes.
    WriteTextFile(FDataFile, Head + "<ramdisk><config><trayicon>maybe</trayicon></config></ramdisk>\n");
    TNvMainGUIForm& form = Create();
    EXPECT_TRUE(form.InitDone());
    std::vector<std::wstring> texts = PromptTexts();
    ASSERT_EQ(texts.size(), 2u);
    // The second box must begin with the configuration error prefix.
    EXPECT_EQ(texts[1].rfind(L"Error reading config file: ", 0), 0u) << Narrow(texts[1]);
    // The notices keep their defaults: due.
    EXPECT_TRUE(form.ShowTrayWarning());
}

TEST_F(MainWindowTest, WaitForRemovalEndsOnTheNoticeAndConsumesOneEntry) {
    TNvMainGUIForm& form = Create();
    // The low 32 bits go in wParam and the high 32 bits in lParam, and both messages carry the
    // same handle.
    const uint64_t handle = 0x8000000100000002ull;
    // Split as the engine's callback posts it.
    PostMessageW(form.Handle(), WM_VOLUME_REMOVED, static_cast<WPARAM>(handle & 0xFFFFFFFFu),
                 static_cast<LPARAM>(handle >> 32));
    PostMessageW(form.Handle(), WM_VOLUME_REMOVED, static_cast<WPARAM>(handle & 0xFFFFFFFFu),
                 static_cast<LPARAM>(handle >> 32));
    // WaitForRemoval returns after taking one matching notice, leaving the other in the removal
    // event list.
    form.WaitForRemoval(handle);
    EXPECT_EQ(form.RemovalEventList(), std::vector<uint64_t>{handle}) << "one notice consumed, one left";

    // Nobody reports the volume gone: the wait gives up at its bound.
    form.SetRemovalTimeoutForTests(50);
    form.WaitForRemoval(42);
    EXPECT_EQ(form.RemovalEventList().size(), 1u);
}

TEST_F(MainWindowTest, StoredLanguageTranslatesMenusAndTheList) {
    // The byte size of L"German" includes the terminating null, as REG_SZ data does.
    RegSetKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Norvaxa\\Tarnwell\\General", L"Language", REG_SZ,
                    L"German", sizeof(L"German"));
    TNvMainGUIForm& form = Create();
    ASSERT_EQ(Lang().CurrLang(), L"German");
    TMenu menu(GetMenu(form.Handle()));
    wchar_t caption[64] = {};
    GetMenuStringW(menu.Handle(), 0, caption, 64, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(caption), Lang().GetItemName(L"&File"));
    EXPECT_NE(std::wstring(caption), L"&File");
    EXPECT_EQ(form.ActionList().Find(aiMount)->Caption, Lang().GetItemName(L"&Mount"));
    // Load Language keeps its English caption whatever the language.
    EXPECT_EQ(form.ActionList().Find(aiLoadLanguage)->Caption, L"Load &Language...");
    TListView list(form.ListViewHandle());
    EXPECT_EQ(list.ColumnHeader(0), Lang().GetItemName(L"Letter"));
    TStatusBar status(form.StatusBarHandle());
    EXPECT_EQ(status.PanelText(0), FormatText(Lang().GetItemName(L"%d RAM disks mounted"), {0}));
}

} // namespace
