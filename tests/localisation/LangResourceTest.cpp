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

std::string_view ResourceView(const wchar_t* name) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC info = FindResourceW(module, name, MAKEINTRESOURCEW(10));
    const HGLOBAL data = info ? LoadResource(module, info) : nullptr;
    return data ? std::string_view(static_cast<const char*>(LockResource(data)), SizeofResource(module, info))
                : std::string_view();
}

TEST(LangResourceTest, TheBuiltIndexAnswersAsReadingTheWholeFile) {
    // The build indexes the sections of the file it embeds; a store that learns them from the
    // index must answer every entry of every language exactly as one that reads the text.
    const std::string_view index = ResourceView(L"LANGUAGEINDEX");
    ASSERT_FALSE(index.empty());
    TLanguage indexed;
    indexed.SetResourceView([] { return ResourceView(L"LANGUAGES"); },
                            [] { return ResourceView(L"LANGUAGEINDEX"); });
    indexed.LoadFromResource();
    TLanguage whole(&ReadLanguagesResource);
    ASSERT_EQ(indexed.GetLanguages(), whole.GetLanguages());

    // Every key of the file, whatever section it is in.
    std::vector<std::wstring> keys;
    const std::string text = ReadLanguagesResource();
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(pos, end - pos);
        const size_t eq = line.find('=');
        if (!line.empty() && line[0] != ';' && line[0] != '[' && eq != std::string::npos)
            keys.push_back(Utf8ToWide(line.substr(0, eq)));
        pos = end + 1;
    }
    ASSERT_GT(keys.size(), 1000u);
    for (const std::wstring& language : whole.GetLanguages()) {
        indexed.SetCurrLang(language);
        whole.SetCurrLang(language);
        size_t differing = 0;
        for (const std::wstring& key : keys)
            differing += indexed.GetItemName(key) != whole.GetItemName(key);
        EXPECT_EQ(differing, 0u) << WideToUtf8(language);
    }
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
