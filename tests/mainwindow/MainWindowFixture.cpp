/*
 * Each test starts and ends with no recorded prompts, no settings key, a reset engine and no data
 * file. Create writes the configuration to the data file and then builds the window from that
 * file, so the window always reads what the test wrote.
 */
#include "MainWindowFixture.h"

#include "app/ConfigFile.h"
#include "support/TestSupport.h"

void MainWindowFixture::SetUp() {
    TestPrompt().Clear();
    DeleteSettingsKey();
    ASSERT_EQ(OstraCtl(L"reset"), 0);
    FDataFile = GetDataFilePath();
    DeleteFileW(FDataFile.c_str());
}

void MainWindowFixture::TearDown() {
    // The form is destroyed first, while the engine and the data file are still in place; the
    // cleanup of those follows.
    Form.reset();
    SetAdministratorCheck(nullptr);
    DeleteFileW(FDataFile.c_str());
    DeleteSettingsKey();
    OstraCtl(L"reset");
    TestPrompt().Clear();
}

TNvMainGUIForm& MainWindowFixture::Create(const std::string& Configuration, bool Show,
                                          const std::wstring& StartLine) {
    WriteTextFile(FDataFile, Configuration);
    return CreateFromDataFile(Show, StartLine);
}

TNvMainGUIForm& MainWindowFixture::CreateFromDataFile(bool Show, const std::wstring& StartLine) {
    Form = std::make_unique<TNvMainGUIForm>();
    Form->SetQuitOnDestroy(false);
    // Long enough for the stand-in's removal notices on a busy machine.
    Form->SetRemovalTimeoutForTests(5000);
    Form->SetStartCommandLine(StartLine);
    Form->Create(Show);
    return *Form;
}
