#include "LangClass.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

constexpr char32_t ReplacementChar = 0xFFFD;

void AppendCodePoint(std::wstring& out, char32_t cp) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (cp > 0xFFFF) {
            cp -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
            return;
        }
    }
    out.push_back(static_cast<wchar_t>(cp));
}

bool IsBlank(wchar_t c) {
    return c <= L' ';
}

std::wstring_view Trim(std::wstring_view s) {
    size_t first = 0;
    while (first < s.size() && IsBlank(s[first]))
        ++first;
    size_t last = s.size();
    while (last > first && IsBlank(s[last - 1]))
        --last;
    return s.substr(first, last - first);
}

// Latin blocks where upper and lower case alternate: an upper-case letter at an even (or odd)
// code point is followed by its lower-case form.
void FoldAlternating(wchar_t& c, unsigned from, unsigned to, bool upperIsEven) {
    const unsigned u = static_cast<unsigned>(c);
    if (u >= from && u <= to && ((u & 1u) == 0) == upperIsEven)
        c = static_cast<wchar_t>(u + 1);
}

} // namespace

std::wstring Utf8ToWide(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b0 = static_cast<unsigned char>(utf8[i]);
        if (b0 < 0x80) {
            out.push_back(static_cast<wchar_t>(b0));
            ++i;
            continue;
        }
        size_t length;
        char32_t cp;
        // The valid range of the second byte narrows for E0, ED, F0 and F4, which rules out
        // over-long forms, surrogates and code points beyond U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            cp = b0 & 0x0F;
            if (b0 == 0xE0)
                low = 0xA0;
            if (b0 == 0xED)
                high = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            cp = b0 & 0x07;
            if (b0 == 0xF0)
                low = 0x90;
            if (b0 == 0xF4)
                high = 0x8F;
        } else {
            AppendCodePoint(out, ReplacementChar);
            ++i;
            continue;
        }
        size_t used = 1;
        bool valid = true;
        for (; used < length; ++used) {
            if (i + used >= n) {
                valid = false;
                break;
            }
            const unsigned char b = static_cast<unsigned char>(utf8[i + used]);
            const unsigned char lo = used == 1 ? low : 0x80;
            const unsigned char hi = used == 1 ? high : 0xBF;
            if (b < lo || b > hi) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        // A broken sequence is replaced by one U+FFFD and decoding resumes at the byte that broke it.
        AppendCodePoint(out, valid ? cp : ReplacementChar);
        i += used;
    }
    return out;
}

wchar_t FoldCaseChar(wchar_t c) {
    const unsigned u = static_cast<unsigned>(c);
    if (u < 0x80)
        return (u >= 'A' && u <= 'Z') ? static_cast<wchar_t>(u + 0x20) : c;
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7)
        return static_cast<wchar_t>(u + 0x20);
    if (u >= 0x100 && u <= 0x17F) {
        if (u == 0x130)
            return L'i';
        if (u == 0x178)
            return static_cast<wchar_t>(0xFF);
        if (u == 0x17F)
            return L's';
        FoldAlternating(c, 0x100, 0x12F, true);
        FoldAlternating(c, 0x132, 0x137, true);
        FoldAlternating(c, 0x139, 0x148, false);
        FoldAlternating(c, 0x14A, 0x177, true);
        FoldAlternating(c, 0x179, 0x17E, false);
        return c;
    }
    if (u >= 0x386 && u <= 0x3C2) {
        if (u == 0x386)
            return static_cast<wchar_t>(0x3AC);
        if (u >= 0x388 && u <= 0x38A)
            return static_cast<wchar_t>(u + 0x25);
        if (u == 0x38C)
            return static_cast<wchar_t>(0x3CC);
        if (u == 0x38E || u == 0x38F)
            return static_cast<wchar_t>(u + 0x3F);
        if ((u >= 0x391 && u <= 0x3A1) || (u >= 0x3A3 && u <= 0x3AB))
            return static_cast<wchar_t>(u + 0x20);
        if (u == 0x3C2) // final sigma
            return static_cast<wchar_t>(0x3C3);
        return c;
    }
    if (u >= 0x400 && u <= 0x52F) {
        if (u <= 0x40F)
            return static_cast<wchar_t>(u + 0x50);
        if (u <= 0x42F)
            return static_cast<wchar_t>(u + 0x20);
        if (u == 0x4C0)
            return static_cast<wchar_t>(0x4CF);
        FoldAlternating(c, 0x460, 0x481, true);
        FoldAlternating(c, 0x48A, 0x4BF, true);
        FoldAlternating(c, 0x4C1, 0x4CE, false);
        FoldAlternating(c, 0x4D0, 0x52F, true);
        return c;
    }
    if (u >= 0xFF21 && u <= 0xFF3A)
        return static_cast<wchar_t>(u + 0x20);
    return c;
}

std::wstring FoldCase(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out)
        c = FoldCaseChar(c);
    return out;
}

std::wstring DefaultLanguageNameFor(uint16_t langId) {
    struct Entry {
        unsigned Primary;
        const wchar_t* Section;
    };
    // Croatian, Serbian and Bosnian share 0x1A; the Serbian sections are only reachable from
    // the menu.
    static const Entry Sections[] = {
        {0x01, L"Arabic"},
        {0x02, L"Bulgarian"},
        {0x05, L"Czech"},
        {0x06, L"Danish"},
        {0x07, L"German"},
        {0x08, L"Greek"},
        {0x0A, L"Spanish"},
        {0x0B, L"Finnish"},
        {0x0C, L"French"},
        {0x0E, L"Hungarian"},
        {0x10, L"Italian"},
        {0x11, L"Japanese"},
        {0x12, L"Korean"},
        {0x13, L"Dutch"},
        {0x14, L"Norwegian"},
        {0x15, L"Polish"},
        {0x16, L"Portuguese (Brazil)"},
        {0x19, L"Russian"},
        {0x1A, L"Croatian"},
        {0x1B, L"Slovak"},
        {0x1D, L"Swedish"},
        {0x1F, L"Turkish"},
        {0x22, L"Ukrainian"},
        {0x25, L"Estonian"},
        {0x29, L"Persian (Farsi)"},
    };
    const unsigned primary = langId & 0x3FFu;
    const unsigned sub = langId >> 10;
    if (primary == 0x04) {
        // Taiwan is sub-language 1, the People's Republic 2; Hong Kong, Singapore and Macao
        // have no section of their own.
        if (sub == 1)
            return L"Chinese (Traditional)";
        if (sub == 2)
            return L"Chinese (Simplified)";
        return L"English";
    }
    for (const Entry& e : Sections)
        if (e.Primary == primary)
            return e.Section;
    return L"English";
}

size_t TLanguage::TFoldHash::operator()(const std::wstring& key) const noexcept {
    // FNV-1a over the folded code units, so keys that differ only in case collide on purpose.
    uint64_t h = 14695981039346656037ull;
    for (wchar_t c : key) {
        h ^= static_cast<uint64_t>(static_cast<uint32_t>(FoldCaseChar(c)));
        h *= 1099511628211ull;
    }
    return static_cast<size_t>(h);
}

bool TLanguage::TFoldEqual::operator()(const std::wstring& a, const std::wstring& b) const noexcept {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCaseChar(a[i]) != FoldCaseChar(b[i]))
            return false;
    return true;
}

TLanguage::TLanguage(TResourceSource source) : FResourceSource(std::move(source)) {
    LoadFromResource();
}

TLanguage::TSections TLanguage::Parse(const std::string& utf8) {
    std::string_view bytes(utf8);
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.remove_prefix(3);
    const std::wstring text = Utf8ToWide(bytes);

    TSections sections;
    TSection* current = nullptr; // lines before the first section are ignored
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of(L"\r\n", pos);
        if (end == std::wstring::npos)
            end = text.size();
        const std::wstring_view line = Trim(std::wstring_view(text).substr(pos, end - pos));
        pos = end;
        if (pos < text.size()) {
            // CR LF is one line end; a lone CR or LF is one too.
            pos += (text[pos] == L'\r' && pos + 1 < text.size() && text[pos + 1] == L'\n') ? 2 : 1;
        }

        if (line.empty() || line.front() == L';')
            continue;
        if (line.size() >= 2 && line.front() == L'[' && line.back() == L']') {
            const std::wstring name(Trim(line.substr(1, line.size() - 2)));
            // A repeated header continues the section it names rather than adding a second
            // section that no lookup could reach.
            auto found = std::find_if(sections.begin(), sections.end(),
                                      [&](const TSection& s) { return TFoldEqual()(s.Name, name); });
            if (found == sections.end()) {
                sections.push_back(TSection{name, {}});
                found = sections.end() - 1;
            }
            current = &*found;
            continue;
        }
        if (!current)
            continue;
        const size_t eq = line.find(L'=');
        if (eq == std::wstring_view::npos)
            continue; // not an entry: nothing can look it up
        // emplace keeps an existing key, so the first entry wins.
        current->Items.emplace(std::wstring(Trim(line.substr(0, eq))),
                               std::wstring(Trim(line.substr(eq + 1))));
    }
    return sections;
}

const TLanguage::TSection* TLanguage::FindSection(const TSections& sections, const std::wstring& name) {
    // An empty name means "no language", even if a file holds a "[]" header.
    if (name.empty())
        return nullptr;
    for (const TSection& s : sections)
        if (TFoldEqual()(s.Name, name))
            return &s;
    return nullptr;
}

void TLanguage::FindCurrSection() {
    const TSection* s = FindSection(FSections, FCurrLang);
    FCurrSection = s ? static_cast<size_t>(s - FSections.data()) : npos;
}

void TLanguage::ReplaceSections(TSections sections) {
    FSections = std::move(sections);
    FindCurrSection();
}

void TLanguage::SetCurrLang(const std::wstring& Value) {
    if (Value == FCurrLang)
        return;
    const TSection* s = FindSection(FSections, Value);
    if (!s || s->Items.empty())
        throw ELanguageError(L"No such language: " + Value);
    FCurrLang = Value;
    FCurrSection = static_cast<size_t>(s - FSections.data());
}

void TLanguage::LoadFromText(const std::string& utf8) {
    ReplaceSections(Parse(utf8));
}

void TLanguage::LoadFromResource() {
    // Read before touching the store, so a failing source leaves it as it was.
    const std::string bytes = FResourceSource ? FResourceSource() : std::string();
    LoadFromText(bytes);
    FIsExternal = false;
}

namespace {

std::string ReadWholeFile(const std::wstring& fileName) {
    const std::filesystem::path path(fileName);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw ELanguageError(L"Cannot open file \"" + fileName + L"\". It is a folder.");
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        std::wstring message = L"Cannot open file \"" + fileName + L"\".";
        if (errno != 0)
            message += L" " + Utf8ToWide(std::generic_category().message(errno));
        throw ELanguageError(message);
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw ELanguageError(L"Cannot read file \"" + fileName + L"\".");
    return bytes;
}

} // namespace

void TLanguage::LoadFromFile(const std::wstring& FileName) {
    // Everything is checked on a parsed copy first: a refused file must not replace the
    // embedded languages, or the language menu could no longer switch back to them.
    TSections sections = Parse(ReadWholeFile(FileName));
    if (sections.size() != 1)
        throw ELanguageError(L"Language file must contain one section");
    const std::wstring name = sections.front().Name;
    if (name != FCurrLang && (name.empty() || sections.front().Items.empty()))
        throw ELanguageError(L"No such language: " + name);
    FCurrLang = name;
    ReplaceSections(std::move(sections));
    FIsExternal = true;
}

void TLanguage::GetLanguages(std::vector<std::wstring>& Languages) const {
    Languages.clear();
    for (const TSection& s : FSections)
        Languages.push_back(s.Name);
    std::stable_sort(Languages.begin(), Languages.end(), [](const std::wstring& a, const std::wstring& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
            return static_cast<uint32_t>(FoldCaseChar(x)) < static_cast<uint32_t>(FoldCaseChar(y));
        });
    });
}

std::vector<std::wstring> TLanguage::GetLanguages() const {
    std::vector<std::wstring> languages;
    GetLanguages(languages);
    return languages;
}

std::wstring TLanguage::GetItemName(const std::wstring& ItemName) const {
    if (FCurrSection == npos)
        return ItemName;
    const auto& items = FSections[FCurrSection].Items;
    const auto found = items.find(ItemName);
    return found == items.end() ? ItemName : found->second;
}
