#include "LangClass.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <system_error>

#include <sys/stat.h>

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

namespace {

bool IsBlankOrControlByte(char c) {
    // The characters up to U+0020 are the bytes up to 0x20 in UTF-8, and no byte of a longer
    // sequence is one of them: trimming and line ends work on the bytes as on the decoded text.
    return static_cast<unsigned char>(c) <= 0x20;
}

std::string_view TrimmedBytes(std::string_view text) {
    size_t first = 0;
    while (first < text.size() && IsBlankOrControlByte(text[first]))
        ++first;
    size_t last = text.size();
    while (last > first && IsBlankOrControlByte(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

size_t TextStart(std::string_view utf8) {
    return utf8.size() >= 3 && utf8.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
}

// Calls `line(start, end)` with the byte range of each line of utf8[from, to): CR LF is one line
// end, a lone CR or LF is one too.
template <typename F> void ForEachLine(std::string_view utf8, size_t from, size_t to, F&& line) {
    size_t pos = from;
    while (pos < to) {
        size_t end = pos;
        while (end < to && utf8[end] != '\r' && utf8[end] != '\n')
            ++end;
        line(pos, end);
        pos = end;
        if (pos < to)
            pos += (utf8[pos] == '\r' && pos + 1 < to && utf8[pos + 1] == '\n') ? 2 : 1;
    }
}

} // namespace

TLanguage::TSections TLanguage::Parse(std::string_view utf8) {
    TSections sections;
    TSection* current = nullptr; // lines before the first section are ignored
    ForEachLine(utf8, TextStart(utf8), utf8.size(), [&](size_t start, size_t end) {
        const std::string_view line = TrimmedBytes(utf8.substr(start, end - start));
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            current = &SectionNamed(sections, Utf8ToWide(TrimmedBytes(line.substr(1, line.size() - 2))));
            current->Ranges.emplace_back(end, end);
            return;
        }
        if (current)
            current->Ranges.back().second = end;
    });
    return sections;
}

TLanguage::TSection& TLanguage::SectionNamed(TSections& sections, const std::wstring& name) {
    // A repeated header continues the section it names rather than adding a second section that
    // no lookup could reach.
    auto found = std::find_if(sections.begin(), sections.end(),
                              [&](const TSection& s) { return TFoldEqual()(s.Name, name); });
    if (found != sections.end())
        return *found;
    sections.push_back(TSection{name, {}});
    return sections.back();
}

namespace {

// A decimal number ending at a space; advances pos past the space.
bool ReadIndexNumber(std::string_view index, size_t& pos, size_t& value) {
    const size_t start = pos;
    value = 0;
    while (pos < index.size() && index[pos] >= '0' && index[pos] <= '9') {
        const size_t digit = static_cast<size_t>(index[pos] - '0');
        if (value > (SIZE_MAX - digit) / 10)
            return false;
        value = value * 10 + digit;
        ++pos;
    }
    if (pos == start || pos >= index.size() || index[pos] != ' ')
        return false;
    ++pos;
    return true;
}

} // namespace

bool TLanguage::ReadIndex(std::string_view index, size_t textSize, TSections& sections) {
    // Nothing here reads the text itself: that is the point of the index.
    TSections result;
    size_t pos = 0, previousEnd = 0;
    while (pos < index.size()) {
        size_t from = 0, to = 0;
        if (!ReadIndexNumber(index, pos, from) || !ReadIndexNumber(index, pos, to))
            return false;
        const size_t lineEnd = index.find('\n', pos);
        if (lineEnd == std::string_view::npos)
            return false;
        // Headers come in the order of the text, each range after the one before.
        if (from < previousEnd || from > to || to > textSize)
            return false;
        previousEnd = to;
        SectionNamed(result, Utf8ToWide(index.substr(pos, lineEnd - pos))).Ranges.emplace_back(from, to);
        pos = lineEnd + 1;
    }
    if (result.empty())
        return false;
    sections = std::move(result);
    return true;
}

TLanguage::TItems TLanguage::DecodeItems(std::string_view utf8, const TSection& section) {
    TItems items;
    for (const auto& [from, to] : section.Ranges) {
        ForEachLine(utf8, from, to, [&](size_t start, size_t end) {
            const std::string_view line = TrimmedBytes(utf8.substr(start, end - start));
            if (line.empty() || line.front() == ';')
                return;
            const size_t eq = line.find('=');
            if (eq == std::string_view::npos)
                return; // not an entry: nothing can look it up
            // emplace keeps an existing key, so the first entry wins.
            items.emplace(Utf8ToWide(TrimmedBytes(line.substr(0, eq))),
                          Utf8ToWide(TrimmedBytes(line.substr(eq + 1))));
        });
    }
    return items;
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

TLanguage::TItems TLanguage::CurrentItemsIn(std::string_view utf8, const TSections& sections) const {
    const TSection* current = FindSection(sections, FCurrLang);
    return current ? DecodeItems(utf8, *current) : TItems();
}

namespace {

// Letters of the scripts written right to left: Hebrew, Arabic, Syriac, Thaana, N'Ko,
// Samaritan, Mandaic, the Arabic supplements, and the Hebrew and Arabic presentation forms.
// The Arabic-Indic digits are numbers, not letters, and take no side.
bool IsRightToLeftLetter(wchar_t c) {
    const uint32_t u = static_cast<uint32_t>(c);
    if ((u >= 0x0660 && u <= 0x0669) || (u >= 0x06F0 && u <= 0x06F9))
        return false;
    return (u >= 0x05D0 && u <= 0x05F2) || (u >= 0x0620 && u <= 0x064A) || (u >= 0x066E && u <= 0x06D3) ||
           (u >= 0x06D5 && u <= 0x06FF) || (u >= 0x0700 && u <= 0x08FF) || (u >= 0xFB1D && u <= 0xFDFF) ||
           (u >= 0xFE70 && u <= 0xFEFC);
}

// Letters of the scripts written left to right that the languages here use: Latin, Greek,
// Cyrillic, Armenian, the Indic and South-East Asian scripts, kana, Han and Hangul.
bool IsLeftToRightLetter(wchar_t c) {
    const uint32_t u = static_cast<uint32_t>(c);
    return (u >= L'A' && u <= L'Z') || (u >= L'a' && u <= L'z') ||
           (u >= 0x00C0 && u <= 0x058F && u != 0x00D7 && u != 0x00F7) || (u >= 0x0900 && u <= 0x1FFF) ||
           (u >= 0x3040 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7A3);
}

} // namespace

bool IsMostlyRightToLeft(std::wstring_view Text) {
    size_t rtl = 0, ltr = 0;
    for (wchar_t c : Text) {
        if (IsRightToLeftLetter(c))
            ++rtl;
        else if (IsLeftToRightLetter(c))
            ++ltr;
    }
    return rtl > ltr;
}

void TLanguage::SetCurrItems(TItems items) {
    FCurrItems = std::move(items);
    // The translations as a whole decide: Latin names such as "NTFS" or "RAM" inside an
    // Arabic text do not.
    std::wstring all;
    for (const auto& [key, value] : FCurrItems)
        all += value;
    const bool rtl = IsMostlyRightToLeft(all);
    if (rtl != FRightToLeft) {
        FRightToLeft = rtl;
        if (FOnDirectionChange)
            FOnDirectionChange(rtl);
    }
}

void TLanguage::ReplaceText(std::string text) {
    // Parsed and decoded before anything changes, so a failure leaves the store as it was.
    TSections sections = Parse(text);
    TItems items = CurrentItemsIn(text, sections);
    FOwnedText = std::move(text);
    FText = FOwnedText;
    FSections = std::move(sections);
    SetCurrItems(std::move(items));
}

void TLanguage::ReplaceText(std::string_view lasting, std::string_view index) {
    TSections sections;
    if (index.empty() || !ReadIndex(index, lasting.size(), sections))
        sections = Parse(lasting);
    TItems items = CurrentItemsIn(lasting, sections);
    FOwnedText = std::string();
    FText = lasting;
    FSections = std::move(sections);
    SetCurrItems(std::move(items));
}

void TLanguage::SetCurrLang(const std::wstring& Value) {
    if (Value == FCurrLang)
        return;
    const TSection* s = FindSection(FSections, Value);
    TItems items = s ? DecodeItems(FText, *s) : TItems();
    if (items.empty())
        throw ELanguageError(L"No such language: " + Value);
    FCurrLang = Value;
    SetCurrItems(std::move(items));
}

void TLanguage::LoadFromText(const std::string& utf8) {
    ReplaceText(std::string(utf8));
}

void TLanguage::LoadFromResource() {
    // Read before touching the store, so a failing source leaves it as it was.
    if (FResourceView)
        ReplaceText(FResourceView(), FIndexView ? FIndexView() : std::string_view());
    else
        ReplaceText(FResourceSource ? FResourceSource() : std::string());
    FIsExternal = false;
}

namespace {

// C stdio rather than a file stream: the streams would bring the whole locale
// machinery of the C++ library into the program for this one read.
struct TFileCloser {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using TFilePtr = std::unique_ptr<std::FILE, TFileCloser>;

bool IsFolder(const std::wstring& fileName) {
#ifdef _WIN32
    struct _stat64 info;
    return _wstat64(fileName.c_str(), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFDIR;
#else
    struct stat info;
    return stat(WideToUtf8(fileName).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
#endif
}

TFilePtr OpenForReading(const std::wstring& fileName) {
#ifdef _WIN32
    return TFilePtr(_wfopen(fileName.c_str(), L"rb"));
#else
    return TFilePtr(std::fopen(WideToUtf8(fileName).c_str(), "rb"));
#endif
}

std::string ReadWholeFile(const std::wstring& fileName) {
    if (IsFolder(fileName))
        throw ELanguageError(L"Cannot open file \"" + fileName + L"\". It is a folder.");
    errno = 0;
    const TFilePtr in = OpenForReading(fileName);
    if (!in) {
        std::wstring message = L"Cannot open file \"" + fileName + L"\".";
        if (errno != 0)
            message += L" " + Utf8ToWide(std::generic_category().message(errno));
        throw ELanguageError(message);
    }
    std::string bytes;
    char buffer[16384];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0)
        bytes.append(buffer, got);
    if (std::ferror(in.get()))
        throw ELanguageError(L"Cannot read file \"" + fileName + L"\".");
    return bytes;
}

} // namespace

void TLanguage::LoadFromFile(const std::wstring& FileName) {
    // Everything is checked on a parsed copy first: a refused file must not replace the
    // embedded languages, or the language menu could no longer switch back to them.
    std::string text = ReadWholeFile(FileName);
    TSections sections = Parse(text);
    if (sections.size() != 1)
        throw ELanguageError(L"Language file must contain one section");
    const std::wstring name = sections.front().Name;
    TItems items = DecodeItems(text, sections.front());
    if (name != FCurrLang && (name.empty() || items.empty()))
        throw ELanguageError(L"No such language: " + name);
    FCurrLang = name;
    FOwnedText = std::move(text);
    FText = FOwnedText;
    FSections = std::move(sections);
    SetCurrItems(std::move(items));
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
    const auto found = FCurrItems.find(ItemName);
    return found == FCurrItems.end() ? ItemName : found->second;
}
