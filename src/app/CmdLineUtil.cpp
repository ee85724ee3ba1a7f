#include "app/CmdLineUtil.h"

#include <cstddef>
#include <limits>

namespace {

// Simple one-to-one case folding. Every name and keyword the program compares
// is ASCII; Latin-1 and basic Cyrillic letters are folded too so that a user's
// own words compare the way a Windows user expects, independent of the C locale.
wchar_t FoldCase(wchar_t c) {
    if (c >= L'A' && c <= L'Z')
        return static_cast<wchar_t>(c + (L'a' - L'A'));
    if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7)
        return static_cast<wchar_t>(c + 0x20);
    if (c >= 0x0410 && c <= 0x042F)
        return static_cast<wchar_t>(c + 0x20);
    if (c >= 0x0400 && c <= 0x040F)
        return static_cast<wchar_t>(c + 0x50);
    return c;
}

bool EqualsNoCase(const std::wstring& a, size_t aPos, size_t aLen, const std::wstring& b) {
    if (aLen != b.size() || aPos + aLen > a.size())
        return false;
    for (size_t i = 0; i < aLen; ++i)
        if (FoldCase(a[aPos + i]) != FoldCase(b[i]))
            return false;
    return true;
}

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
    return EqualsNoCase(a, 0, a.size(), b);
}

// Blanks and control characters, the characters the list trims away.
bool IsTrimmed(wchar_t c) {
    return c <= L' ';
}

std::wstring Trim(const std::wstring& s) {
    size_t first = 0;
    size_t last = s.size();
    while (first < last && IsTrimmed(s[first]))
        ++first;
    while (last > first && IsTrimmed(s[last - 1]))
        --last;
    return s.substr(first, last - first);
}

// "/name" + suffix or "-name" + suffix at the start of word, any letter case.
bool HasSwitchPrefix(const std::wstring& word, const std::wstring& name, bool withColon) {
    const size_t prefixLen = 1 + name.size() + (withColon ? 1 : 0);
    if (word.size() < prefixLen)
        return false;
    if (word[0] != L'/' && word[0] != L'-')
        return false;
    if (!EqualsNoCase(word, 1, name.size(), name))
        return false;
    return !withColon || word[prefixLen - 1] == L':';
}

// Optional sign and decimal digits, nothing else; false when the number does
// not fit into 64 signed bits.
bool ParseInt64(const std::wstring& text, int64_t& result) {
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == L'+' || text[pos] == L'-')) {
        negative = text[pos] == L'-';
        ++pos;
    }
    if (pos == text.size())
        return false;
    // Accumulate towards the negative side, which holds one more value.
    constexpr int64_t minValue = std::numeric_limits<int64_t>::min();
    int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const wchar_t c = text[pos];
        if (c < L'0' || c > L'9')
            return false;
        const int digit = c - L'0';
        if (value < minValue / 10 || (value == minValue / 10 && digit > -(minValue % 10)))
            return false;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == minValue)
            return false;
        value = -value;
    }
    result = value;
    return true;
}

} // namespace

ECmdLineError ECmdLineError::IncorrectValue(const std::wstring& name, const std::wstring& value) {
    return ECmdLineError(L"incorrect value for " + name + L": " + value);
}

std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine) {
    std::vector<std::wstring> words;
    std::wstring word;
    bool inQuotes = false;
    for (const wchar_t c : commandLine) {
        if (c == L'"') {
            inQuotes = !inQuotes;
        } else if (c == L' ' && !inQuotes) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

bool MatchValueSwitch(const std::wstring& name, const std::wstring& word, std::wstring& value) {
    if (!HasSwitchPrefix(word, name, true))
        return false;
    const size_t prefixLen = name.size() + 2;
    if (word.size() == prefixLen)
        return false; // "/mount:" carries no value and is no command
    value = word.substr(prefixLen);
    return true;
}

bool MatchSwitch(const std::wstring& name, const std::wstring& word) {
    return word.size() == name.size() + 1 && HasSwitchPrefix(word, name, false);
}

bool HasSwitch(const std::vector<std::wstring>& params, const std::wstring& name) {
    for (size_t i = 1; i < params.size(); ++i)
        if (MatchSwitch(name, params[i]))
            return true;
    return false;
}

std::wstring TCmdLineParams::CommaText() const {
    std::wstring text;
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (i > 0)
            text += L',';
        text += FItems[i];
    }
    return text;
}

void TCmdLineParams::SetCommaText(const std::wstring& text) {
    FItems.clear();
    if (text.empty())
        return;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(L',', start);
        if (comma == std::wstring::npos) {
            FItems.push_back(Trim(text.substr(start)));
            break;
        }
        FItems.push_back(Trim(text.substr(start, comma - start)));
        start = comma + 1;
    }
}

int TCmdLineParams::IndexOfName(const std::wstring& name) const {
    for (size_t i = 0; i < FItems.size(); ++i) {
        const size_t eq = FItems[i].find(L'=');
        // An item without "=" has no name and matches nothing.
        if (eq != std::wstring::npos && EqualsNoCase(FItems[i], 0, eq, name))
            return static_cast<int>(i);
    }
    return -1;
}

std::wstring TCmdLineParams::GetAsString(const std::wstring& name) const {
    const int index = IndexOfName(name);
    if (index < 0)
        return std::wstring();
    const std::wstring& item = FItems[static_cast<size_t>(index)];
    return Trim(item.substr(item.find(L'=') + 1));
}

std::wstring TCmdLineParams::GetAsString(const std::wstring& name, const std::wstring& defValue) const {
    std::wstring value = GetAsString(name);
    return value.empty() ? defValue : value;
}

bool TCmdLineParams::Exists(const std::wstring& name) const {
    return !GetAsString(name).empty();
}

bool TCmdLineParams::GetAsBool(const std::wstring& name) const {
    const std::wstring value = GetAsString(name);
    if (EqualsNoCase(value, L"yes"))
        return true;
    if (EqualsNoCase(value, L"no"))
        return false;
    throw ECmdLineError::IncorrectValue(name, value);
}

bool TCmdLineParams::GetAsBool(const std::wstring& name, bool defValue) const {
    try {
        return GetAsBool(name);
    } catch (const ECmdLineError&) {
        return defValue;
    }
}

wchar_t TCmdLineParams::GetAsDriveLetter(const std::wstring& name) const {
    const std::wstring value = GetAsString(name);
    if (value.size() == 1 || (value.size() == 2 && value[1] == L':'))
        return value[0];
    throw ECmdLineError::IncorrectValue(name, value);
}

wchar_t TCmdLineParams::GetAsDriveLetter(const std::wstring& name, wchar_t defValue) const {
    try {
        return GetAsDriveLetter(name);
    } catch (const ECmdLineError&) {
        return defValue;
    }
}

int TCmdLineParams::GetAsIndexOf(const std::wstring& name, const std::vector<std::wstring>& values) const {
    const std::wstring value = GetAsString(name);
    for (size_t i = 0; i < values.size(); ++i)
        if (EqualsNoCase(value, values[i]))
            return static_cast<int>(i);
    throw ECmdLineError::IncorrectValue(name, value);
}

int TCmdLineParams::GetAsIndexOf(const std::wstring& name, const std::vector<std::wstring>& values,
                                 int defValue) const {
    try {
        return GetAsIndexOf(name, values);
    } catch (const ECmdLineError&) {
        return defValue;
    }
}

int64_t TCmdLineParams::GetAsSize(const std::wstring& name) const {
    std::wstring value = GetAsString(name);
    if (value.empty())
        throw ECmdLineError::IncorrectValue(name, value);

    int64_t multiplier = 1;
    switch (value.back()) {
    case L'G':
    case L'g':
        multiplier = int64_t{1} << 30;
        break;
    case L'M':
    case L'm':
        multiplier = int64_t{1} << 20;
        break;
    case L'K':
    case L'k':
        multiplier = int64_t{1} << 10;
        break;
    default:
        break;
    }
    if (multiplier != 1)
        value.pop_back();

    // The message shows what was left after the unit went, blanks included.
    int64_t number = 0;
    if (!ParseInt64(Trim(value), number))
        throw ECmdLineError::IncorrectValue(name, value);
    // A product beyond 64 bits would wrap into an arbitrary size; refuse it.
    constexpr int64_t maxValue = std::numeric_limits<int64_t>::max();
    constexpr int64_t minValue = std::numeric_limits<int64_t>::min();
    if (number > maxValue / multiplier || number < minValue / multiplier)
        throw ECmdLineError::IncorrectValue(name, value);
    return number * multiplier;
}

int64_t TCmdLineParams::GetAsSize(const std::wstring& name, int64_t defValue) const {
    try {
        return GetAsSize(name);
    } catch (const ECmdLineError&) {
        return defValue;
    }
}
