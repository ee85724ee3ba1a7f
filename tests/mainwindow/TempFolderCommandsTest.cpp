// The TEMP variables in the real main window against the stand-in engine:
// the notices at start-up, and the TEMP folder command storing the
// remembered folders.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/ConfigFile.h"
#include "app/MainGUI.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/TempFolder.h"
#include "engine/EngineApi.h"
#include "localisation/LangClass.h"
#include "mainwindow/MainCommands.h"
#include "MainWindowFixture.h"
#include "support/TestSupport.h"

namespace {

const wchar_t* const GeneralKey = L"SOFTWARE\\Norvaxa\\Tarnwell\\General";
const wchar_t* const TestEnvironmentKey = L"Software\\NorvaxaTests\\Environment";

const std::wstring LocalLettersNotice =
    L"The application has detected that you have the TMP/TEMP environment variables set to use a RAM disk. "
    L"In this "
    L"case some installation programs may not work correctly. Please turn the 'Global drive letters for RAM "
    L"volumes' option on in the settings in order to fix this problem.";
const std::wstring RootNotice = L"The application has detected that you have the TMP/TEMP environment "
                                L"variables set to use the root of a RAM "
                                L"disk. Some programs may not work correctly in this case. It is recommended "
                                L"to create a folder on the RAM disk "
                                L"and then update the variables to point to that folder, e.g. R:\\TEMP.";

// Sets a variable of this process for the scope (nullptr removes it); the
// start-up checks read the process's own environment.
class TScopedVariable {
public:
    // Saves the variable's current value, then sets the new one. GetEnvironmentVariableW returns
    // the needed size when 4096 characters are too few, so a value that long is not kept and is
    // removed on exit. A return of 0 also covers an empty value, which is likewise removed rather
    // than restored.
    TScopedVariable(const wchar_t* Name, const wchar_t* Value) : FName(Name) {
        wchar_t old[4096];
        DWORD length = GetEnvironmentVariableW(Name, old, 4096);
        if (length > 0 && length < 4096)
            FOld = std::wstring(old, length);
        SetEnvironmentVariableW(Name, Value);
    }
    // A null value removes the variable, so a variable that was unset before is unset again
    // afterwards.
    ~TScopedVariable() { SetEnvironmentVariableW(FName, FOld ? FOld->c_str() : nullptr); }

private:
    const wchar_t* FName;
    std::optional<std::wstring> FOld;
};

class TempFolderCommandsTest : public MainWindowFixture {
protected:
    // The base tear-down runs first, so the window is gone before the language goes back to
    // English, the language the notice texts above are written in.
    void TearDown() override {
        MainWindowFixture::TearDown();
        Lang().SetCurrLang(L"English");
    }

    // Starts the window with a mounted RAM disk on R: and the letters'
    // scope as given.
    TNvMainGUIForm& Start(bool LocalLinks) {
        // The locallinks element carries LocalLinks. The single mountable item puts the disk on
        // letter R, the letter the start-up checks in these tests treat as a RAM disk.
        return Create(std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ramdisk><config>") +
                      "<locallinks>" + (LocalLinks ? "true" : "false") +
                      "</locallinks></config><mount><item><filesystem>3</filesystem>"
                      "<letter>R</letter><size>16</size><image><filename/></image>"
                      "<mountable>true</mountable></item></mount></ramdisk>\n");
    }

    // The texts of every prompt since the last Clear, in the order they were shown, so the order
    // of notices is compared as well as their content.
    static std::vector<std::wstring> Shown() {
        std::vector<std::wstring> texts;
        for (const auto& call : TestPrompt().Calls())
            texts.push_back(call.Text);
        return texts;
    }
};

TEST_F(TempFolderCommandsTest, StartUpNoticesFollowTheVariablesAndTheLetterScope) {
    // Each row sets TMP and TEMP, picks the letters' scope and lists the notices expected, in
    // order. In "TEMP found when TMP is not", TMP is C:\Temp and only TEMP is r:\. The lower-case
    // root still brings both notices, so letters match in either case and each variable is
    // checked. In "a folder on a RAM disk with global letters", R:\TEMP with LocalLinks false
    // brings none.
    struct TCase {
        const char* Name;
        const wchar_t* Tmp; // nullptr: not set
        const wchar_t* Temp;
        bool LocalLinks;
        std::vector<std::wstring> Notices;
    } cases[] = {
        {"folder on a RAM disk, session-local letters", L"R:\\TEMP", L"C:\\Temp", true, {LocalLettersNotice}},
        {"root of a RAM disk, global letters", L"C:\\Temp", L"R:\\", false, {RootNotice}},
        {"both findings, the first one first", L"R:", L"C:\\Temp", true, {LocalLettersNotice, RootNotice}},
        {"TEMP found when TMP is not", L"C:\\Temp", L"r:\\", true, {LocalLettersNotice, RootNotice}},
        {"a trailing backslash counts as a root", nullptr, L"R:\\TEMP\\", false, {RootNotice}},
        {"a folder on a RAM disk with global letters", L"R:\\TEMP", L"R:\\TEMP", false, {}},
        {"normal disk", L"C:\\Temp", L"C:\\Temp", true, {}},
        {"a letter the engine does not know", L"S:\\", L"S:\\", true, {}},
        {"not set", nullptr, nullptr, true, {}},
        {"empty", L"", L"", true, {}},
    };
    // Each pass clears the prompt record and scopes both variables before starting. It destroys
    // the window at the end, before the variables go back, so every row starts a fresh window.
    for (const TCase& c : cases) {
        TestPrompt().Clear();
        TScopedVariable tmp(L"TMP", c.Tmp);
        TScopedVariable temp(L"TEMP", c.Temp);
        TNvMainGUIForm& form = Start(c.LocalLinks);
        // The notices come only after a finished start-up, so an unfinished one stops the test
        // rather than comparing notice lists.
        ASSERT_TRUE(form.InitDone()) << c.Name;
        EXPECT_EQ(Shown(), c.Notices) << c.Name;
        // Every notice must be shown with the information icon and no other icon bits.
        for (const auto& call : TestPrompt().Calls())
            EXPECT_EQ(call.Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION)) << c.Name;
        Form.reset();
    }
}

TEST_F(TempFolderCommandsTest, NoChecksWhenStartUpStoppedEarlier) {
    // Every letter would count as a RAM disk, had the checks run.
    TEngineApi failing = Engine();
    failing.OstraInitialize = [](OSTRA_EVENT_CALLBACK) -> OSTRA_BOOL { return 0; };
    failing.OstraIsMemoryVolume = [](wchar_t) -> OSTRA_BOOL { return 1; };
    TScopedEngineApi scope(failing);
    TScopedVariable temp(L"TEMP", L"R:\\");
    TNvMainGUIForm& form = Start(true);
    EXPECT_FALSE(form.InitDone());
    EXPECT_EQ(Shown(), std::vector<std::wstring>{L"Initialisation of OSTRA failed"});
}

// The first start leaves the prompt's check box unticked, and ShowTempRootWarning stays "1". The
// second queues a ticked box, which stores "0". The third start then shows nothing. Each setting
// is read only after the window is gone.
TEST_F(TempFolderCommandsTest, TheRootNoticeOptOutIsStoredAndHonoured) {
    TScopedVariable temp(L"TEMP", L"R:\\");
    // Left unticked: the notice stays due.
    Start(false);
    EXPECT_EQ(Shown(), std::vector<std::wstring>{RootNotice});
    Form.reset();
    EXPECT_EQ(GeneralSettingText(L"ShowTempRootWarning"), L"1");

    TestPrompt().Clear();
    TestPrompt().QueueCheck(true);
    Start(false);
    EXPECT_EQ(Shown(), std::vector<std::wstring>{RootNotice});
    Form.reset();
    EXPECT_EQ(GeneralSettingText(L"ShowTempRootWarning"), L"0");

    TestPrompt().Clear();
    Start(false);
    EXPECT_TRUE(Shown().empty()) << "silenced for good";
}

// The TEMP folder command, with the dialog pointed at a key of the test's own.
class TempFolderCommandTest : public TempFolderCommandsTest {
protected:
    // Wipes the test tree and seeds TEMP as REG_EXPAND_SZ. sizeof of the wide literal counts its
    // terminator in bytes. The dialog is then pointed at this key instead of the user's
    // environment.
    void SetUp() override {
        TempFolderCommandsTest::SetUp();
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\NorvaxaTests");
        RegSetKeyValueW(HKEY_CURRENT_USER, TestEnvironmentKey, L"TEMP", REG_EXPAND_SZ, L"c:\\Old\\Temp",
                        sizeof(L"c:\\Old\\Temp"));
        TTempFolderForm::SetEnvironmentKeyForTests(TestEnvironmentKey);
    }
    // The redirection is cleared before the tree is deleted, and the base fixture tears down last.
    void TearDown() override {
        TTempFolderForm::SetEnvironmentKeyForTests(L"");
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\NorvaxaTests");
        TempFolderCommandsTest::TearDown();
    }
    // Runs the command, with Press clicking a button of the dialog once it is up.
    void RunCommand(const std::wstring& TempText, int Button) {
        TTempFolderForm* dialog = nullptr;
        TModalScript script({[&] {
                                 dialog = OpenDialog<TTempFolderForm>(L"TTempFolderForm");
                                 ASSERT_NE(dialog, nullptr);
                                 dialog->EditTemp().SetText(TempText);
                             },
                             [&] {
                                 if (dialog)
                                     dialog->ClickButton(Button);
                             }});
        EXPECT_TRUE(Form->ExecuteAction(aiSetTempFolder));
        EXPECT_TRUE(script.Done());
    }
};

TEST_F(TempFolderCommandTest, OkStoresTheGrownListAndCancelWritesNothing) {
    // Seeded before Start, so the window loads D:\Temp as its remembered list.
    RegSetKeyValueW(HKEY_CURRENT_USER, GeneralKey, L"TempBackup", REG_SZ, L"D:\\Temp", sizeof(L"D:\\Temp"));
    Start(false);
    RunCommand(L"R:\\Temp", IDCANCEL);
    EXPECT_EQ(GeneralSettingText(L"TempBackup"), L"D:\\Temp");

    // Nothing written: a value taken away after start-up stays away.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, GeneralKey, L"TempBackup");
    RunCommand(L"R:\\Temp", IDCANCEL);
    EXPECT_EQ(GeneralSettingText(L"TempBackup"), std::nullopt);

    // OK prepends the key's old TEMP to the list the window loaded at start-up, even though the
    // stored value was deleted in between. So c:\Old\Temp comes back as C:\Old\Temp, ahead of
    // D:\Temp.
    RunCommand(L"R:\\Temp", IDOK);
    EXPECT_EQ(GeneralSettingText(L"TempBackup"), L"C:\\Old\\Temp,D:\\Temp") << "stored at once";
    wchar_t temp[64] = {};
    DWORD size = sizeof(temp);
    // RRF_NOEXPAND reads the REG_EXPAND_SZ value as stored. size is in bytes, 128 for the
    // 64-character buffer.
    RegGetValueW(HKEY_CURRENT_USER, TestEnvironmentKey, L"TEMP", RRF_RT_ANY | RRF_NOEXPAND, nullptr, temp,
                 &size);
    EXPECT_EQ(std::wstring(temp), L"R:\\Temp");
}

} // namespace
