// The main window's settings and configuration methods over the real
// registry key, the real language store and the data file.
#include <gtest/gtest.h>

#include "app/AtomicFile.h"
#include "app/MainGUI.h"
#include "localisation/LangClass.h"
#include "mainwindow/AutoStartingApps.h"
#include "model/Volumes.h"
#include "support/TestSupport.h"

namespace {

// Path of the settings subkey under HKEY_CURRENT_USER; SetUp and TearDown delete the settings key,
// so each test starts with no stored values and leaves none behind.
const wchar_t* const GeneralPath = L"SOFTWARE\\Norvaxa\\Tarnwell\\General";

// Writes a REG_SZ value, creating the subkey if it is missing; the size counts the terminating
// zero, so "0" takes 2 wide units, or 4 bytes. The result is not checked: a failed write shows up
// later as a wrong value read back.
void Put(const wchar_t* Name, const std::wstring& Value) {
    RegSetKeyValueW(HKEY_CURRENT_USER, GeneralPath, Name, REG_SZ, Value.c_str(),
                    static_cast<DWORD>((Value.size() + 1) * sizeof(wchar_t)));
}

// Any failure to read (missing key or value, not a string, or longer than 256 units) gives
// "<missing>". No expected value equals it, so a value that the save did not write fails the
// comparison.
std::wstring Get(const wchar_t* Name) {
    wchar_t data[256] = {};
    DWORD size = sizeof(data);
    if (RegGetValueW(HKEY_CURRENT_USER, GeneralPath, Name, RRF_RT_REG_SZ, nullptr, data, &size) !=
        ERROR_SUCCESS)
        return L"<missing>";
    return data;
}

class MainGUIConfigTest : public ::testing::Test {
protected:
    void SetUp() override { DeleteSettingsKey(); }
    void TearDown() override {
        DeleteSettingsKey();
        // LoadRegistrySettings switches the process-wide store behind Lang(); without this reset a
        // language set here would reach later tests.
        Lang().SetCurrLang(L"English");
    }
};

TEST_F(MainGUIConfigTest, RegistryValuesReachTheLanguageStoreAndGoBackAsRead) {
    DWORD one = 1;
    // NoAutoLoad is stored as a DWORD here, yet the save writes it back as the string "1", so
    // reading a number and writing text are both covered.
    RegSetKeyValueW(HKEY_CURRENT_USER, GeneralPath, L"NoAutoLoad", REG_DWORD, &one, sizeof(one));
    Put(L"ShowTrayWarning", L"0");
    Put(L"TempBackup", L"C:\\Temp");
    // The lower-case name is kept as written (CurrLang stays "german"), yet the lookup still finds
    // the German section.
    Put(L"Language", L"german");
    TNvMainGUIForm form;
    form.LoadRegistrySettings();
    EXPECT_EQ(Lang().CurrLang(), L"german");
    EXPECT_EQ(Lang().GetItemName(L"&File"), L"&Datei");
    form.SaveRegistrySettings();
    EXPECT_EQ(Get(L"NoAutoLoad"), L"1");
    EXPECT_EQ(Get(L"ShowTrayWarning"), L"0");
    EXPECT_EQ(Get(L"TempBackup"), L"C:\\Temp");
    // ShowTempRootWarning was never put, so the save writes its default, true, as "1".
    EXPECT_EQ(Get(L"ShowTempRootWarning"), L"1");
    EXPECT_EQ(Get(L"Language"), L"german");

    // An unknown language fails after the other values were taken over.
    Lang().SetCurrLang(L"English");
    Put(L"TempBackup", L"D:\\New");
    Put(L"ShowTempRootWarning", L"0");
    Put(L"Language", L"Klingon");
    TNvMainGUIForm second;
    // "Klingon" is not in the language store, so the load throws; the save that follows shows that
    // TempBackup and ShowTempRootWarning had already been taken from the key before the throw.
    EXPECT_THROW(second.LoadRegistrySettings(), Exception);
    second.SaveRegistrySettings();
    EXPECT_EQ(Get(L"TempBackup"), L"D:\\New");
    EXPECT_EQ(Get(L"ShowTempRootWarning"), L"0");
    // Still "1" from the first save: the second form's save writes its own NoAutoLoad, which it
    // read from the key before the language failed.
    EXPECT_EQ(Get(L"NoAutoLoad"), L"1");
}

TEST_F(MainGUIConfigTest, UnreadableSettingsKeyKeepsTheDefaults) {
    // HKEY_CURRENT_USER stands for a key deleted meanwhile, so the settings key
    // cannot be opened at all.
    HKEY gone = nullptr;
    // The key is created and its handle kept, then deleted, so the handle names a deleted key.
    // Overriding HKEY_CURRENT_USER with it makes every open below HKCU in this process fail.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Norvaxa\\Gone", 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &gone, nullptr),
              ERROR_SUCCESS);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\Norvaxa\\Gone");
    ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, gone), ERROR_SUCCESS);
    TNvMainGUIForm form;
    bool failed = false;
    try {
        form.LoadRegistrySettings();
    } catch (const Exception&) {
        failed = true;
    }
    // The override is lifted before the save and before any check, so the save reaches the real
    // key and later tests see the normal HKEY_CURRENT_USER.
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(gone);
    EXPECT_TRUE(failed);

    // The notices are still due: their defaults are true.
    form.SaveRegistrySettings();
    // Each value is the form's default, because the failed load changed none of them.
    EXPECT_EQ(Get(L"NoAutoLoad"), L"0");
    EXPECT_EQ(Get(L"ShowTrayWarning"), L"1");
    EXPECT_EQ(Get(L"TempBackup"), L"");
    EXPECT_EQ(Get(L"ShowTempRootWarning"), L"1");
}

TEST_F(MainGUIConfigTest, ConfigurationGoesToTheDataFileUnlessAnotherIsNamed) {
    TNvMainGUIForm form;
    // LoadConfig throws while CreateConfigLists has not yet made the lists to fill.
    EXPECT_THROW(form.LoadConfig(csSettings), Exception); // no lists yet
    form.InitDataFile();
    form.CreateConfigLists();
    const std::wstring dataFile = form.DataFile();
    // The data file is removed so the second form can only see what this test's save wrote.
    DeleteFileW(dataFile.c_str());

    TTempDir dir;
    // One autorun entry and one mount item whose letter is lower case and whose image is empty.
    WriteTextFile(dir.Path() + L"in.xml", "<ramdisk><autorun><filename>x.exe</filename></autorun>"
                                          "<mount><item><letter>r</letter><image/></item></mount></ramdisk>");
    // A second argument names the file to read instead of the data file.
    form.LoadConfig(csSettings, dir.Path() + L"in.xml");
    ASSERT_EQ(form.UserVolumeList()->Count(), 1);
    EXPECT_EQ(form.AutoStaringApps()->Items(), std::vector<std::wstring>{L"x.exe"});
    // Without a file name the save goes to the data file that the second form then loads.
    form.SaveConfig(csSettings);

    TNvMainGUIForm other;
    other.InitDataFile();
    other.CreateConfigLists();
    other.LoadConfig(csSettings);
    ASSERT_EQ(other.UserVolumeList()->Count(), 1);
    // The lower-case "r" comes back as 'R'.
    EXPECT_EQ(other.UserVolumeList()->GetItem(0)->Letter(), L'R');
    EXPECT_EQ(other.AutoStaringApps()->Items(), std::vector<std::wstring>{L"x.exe"});
    DeleteFileW(dataFile.c_str());
}

} // namespace
