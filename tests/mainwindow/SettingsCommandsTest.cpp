// The Tools and Help commands of the real main window that change what the
// program keeps: Settings (memory, configuration file, registry, tray icon),
// Applications (administrators only, saved at once) and the language menu
// with Load Language. Dialogs are answered by a script, boxes by the
// recording prompt.
#include "app/ConfigFile.h"
#include "app/MainGUI.h"
#include "dialogs/AutoLaunch.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/Settings.h"
#include "engine/Format.h"
#include "mainwindow/AutoStartingApps.h"
#include "mainwindow/MainCommands.h"
#include "model/Volumes.h"
#include "ui/ListView.h"
#include "ui/Menu.h"
#include "ui/StatusBar.h"

#include <map>
#include <memory>
#include <optional>

namespace {

// The cancel test uses this to show that nothing was written to the registry after the key was
// deleted.
bool SettingsKeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Norvaxa\\Tarnwell", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Any attributes at all mean the path exists; INVALID_FILE_ATTRIBUTES covers a missing file.
bool FileExists(const std::wstring& Name) {
    return GetFileAttributesW(Name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// What the data file holds, read as the program reads it.
struct TSavedConfig {
    bool AllowNonAdminModify = false;
    bool LocalLinks = false;
    bool ShowIcon = false;
    bool AllowEject = false;
    std::vector<std::wstring> Apps;
};
// TConfigState holds references to fresh objects, so LoadConfig with csSettings writes the four
// flags straight into saved; the application list is copied out afterwards, and the disks and
// unreadable entries are dropped.
TSavedConfig ReadSavedConfig(const std::wstring& File) {
    TSavedConfig saved;
    TAutoStartingApps apps;
    TUserVolumeList disks;
    std::vector<std::wstring> unreadable;
    TConfigState state{saved.AllowNonAdminModify,
                       saved.LocalLinks,
                       saved.ShowIcon,
                       saved.AllowEject,
                       apps,
                       disks,
                       unreadable};
    LoadConfig(csSettings, File, state);
    saved.Apps = apps.Items();
    return saved;
}

bool IsRegularUser() {
    return false;
}

// Each test starts with no settings key and no data file, and TearDown restores the embedded
// language when a test left an external file loaded.
struct SettingsCommandsTest : DialogTest {
    void SetUp() override {
        DialogTest::SetUp();
        DeleteSettingsKey();
        OstraCtl(L"reset");
        FDataFile = GetDataFilePath();
        DeleteFileW(FDataFile.c_str());
    }
    void TearDown() override {
        Form.reset();
        SetAdministratorCheck(nullptr);
        if (Lang().IsExternal())
            Lang().LoadFromResource();
        DeleteFileW(FDataFile.c_str());
        DeleteSettingsKey();
        DialogTest::TearDown();
    }
    // The previous window is destroyed before the new one is made, so anything it saves on
    // destruction is in place when the new one reads; the prompt is cleared so tests see only
    // later boxes.
    TNvMainGUIForm& Create() {
        Form.reset();
        Form = std::make_unique<TNvMainGUIForm>();
        Form->SetQuitOnDestroy(false);
        Form->Create(false);
        EXPECT_TRUE(Form->InitDone());
        Prompt().Clear();
        return *Form;
    }
    // Runs a command while the script works the dialog it opens.
    bool Run(int Action, std::vector<std::function<void()>> Steps) {
        // The dialog is modal and blocks ExecuteAction, so the script is set up first and runs its
        // steps in turn while the dialog is up; Done reports whether every step ran.
        TModalScript script(std::move(Steps));
        bool ran = Form->ExecuteAction(Action);
        EXPECT_TRUE(script.Done());
        return ran;
    }
    // Throwing from inside a step fails the step when the dialog is not open, rather than using a
    // null pointer.
    static TSettingsForm& SettingsDialog() {
        auto* form = OpenDialog<TSettingsForm>(L"TSettingsForm");
        if (!form)
            throw std::runtime_error("the settings dialog is not up");
        return *form;
    }
    static TAutoLaunchForm& AppsDialog() {
        auto* form = OpenDialog<TAutoLaunchForm>(L"TAutoLaunchForm");
        if (!form)
            throw std::runtime_error("the applications dialog is not up");
        return *form;
    }
    // Every box's state as the dialog shows it, in the table's order.
    static std::vector<bool> BoxStates(TSettingsForm& Dialog) {
        std::vector<bool> states;
        // This needs the box ids to run consecutively from load-with-Windows to show-tray-icon;
        // those five ids give five states.
        for (int id = TSettingsForm::CheckBoxLoadWithWindowsId; id <= TSettingsForm::CheckBoxShowTrayIconId;
             ++id)
            states.push_back(Dialog.Item<TCheckBox>(id).Checked());
        return states;
    }

    std::wstring FDataFile;
    std::unique_ptr<TNvMainGUIForm> Form;
};

// The five options: the box that shows each, and where and which way round it is kept.
struct TOption {
    const char* Name;
    int BoxId;
    // The window getter that reads this option's current value.
    bool (TNvMainGUIForm::*Field)() const;
    bool Inverted;                       // the box is checked while the option is off
    bool TSavedConfig::*Saved = nullptr; // none: kept in the registry
};
// NoAutoLoad has no Saved member, so it is kept only in the registry; the other four are also
// checked in the data file.
const TOption Options[] = {
    {"NoAutoLoad", TSettingsForm::CheckBoxLoadWithWindowsId, &TNvMainGUIForm::NoAutoLoad, true},
    {"useraccess", TSettingsForm::CheckBoxAllowNonAdminModifyId, &TNvMainGUIForm::AllowNonAdminModify, false,
     &TSavedConfig::AllowNonAdminModify},
    {"alloweject", TSettingsForm::CheckBoxAllowEjectId, &TNvMainGUIForm::AllowEject, false,
     &TSavedConfig::AllowEject},
    {"locallinks", TSettingsForm::CheckBoxSystemWideLinksId, &TNvMainGUIForm::LocalLinks, true,
     &TSavedConfig::LocalLinks},
    {"trayicon", TSettingsForm::CheckBoxShowTrayIconId, &TNvMainGUIForm::ShowIcon, false,
     &TSavedConfig::ShowIcon},
};

// Each option in turn starts from a wiped slate: its box is clicked and OK pressed, only that
// option flips, and a second window reads back the chosen values.
TEST_F(SettingsCommandsTest, EachBoxChangesItsOwnOptionWhereItIsKeptAndLastsToTheNextRun) {
    for (const TOption& option : Options) {
        SCOPED_TRACE(option.Name);
        // The window of the previous round saves as it goes: gone before the slate is wiped.
        Form.reset();
        DeleteSettingsKey();
        DeleteFileW(FDataFile.c_str());
        TNvMainGUIForm& form = Create();
        std::map<const char*, bool> before;
        for (const TOption& o : Options)
            before[o.Name] = (form.*o.Field)();
        // Defaults: started with Windows, users may modify, ejects honoured, global letters, icon shown.
        const std::map<const char*, bool> defaults = {{"NoAutoLoad", false},
                                                      {"useraccess", true},
                                                      {"alloweject", true},
                                                      {"locallinks", false},
                                                      {"trayicon", true}};
        ASSERT_EQ(before, defaults);

        // The box states are read in the first step, before any click.
        std::vector<bool> shown;
        ASSERT_TRUE(Run(aiSettings, {[&] { shown = BoxStates(SettingsDialog()); },
                                     [&] { SettingsDialog().Item<TCheckBox>(option.BoxId).Send(BM_CLICK); },
                                     [&] { SettingsDialog().ClickButton(IDOK); }}));
        // Every default shows checked, the two inverted options included.
        EXPECT_EQ(shown, std::vector<bool>(5, true));

        // Only the option whose box was clicked flips; the other four keep their defaults.
        for (const TOption& o : Options)
            EXPECT_EQ((form.*o.Field)(), o.Name == option.Name ? !before[o.Name] : before[o.Name]) << o.Name;
        EXPECT_EQ(form.TrayIcon().Visible(), form.ShowIcon()) << "the icon follows at once";

        ASSERT_TRUE(FileExists(FDataFile)) << "saved at once";
        TSavedConfig saved = ReadSavedConfig(FDataFile);
        for (const TOption& o : Options)
            if (o.Saved) {
                EXPECT_EQ(saved.*o.Saved, (form.*o.Field)()) << o.Name;
            }
        // NoAutoLoad is kept in the registry as the text 1 or 0.
        EXPECT_EQ(GeneralSettingText(L"NoAutoLoad"), form.NoAutoLoad() ? L"1" : L"0");

        // The next run reads back what was chosen and shows the boxes so.
        std::map<const char*, bool> chosen;
        for (const TOption& o : Options)
            chosen[o.Name] = (form.*o.Field)();
        // Create destroys the first window, which saves, before the second one loads.
        TNvMainGUIForm& again = Create();
        for (const TOption& o : Options)
            EXPECT_EQ((again.*o.Field)(), chosen[o.Name]) << o.Name;
        EXPECT_EQ(again.TrayIcon().Visible(), again.ShowIcon());
        ASSERT_TRUE(Run(aiSettings, {[&] { shown = BoxStates(SettingsDialog()); },
                                     [&] { SettingsDialog().ClickButton(IDCANCEL); }}));
        // Every box began checked, so in the second run only the clicked one, inverted or not,
        // shows unchecked; its place in the vector is its BoxId's offset from the first id.
        std::vector<bool> expected(5, true);
        for (size_t i = 0; i < std::size(Options); ++i)
            expected[static_cast<size_t>(Options[i].BoxId - TSettingsForm::CheckBoxLoadWithWindowsId)] =
                Options[i].Name != option.Name;
        EXPECT_EQ(shown, expected);
    }
}

// One toggle hides the icon, and the second must bring it back.
TEST_F(SettingsCommandsTest, TrayIconComesBackWhenSwitchedOnAgain) {
    TNvMainGUIForm& form = Create();
    auto toggleTray = [&] {
        return Run(aiSettings, {[&] { SettingsDialog().CheckBoxShowTrayIcon().Send(BM_CLICK); },
                                [&] { SettingsDialog().ClickButton(IDOK); }});
    };
    ASSERT_TRUE(form.TrayIcon().Visible());
    ASSERT_TRUE(toggleTray());
    EXPECT_FALSE(form.TrayIcon().Visible());
    ASSERT_TRUE(toggleTray());
    EXPECT_TRUE(form.TrayIcon().Visible());
}

// All five boxes are clicked and then Cancel is pressed: the options keep their defaults and
// neither the data file nor the settings key comes back.
TEST_F(SettingsCommandsTest, CancelChangesAndWritesNothing) {
    TNvMainGUIForm& form = Create();
    // Start-up wrote the registry; from here nothing may be written.
    DeleteSettingsKey();
    ASSERT_TRUE(Run(aiSettings, {[&] {
                                     for (const TOption& o : Options)
                                         SettingsDialog().Item<TCheckBox>(o.BoxId).Send(BM_CLICK);
                                 },
                                 [&] { SettingsDialog().ClickButton(IDCANCEL); }}));
    EXPECT_FALSE(form.NoAutoLoad());
    EXPECT_TRUE(form.AllowNonAdminModify());
    EXPECT_FALSE(form.LocalLinks());
    EXPECT_TRUE(form.ShowIcon());
    EXPECT_TRUE(form.TrayIcon().Visible());
    EXPECT_FALSE(FileExists(FDataFile));
    EXPECT_FALSE(SettingsKeyExists());
}

// Settings follows useraccess for a regular user, while Applications stays disabled for anyone who
// is not an administrator, whatever useraccess says.
TEST_F(SettingsCommandsTest, ApplicationsNeedAnAdministratorWhateverUserAccessSays) {
    struct TCase {
        const char* Name;
        bool Administrator;
        const char* UserAccess;
        bool SettingsEnabled;
        bool AppsEnabled;
    } cases[] = {
        {"administrator", true, "true", true, true},
        {"regular user, others may modify", false, "true", true, false},
        {"regular user, others may not", false, "false", false, false},
    };
    for (const TCase& c : cases) {
        SetAdministratorCheck(c.Administrator ? nullptr : &IsRegularUser);
        // Each case rewrites the file with a single autorun entry, a.exe, so a refused command can
        // be shown to leave it unchanged.
        WriteTextFile(
            FDataFile,
            std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ramdisk><config><useraccess>") +
                c.UserAccess +
                "</useraccess></config><autorun><filename>a.exe</filename>"
                "</autorun></ramdisk>\n");
        TNvMainGUIForm& form = Create();
        form.ActionList().UpdateAll();
        EXPECT_EQ(form.ActionList().Find(aiSettings)->Enabled, c.SettingsEnabled) << c.Name;
        EXPECT_EQ(form.ActionList().Find(aiApps)->Enabled, c.AppsEnabled) << c.Name;
        EXPECT_EQ(TMenu(GetMenu(form.Handle())).Enabled(aiApps), c.AppsEnabled) << c.Name;
        if (!c.AppsEnabled) {
            // Refused: no dialog comes up and the list stays.
            TModalScript script({});
            EXPECT_FALSE(form.ExecuteAction(aiApps)) << c.Name;
            EXPECT_EQ(form.AutoStaringApps()->Items(), std::vector<std::wstring>{L"a.exe"});
        }
        // The window is destroyed before the next case rewrites the file.
        Form.reset();
    }
}

TEST_F(SettingsCommandsTest, ApplicationsOkSavesAtOnceAndCancelKeepsTheList) {
    TNvMainGUIForm& form = Create();
    ASSERT_FALSE(FileExists(FDataFile));
    // The queued name answers the file dialog that the Add button opens; a path with a space ends
    // up quoted in the list.
    Prompt().QueueFile(L"C:\\Program Files\\Tool\\tool.exe");
    ASSERT_TRUE(
        Run(aiApps, {[&] { AppsDialog().ButtonAdd().Click(); }, [&] { AppsDialog().ClickButton(IDOK); }}));
    const std::vector<std::wstring> added = {L"\"C:\\Program Files\\Tool\\tool.exe\""};
    EXPECT_EQ(form.AutoStaringApps()->Items(), added);
    ASSERT_TRUE(FileExists(FDataFile)) << "OK saves the configuration";
    EXPECT_EQ(ReadSavedConfig(FDataFile).Apps, added);

    // Adding, editing and deleting, then Cancel: the window's list and the file stay.
    Prompt().QueueFile(L"C:\\Tools\\other.exe");
    // Selecting row 0 and deleting it removes tool.exe, leaving only other.exe in the dialog;
    // Cancel then drops both changes from the window and the file.
    ASSERT_TRUE(Run(aiApps, {[&] { AppsDialog().ButtonAdd().Click(); },
                             [&] {
                                 AppsDialog().ListView().SetSelected(0);
                                 AppsDialog().ButtonDel().Click();
                             },
                             [&] {
                                 EXPECT_EQ(AppsDialog().AutoStartingApps(),
                                           std::vector<std::wstring>{L"C:\\Tools\\other.exe"});
                                 AppsDialog().ClickButton(IDCANCEL);
                             }}));
    EXPECT_EQ(form.AutoStaringApps()->Items(), added);
    EXPECT_EQ(ReadSavedConfig(FDataFile).Apps, added);
}

// The language menu's command id of a language of the embedded file.
int LanguageItemId(const std::wstring& Name) {
    // Menu ids follow the embedded file's language order, starting at LanguageMenuFirstId; a name
    // that is not found gives the id one past the last language.
    TLanguage embedded(&ReadLanguagesResource);
    std::vector<std::wstring> names = embedded.GetLanguages();
    auto at = std::find(names.begin(), names.end(), Name);
    return LanguageMenuFirstId + static_cast<int>(at - names.begin());
}

// The English captions and hints taken right after start-up serve as the keys that
// Lang().GetItemName translates.
struct LanguageMenuTest : SettingsCommandsTest {
    struct TTexts {
        std::map<int, std::wstring> Captions, Hints;
    };
    // The actions' English texts, the keys of every translation.
    TTexts EnglishTexts() {
        TTexts texts;
        for (const auto& action : Form->ActionList().Actions()) {
            texts.Captions[action->Id] = action->Caption;
            texts.Hints[action->Id] = action->Hint;
        }
        return texts;
    }
    void PickLanguage(const std::wstring& Name) {
        // Sends the WM_COMMAND that clicking that language's menu item sends.
        SendMessageW(Form->Handle(), WM_COMMAND, MAKEWPARAM(LanguageItemId(Name), 0), 0);
    }
    std::wstring TopMenuCaption(int Position) const {
        wchar_t text[128] = {};
        GetMenuStringW(GetMenu(Form->Handle()), static_cast<UINT>(Position), text, 128, MF_BYPOSITION);
        return text;
    }
    std::wstring TrayCaptionAt(int Position) const {
        wchar_t text[128] = {};
        GetMenuStringW(Form->TrayMenu(), static_cast<UINT>(Position), text, 128, MF_BYPOSITION);
        return text;
    }
    // The tool bar's tip, asked for as the tool tip asks.
    std::wstring ToolTip(int Id) const {
        // idFrom carries the action id, and the window fills lpszText in its WM_NOTIFY reply; a
        // null text comes back as empty.
        NMTTDISPINFOW info{};
        info.hdr.hwndFrom = nullptr;
        info.hdr.idFrom = static_cast<UINT_PTR>(Id);
        info.hdr.code = TTN_GETDISPINFOW;
        SendMessageW(Form->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        return info.lpszText ? info.lpszText : L"";
    }
    std::wstring StatusText() const { return TStatusBar(Form->StatusBarHandle()).PanelText(0); }
    bool LanguageTicked(const std::wstring& Name) const {
        return TMenu(GetMenu(Form->Handle())).Checked(LanguageItemId(Name));
    }
    // Everything the window shows in the current language, against the English keys.
    void ExpectWindowIn(const TTexts& English) {
        static const wchar_t* const TopMenus[] = {L"&File", L"&Disk", L"&Image", L"&Tools", L"&Help"};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(TopMenuCaption(i), Lang().GetItemName(TopMenus[i])) << i;
        TMenu menu(GetMenu(Form->Handle()));
        for (const auto& [id, caption] : English.Captions) {
            TAction* action = Form->ActionList().Find(id);
            // Load Language keeps its English caption while every other caption is the translation
            // of its English key; actions with an empty hint skip the hint check.
            const std::wstring expected = id == aiLoadLanguage ? caption : Lang().GetItemName(caption);
            EXPECT_EQ(action->Caption, expected) << id;
            if (menu.HasItem(id)) {
                EXPECT_EQ(menu.Caption(id), action->MenuCaption()) << id;
            }
            const std::wstring& hint = English.Hints.at(id);
            if (!hint.empty()) {
                EXPECT_EQ(action->Hint, Lang().GetItemName(hint)) << id;
            }
        }
        EXPECT_EQ(ToolTip(aiMount), Lang().GetItemName(L"Mount Selected Disk"));
        EXPECT_EQ(TrayCaptionAt(TrayRamDiskPosition), Lang().GetItemName(L"&RAM Disk"));
        EXPECT_EQ(TrayCaptionAt(TrayImagePosition), Lang().GetItemName(L"Disk &Image"));
        EXPECT_EQ(TrayCaptionAt(TrayHelpPosition), Lang().GetItemName(L"&Help"));
        TMenu tray(Form->TrayMenu());
        for (int id : {aiShowApplication, aiExitApplication, aiCreateImage, aiAbout, aiUserManual})
            EXPECT_EQ(tray.Caption(id), Form->ActionList().Find(id)->MenuCaption()) << id;
        // The tray disk submenu is rebuilt before the check, so it is made in the current
        // language.
        Form->BuildTrayDiskMenu();
        EXPECT_EQ(TMenu(Form->TrayDiskMenu()).Caption(aiMountAll),
                  Form->ActionList().Find(aiMountAll)->MenuCaption());
        TListView list(Form->ListViewHandle());
        EXPECT_EQ(list.ColumnHeader(1), Lang().GetItemName(L"Size (MB)"));
        // No data file exists here, so no disk is mounted and the status text is formatted with 0.
        EXPECT_EQ(StatusText(), FormatText(Lang().GetItemName(L"%d RAM disks mounted"), {0}));
        EXPECT_NE(Form->TrayIcon().Hint().find(StatusText()), std::wstring::npos);
    }
};

TEST_F(LanguageMenuTest, PickingALanguageTranslatesEveryTextAtOnceAndIsRemembered) {
    Create();
    ASSERT_EQ(Lang().CurrLang(), L"English");
    const TTexts english = EnglishTexts();
    PickLanguage(L"German");
    EXPECT_EQ(Lang().CurrLang(), L"German");
    ExpectWindowIn(english);
    EXPECT_NE(TopMenuCaption(0), L"&File");
    EXPECT_NE(Form->ActionList().Find(aiMount)->Hint, L"Mount Selected Disk");
    EXPECT_TRUE(LanguageTicked(L"German"));
    EXPECT_FALSE(LanguageTicked(L"English"));
    // The choice is written to the registry at once, as Language under General.
    EXPECT_EQ(GeneralSettingText(L"Language"), L"German");
}

TEST_F(LanguageMenuTest, AnExternalFileLastsForTheRunOnlyAndAMenuChoiceRestoresTheEmbeddedFile) {
    Create();
    const TTexts english = EnglishTexts();
    TTempDir temp;
    const std::wstring file = temp.Path() + L"testish.ini";
    // The file starts with a byte order mark and holds one section, whose name becomes the current
    // language as checked below.
    WriteTextFile(file, "\xEF\xBB\xBF[Testish]\n&File=Fyle\n&Mount=Mownt\nMount Selected Disk=Mownt it\n"
                        "%d RAM disks mounted=%d diskz up\n");
    Prompt().QueueFile(file);
    ASSERT_TRUE(Form->ExecuteAction(aiLoadLanguage));
    ASSERT_EQ(Prompt().FileCalls().size(), 1u);
    EXPECT_EQ(Prompt().FileCalls()[0].Desc.FilterName, L"INI files");
    EXPECT_EQ(Prompt().FileCalls()[0].Desc.FilterPattern, L"*.ini");
    EXPECT_TRUE(Prompt().Calls().empty());
    EXPECT_TRUE(Lang().IsExternal());
    EXPECT_EQ(Lang().CurrLang(), L"Testish");
    ExpectWindowIn(english);
    EXPECT_EQ(TopMenuCaption(0), L"Fyle");
    EXPECT_EQ(ToolTip(aiMount), L"Mownt it");
    // The translated pattern %d diskz up, formatted with 0 mounted disks, reads 0 diskz up.
    EXPECT_EQ(StatusText(), L"0 diskz up");
    EXPECT_TRUE(LanguageTicked(L"English")) << "the menu keeps its tick";
    EXPECT_EQ(GeneralSettingText(L"Language"), L"English");

    // Destruction writes the registry: the stored language stays.
    Form.reset();
    EXPECT_EQ(GeneralSettingText(L"Language"), L"English");
    // The shared Lang() object still holds the external file, so the embedded file and English are
    // restored before the next window.
    Lang().LoadFromResource();
    Lang().SetCurrLang(L"English");

    // A menu choice after an external file brings the embedded languages back.
    Create();
    Prompt().QueueFile(file);
    ASSERT_TRUE(Form->ExecuteAction(aiLoadLanguage));
    ASSERT_TRUE(Lang().IsExternal());
    PickLanguage(L"German");
    EXPECT_FALSE(Lang().IsExternal());
    EXPECT_EQ(Lang().CurrLang(), L"German");
    // Picking a menu language reloads the embedded file, and its 30 languages are listed again.
    EXPECT_EQ(Lang().GetLanguages().size(), 30u);
    ExpectWindowIn(english);
    EXPECT_EQ(GeneralSettingText(L"Language"), L"German");
}

// Each bad file gives one error box and leaves German loaded, so the top menu keeps the German
// caption read before the loop.
TEST_F(LanguageMenuTest, ABadExternalFileIsReportedAndTheTextsStay) {
    Create();
    const TTexts english = EnglishTexts();
    PickLanguage(L"German");
    const std::wstring germanFile = TopMenuCaption(0);
    TTempDir temp;
    struct TCase {
        const char* Name;
        std::string Content; // none: the file does not exist
        std::wstring Error;  // empty: only that there is one
    } cases[] = {
        {"two sections", "[One]\n&File=A\n[Two]\n&File=B\n", L"Language file must contain one section"},
        {"no section", "&File=A\n", L"Language file must contain one section"},
        {"an empty section", "[Empty]\n; nothing\n", L"No such language: Empty"},
        {"a missing file", "", L""},
    };
    for (const TCase& c : cases) {
        Prompt().Clear();
        const std::wstring file = temp.Path() + Utf8ToWide(c.Name) + L".ini";
        // In the missing-file case nothing is written, so the queued name points at no file.
        if (!c.Content.empty())
            WriteTextFile(file, c.Content);
        Prompt().QueueFile(file);
        Form->ExecuteAction(aiLoadLanguage);
        ASSERT_EQ(Prompt().Calls().size(), 1u) << c.Name;
        EXPECT_EQ(Prompt().Calls()[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR)) << c.Name;
        if (!c.Error.empty()) {
            EXPECT_EQ(Prompt().Calls()[0].Text, c.Error) << c.Name;
        }
        EXPECT_FALSE(Lang().IsExternal()) << c.Name;
        EXPECT_EQ(Lang().CurrLang(), L"German") << c.Name;
        EXPECT_EQ(TopMenuCaption(0), germanFile) << c.Name;
    }
    ExpectWindowIn(english);

    // Cancelling the file dialog does nothing at all.
    Prompt().Clear();
    // Nothing is queued for the file prompt this time.
    Form->ExecuteAction(aiLoadLanguage);
    EXPECT_TRUE(Prompt().Calls().empty());
    EXPECT_EQ(Lang().CurrLang(), L"German");
}

} // namespace
