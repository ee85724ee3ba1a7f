// The language file reader: a whole file's bytes as the store's text, then
// every language chosen and every key of the file looked up and used as a
// format, as the program does with translated texts.
#include "FuzzInput.h"

#include "engine/Format.h"
#include "localisation/LangClass.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string bytes = FuzzBytes(Data, Size);

    // Decoding makes UTF-16 without lone surrogates, which encodes and
    // decodes back unchanged.
    const std::wstring wide = Utf8ToWide(bytes);
    FUZZ_CHECK(Utf8ToWide(WideToUtf8(wide)) == wide);
    FUZZ_CHECK(SameText(wide, FoldCase(wide)));

    TLanguage lang;
    try {
        lang.LoadFromText(bytes);
    } catch (const ELanguageError&) {
        return 0;
    }
    // The keys a file can have: the text before "=" on each line.
    std::vector<std::wstring> keys = {L"&File", L""};
    for (size_t pos = 0; pos < wide.size() && keys.size() < 64;) {
        size_t end = wide.find_first_of(L"\r\n", pos);
        if (end == std::wstring::npos)
            end = wide.size();
        const std::wstring_view line = std::wstring_view(wide).substr(pos, end - pos);
        const size_t eq = line.find(L'=');
        if (eq != std::wstring_view::npos)
            keys.emplace_back(TrimmedView(line.substr(0, eq)));
        pos = end + 1;
    }

    const std::vector<std::wstring> languages = lang.GetLanguages();
    for (size_t i = 0; i < languages.size() && i < 16; ++i) {
        try {
            lang.SetCurrLang(languages[i]);
            FUZZ_CHECK(SameText(lang.CurrLang(), languages[i]));
        } catch (const ELanguageError&) {
            continue; // a section without entries
        }
        for (const std::wstring& key : keys) {
            const std::wstring text = lang.GetItemName(key);
            FormatText(text, {L"name", L'R', 42, -7, 4096u, 0xC0000005u});
            FormatText(text, {});
        }
    }
    return 0;
}
