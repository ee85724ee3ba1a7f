// The Windows side of the language store: the embedded language file and the default language
// taken from the thread's locale. The test program embeds the joined language file the way the
// program does.
#include "localisation/LangClass.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(LangResourceTest, TheProcessStoreStartsWithTheEmbeddedLanguages) {
    TLanguage& lang = Lang();
    EXPECT_EQ(&lang, &Lang());
    EXPECT_FALSE(lang.IsExternal());
    EXPECT_EQ(lang.CurrLang(), L"");
    EXPECT_EQ(lang.GetItemName(L"&File"), L"&File");

    const std::vector<std::wstring> languages = lang.GetLanguages();
    ASSERT_EQ(languages.size(), 30u);
    EXPECT_EQ(languages[8], L"English");

    // Non-ASCII text survives the trip from the UTF-8 resource into UTF-16.
    lang.SetCurrLang(L"Russian");
    EXPECT_EQ(lang.GetItemName(L"&File"), L"&\u0424\u0430\u0439\u043B");
    EXPECT_EQ(lang.GetItemName(L"numa node"), L"\u0423\u0437\u0435\u043B NUMA");

    // Reading the resource again keeps the chosen language.
    lang.LoadFromResource();
    EXPECT_EQ(lang.CurrLang(), L"Russian");
    EXPECT_EQ(lang.GetItemName(L"&Cancel"), L"&\u041E\u0442\u043C\u0435\u043D\u0430");
}

TEST(LangResourceTest, ReadsTheResourceBytesUnchanged) {
    const std::string bytes = ReadLanguagesResource();
    ASSERT_GE(bytes.size(), 10u);
    EXPECT_EQ(bytes.substr(0, 10), "[English]\n");
    EXPECT_NE(bytes.find("\n[Estonian]\n"), std::string::npos);
}

TEST(LangResourceTest, DefaultLanguageFollowsTheThreadLocale) {
    struct Case {
        LANGID LangId;
        const wchar_t* Expected;
    };
    const Case cases[] = {
        {0x0407, L"German"},
        {0x241A, L"Croatian"}, // Serbian (Latin, Serbia)
        {0x0804, L"Chinese (Simplified)"},
        {0x0404, L"Chinese (Traditional)"},
        {0x0C04, L"English"},
        {0x0816, L"Portuguese (Brazil)"},
        {0x0409, L"English"},
    };
    const LCID saved = GetThreadLocale();
    for (const Case& c : cases) {
        ASSERT_TRUE(SetThreadLocale(MAKELCID(c.LangId, SORT_DEFAULT))) << std::hex << c.LangId;
        EXPECT_EQ(DefaultLanguageName(), c.Expected) << std::hex << c.LangId;
    }
    SetThreadLocale(saved);
}

} // namespace
