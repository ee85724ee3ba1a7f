// Per-user settings in HKCU\SOFTWARE\Norvaxa\Tarnwell\General.
#include <gtest/gtest.h>

#include "app/RegistrySettings.h"
#include "app/RegistryUtil.h"
#include "localisation/LangClass.h"
#include "support/TestSupport.h"

namespace {

// Language store text: three sections, each giving its own caption for "&File". The fixture's
// TLanguage is built from a function that returns this text.
const char* const Languages = "[English]\n"
                              "&File=&File\n"
                              "[German]\n"
                              "&File=&Datei\n"
                              "[Russian]\n"
                              "&File=&\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB\n";

const wchar_t* const GeneralPath = L"SOFTWARE\\Norvaxa\\Tarnwell\\General";

bool KeyExists(const wchar_t* Path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// ASSERT_EQ in a void helper only returns from the helper, so a failed write stops the helper and
// the test goes on. Type lets a caller store REG_EXPAND_SZ text.
void PutString(const wchar_t* Name, const std::wstring& Value, DWORD Type = REG_SZ) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, GeneralPath, Name, Type, Value.c_str(),
                              static_cast<DWORD>((Value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

void PutNumber(const wchar_t* Name, DWORD Value) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, GeneralPath, Name, REG_DWORD, &Value, sizeof(Value)),
              ERROR_SUCCESS);
}

// The stored value's type and text ("" and REG_NONE when missing).
std::pair<DWORD, std::wstring> Stored(const wchar_t* Name) {
    // RRF_RT_ANY accepts any value type and RRF_NOEXPAND returns REG_EXPAND_SZ text as stored, so
    // a check sees the type and text without any environment expansion.
    wchar_t data[512] = {};
    DWORD size = sizeof(data);
    DWORD type = REG_NONE;
    if (RegGetValueW(HKEY_CURRENT_USER, GeneralPath, Name, RRF_RT_ANY | RRF_NOEXPAND, &type, data, &size) !=
        ERROR_SUCCESS)
        return {REG_NONE, L""};
    return {type, data};
}

class RegistrySettingsTest : public ::testing::Test {
protected:
    // Each test gets its own language store built from Languages, apart from the process-wide
    // Lang().
    RegistrySettingsTest() : FLang([] { return std::string(Languages); }) {}
    void SetUp() override { DeleteSettingsKey(); }
    void TearDown() override { DeleteSettingsKey(); }

    // DefaultLanguage is the language taken when the key has no Language value: with Russian
    // passed and nothing stored, CurrLang becomes "Russian".
    void Load(const std::wstring& DefaultLanguage = L"German") {
        // Opening the settings key creates its parent key but not the General subkey itself, as
        // the first test checks.
        TRegKey key = OpenSettingsKey();
        LoadRegistrySettings(key.Get(), FSettings, FLang, DefaultLanguage);
    }
    void Save() {
        TRegKey key = OpenSettingsKey();
        SaveRegistrySettings(key.Get(), FSettings, FLang);
    }

    TLanguage FLang;
    TRegistrySettings FSettings;
};

TEST_F(RegistrySettingsTest, NoKeyGivesDefaultsAndCreatesTheKeyOnly) {
    // Non-default values in the field order NoAutoLoad, ShowTrayWarning, TempBackup,
    // ShowTempRootWarning; after the load each one must hold its default, so the load overwrites
    // every field even when the key has no value.
    FSettings = {true, false, L"stale", false};
    Load(L"Russian");
    EXPECT_FALSE(FSettings.NoAutoLoad);
    EXPECT_TRUE(FSettings.ShowTrayWarning);
    EXPECT_EQ(FSettings.TempBackup, L"");
    EXPECT_TRUE(FSettings.ShowTempRootWarning);
    EXPECT_EQ(FLang.CurrLang(), L"Russian");
    EXPECT_TRUE(KeyExists(L"SOFTWARE\\Norvaxa\\Tarnwell"));
    EXPECT_FALSE(KeyExists(GeneralPath)); // made by the first write, not by reading
}

// A DWORD counts as true when it is not zero (0xFFFFFFFF too). A string is read as a signed whole
// number, so "-3" is true. Text that is no number, or empty, leaves the field's default: false for
// NoAutoLoad, true for both warnings.
TEST_F(RegistrySettingsTest, BooleansReadFromStringsAndNumbers) {
    struct {
        const wchar_t* Name;
        bool Number;
        const wchar_t* Text;
        DWORD Value;
        bool Expected;
    } cases[] = {
        {L"NoAutoLoad", true, nullptr, 1, true},
        {L"NoAutoLoad", true, nullptr, 0, false},
        {L"NoAutoLoad", true, nullptr, 0xFFFFFFFF, true},
        {L"NoAutoLoad", false, L"1", 0, true},
        {L"NoAutoLoad", false, L"0", 0, false},
        {L"NoAutoLoad", false, L"-3", 0, true},
        {L"NoAutoLoad", false, L"yes", 0, false}, // not a number: the default
        {L"NoAutoLoad", false, L"", 0, false},
        {L"ShowTrayWarning", false, L"0", 0, false},
        {L"ShowTrayWarning", false, L"true", 0, true}, // not a number: the default
        {L"ShowTrayWarning", true, nullptr, 0, false},
        {L"ShowTempRootWarning", false, L"0", 0, false},
        {L"ShowTempRootWarning", false, L"x1", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(std::wstring(c.Name) + L" = " + (c.Text ? c.Text : std::to_wstring(c.Value))));
        // Each case starts from an empty key, so only that case's one value is present.
        DeleteSettingsKey();
        if (c.Number)
            PutNumber(c.Name, c.Value);
        else
            PutString(c.Name, c.Text);
        // Reset so that a field left over from the previous case cannot pass for the value just
        // read.
        FSettings = TRegistrySettings{};
        Load();
        bool got = std::wstring(c.Name) == L"NoAutoLoad"        ? FSettings.NoAutoLoad
                   : std::wstring(c.Name) == L"ShowTrayWarning" ? FSettings.ShowTrayWarning
                                                                : FSettings.ShowTempRootWarning;
        EXPECT_EQ(got, c.Expected);
    }
}

TEST_F(RegistrySettingsTest, TextsAreTakenUnchanged) {
    // A REG_EXPAND_SZ value with a variable and a trailing space: the loaded text must match it
    // exactly, unexpanded and untrimmed.
    PutString(L"TempBackup", L"%USERPROFILE%\\Temp ", REG_EXPAND_SZ);
    PutString(L"Language", L"german");
    Load(L"Russian");
    EXPECT_EQ(FSettings.TempBackup, L"%USERPROFILE%\\Temp ");
    EXPECT_EQ(FLang.CurrLang(), L"german");
    EXPECT_EQ(FLang.GetItemName(L"&File"), L"&Datei");
}

// Language is read last: when it fails, the four values before it are already in FSettings, and
// the current language is left empty.
TEST_F(RegistrySettingsTest, UnknownLanguageRaisesAfterTheOtherValuesWereRead) {
    PutString(L"NoAutoLoad", L"1");
    PutString(L"ShowTrayWarning", L"0");
    PutString(L"TempBackup", L"C:\\Old");
    PutString(L"ShowTempRootWarning", L"0");
    PutString(L"Language", L"Klingon");
    // ErrorOf runs the load and returns the thrown message.
    EXPECT_EQ(ErrorOf([&] { Load(); }), L"No such language: Klingon");
    EXPECT_TRUE(FSettings.NoAutoLoad);
    EXPECT_FALSE(FSettings.ShowTrayWarning);
    EXPECT_EQ(FSettings.TempBackup, L"C:\\Old");
    EXPECT_FALSE(FSettings.ShowTempRootWarning);
    EXPECT_EQ(FLang.CurrLang(), L"");
}

TEST_F(RegistrySettingsTest, TextStoredAsNumberRaisesAndStopsReading) {
    PutString(L"NoAutoLoad", L"1");
    // TempBackup must be text; a DWORD makes the load throw at that value.
    PutNumber(L"TempBackup", 5);
    PutString(L"ShowTempRootWarning", L"0");
    // Set to true while the key holds "0": only a load that got as far as this value would turn it
    // false.
    FSettings.ShowTempRootWarning = true;
    EXPECT_THROW(Load(), Exception);
    EXPECT_TRUE(FSettings.NoAutoLoad);
    EXPECT_TRUE(FSettings.ShowTempRootWarning); // after the failing value: not read
    EXPECT_EQ(FLang.CurrLang(), L"");
}

TEST_F(RegistrySettingsTest, SaveWritesStringsThatLoadBack) {
    FLang.SetCurrLang(L"Russian");
    // The é checks that non-ASCII text survives the round trip through the registry.
    FSettings = {true, false, L"D:\\T\u00E9mp", false};
    Save();
    // Booleans are written as the strings "1" and "0", all of type REG_SZ.
    EXPECT_EQ(Stored(L"NoAutoLoad"), std::make_pair(DWORD(REG_SZ), std::wstring(L"1")));
    EXPECT_EQ(Stored(L"ShowTrayWarning"), std::make_pair(DWORD(REG_SZ), std::wstring(L"0")));
    EXPECT_EQ(Stored(L"TempBackup"), std::make_pair(DWORD(REG_SZ), std::wstring(L"D:\\T\u00E9mp")));
    EXPECT_EQ(Stored(L"ShowTempRootWarning"), std::make_pair(DWORD(REG_SZ), std::wstring(L"0")));
    EXPECT_EQ(Stored(L"Language"), std::make_pair(DWORD(REG_SZ), std::wstring(L"Russian")));

    TRegistrySettings saved = FSettings;
    // FSettings is cleared and the language switched away, so only the load can bring back the
    // saved values.
    FSettings = TRegistrySettings{};
    FLang.SetCurrLang(L"English");
    Load();
    EXPECT_EQ(FSettings.NoAutoLoad, saved.NoAutoLoad);
    EXPECT_EQ(FSettings.ShowTrayWarning, saved.ShowTrayWarning);
    EXPECT_EQ(FSettings.TempBackup, saved.TempBackup);
    EXPECT_EQ(FSettings.ShowTempRootWarning, saved.ShowTempRootWarning);
    EXPECT_EQ(FLang.CurrLang(), L"Russian");
}

TEST_F(RegistrySettingsTest, LanguageOfAnExternalFileIsNotRemembered) {
    PutString(L"Language", L"German");

    // A language loaded from a file of its own is not remembered.
    TTempDir dir;
    WriteTextFile(dir.Path() + L"x.lng", "[Klingon]\n&File=&nIqHom\n");
    // Loading from a file marks the language as external, and the save then leaves the stored
    // Language value as it was.
    FLang.LoadFromFile(dir.Path() + L"x.lng");
    ASSERT_TRUE(FLang.IsExternal());
    Save();
    EXPECT_EQ(Stored(L"Language").second, L"German");
    EXPECT_EQ(Stored(L"NoAutoLoad").second, L"0"); // the other values are written
}

TEST_F(RegistrySettingsTest, UnknownStoredLanguageIsReportedOnceThenEnglish) {
    PutString(L"Language", L"Klingon");
    EXPECT_THROW(Load(), Exception);
    ASSERT_EQ(FLang.CurrLang(), L"");
    // After the failed load the current language is empty, and the save stores that empty text.
    Save(); // quitting writes back the empty current language
    EXPECT_EQ(Stored(L"Language").second, L"");

    TLanguage next([] { return std::string(Languages); });
    TRegKey key = OpenSettingsKey();
    // With an empty stored Language the load does not throw and does not take the German default:
    // the item keeps its own caption.
    EXPECT_NO_THROW(LoadRegistrySettings(key.Get(), FSettings, next, L"German"));
    EXPECT_EQ(next.GetItemName(L"&File"), L"&File");
}

} // namespace
