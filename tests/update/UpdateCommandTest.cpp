// The main window's Check for Updates command and the translation of the
// checker's texts, with the real window against the loopback server.
#include <gtest/gtest.h>

#include "app/ConfigFile.h"
#include "app/MainGUI.h"
#include "localisation/LangClass.h"
#include "mainwindow/MainCommands.h"
#include "support/TestSupport.h"
#include "update/LoopbackHttpServer.h"
#include "update/UpdateCheck.h"

#include <memory>

namespace {

// Each test starts and ends with no settings key and no data file, so the main window reads
// defaults. TearDown destroys the form before deleting them and restores English for later tests.
class UpdateCommandTest : public testing::Test {
protected:
    void SetUp() override {
        TestPrompt().Clear();
        DeleteSettingsKey();
        FDataFile = GetDataFilePath();
        DeleteFileW(FDataFile.c_str());
    }
    void TearDown() override {
        Form.reset();
        DeleteFileW(FDataFile.c_str());
        DeleteSettingsKey();
        Lang().SetCurrLang(L"English");
        TestPrompt().Clear();
    }
    TNvMainGUIForm& Create() {
        Form = std::make_unique<TNvMainGUIForm>();
        Form->SetQuitOnDestroy(false);
        Form->Create(false);
        return *Form;
    }

    std::wstring FDataFile;
    std::unique_ptr<TNvMainGUIForm> Form;
};

TEST_F(UpdateCommandTest, CheckForUpdatesShowsTheOutcome) {
    TLoopbackHttpServer server({{"/version.txt", {200, "2.7\n"}}});
    TNvMainGUIForm& form = Create();
    ASSERT_NE(form.VersionChecker(), nullptr);
    form.VersionChecker()->SetVersionFileURL(server.Url("/version.txt"));
    form.VersionChecker()->SetLocalVersionSource([] { return std::wstring(L"2.7"); });
    // Cleared after Create, so that the only call counted is the command's box.
    TestPrompt().Clear();
    EXPECT_TRUE(form.ExecuteAction(aiCheckForUpdates));
    // Exactly one request shows that the command ran a single check.
    EXPECT_EQ(server.RequestCount("/version.txt"), 1);
    ASSERT_EQ(TestPrompt().Calls().size(), 1u);
    EXPECT_EQ(TestPrompt().Calls()[0].Text,
              L"No new version is available at this time. You are using the latest version.");
    EXPECT_EQ(TestPrompt().Calls()[0].Caption, L"Norvaxa RAM Disk");
}

// The language is stored before the form is created, so the form must apply it to the checker as
// it starts. sizeof counts the terminating null, 14 bytes, as REG_SZ data includes it.
TEST_F(UpdateCommandTest, StoredLanguageTranslatesTheCheckersTexts) {
    RegSetKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Norvaxa\\Tarnwell\\General", L"Language", REG_SZ,
                    L"German", sizeof(L"German"));
    TNvMainGUIForm& form = Create();
    ASSERT_NE(form.VersionChecker(), nullptr);
    EXPECT_EQ(form.VersionChecker()->Text(TUpdateCheck::LangUpdateFoundTitle), L"Update gefunden");
    EXPECT_EQ(form.VersionChecker()->Text(TUpdateCheck::LangErrorCommServerReturnedNoData),
              L"Der Server hat keine Daten zurückgegeben");
}

} // namespace
