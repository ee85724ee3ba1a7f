/*
 * Parses Windows-style command lines. SplitCommandLine breaks a line into words at spaces outside
 * double quotes. The Match and Has functions recognise "/name" or "-name" switches in any letter
 * case. TCmdLineParams holds comma-separated "name=value" items that typed getters look up by
 * name. Each getter throws ECmdLineError::IncorrectValue when the value is missing or malformed,
 * and its overload with a default catches that and returns the default. Values are trimmed of
 * blanks, and an empty value counts as absent.
 */
#include "app/CmdLineUtil.h"

#include <cstddef>
#include <limits>

#include "base/Text.h"

namespace {

// "/name" + suffix or "-name" + suffix at the start of word, any letter case.
bool HasSwitchPrefix(const std::wstring& word, const std::wstring& name, bool withColon) {
    // For name "mount" with a colon this is 1 + 5 + 1 = 7, so "/mount:" is the shortest word that
    // matches.
    const size_t prefixLen = 1 + name.size() + (withColon ? 1 : 0);
    if (word.size() < prefixLen)
        return false;
    if (word[0] != L'/' && word[0] != L'-')
        return false;
    if (!SameText(std::wstring_view(word).substr(1, name.size()), name))
        return false;
    return !withColon || word[prefixLen - 1] == L':';
}

} // namespace

ECmdLineError ECmdLineError::IncorrectValue(const std::wstring& name, const std::wstring& value) {
    return ECmdLineError(L"incorrect value for " + name + L": " + value);
}

// Quotes only toggle the mode and are dropped, so a "b c"d gives ["a", "b cd"]. Runs of spaces
// give no empty words, and a lone "" gives no word. Only the space separates; tabs stay inside
// words.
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

// The value is everything after the colon, untrimmed: "-Mount:X:" with name "mount" gives "X:".
// value is left unchanged when false is returned.
bool MatchValueSwitch(const std::wstring& name, const std::wstring& word, std::wstring& value) {
    if (!HasSwitchPrefix(word, name, true))
        return false;
    const size_t prefixLen = name.size() + 2;
    if (word.size() == prefixLen)
        return false; // "/mount:" carries no value and is no command
    value = word.substr(prefixLen);
    return true;
}

// The exact length check keeps "/mountx" and "/mount:" from matching "mount".
bool MatchSwitch(const std::wstring& name, const std::wstring& word) {
    return word.size() == name.size() + 1 && HasSwitchPrefix(word, name, false);
}

// params[0] is skipped, so the first word is never taken as a switch.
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

// Each piece is trimmed and empty pieces are kept: "a=1,,b=2" gives three items, the middle one
// empty. Empty text gives no items.
void TCmdLineParams::SetCommaText(const std::wstring& text) {
    FItems.clear();
    if (text.empty())
        return;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(L',', start);
        if (comma == std::wstring::npos) {
            FItems.push_back(TrimBlanks(text.substr(start)));
            break;
        }
        FItems.push_back(TrimBlanks(text.substr(start, comma - start)));
        start = comma + 1;
    }
}

// With duplicate names the first item wins.
int TCmdLineParams::IndexOfName(const std::wstring& name) const {
    for (size_t i = 0; i < FItems.size(); ++i) {
        const size_t eq = FItems[i].find(L'=');
        // An item without "=" has no name and matches nothing.
        if (eq != std::wstring::npos && SameText(std::wstring_view(FItems[i]).substr(0, eq), name))
            return static_cast<int>(i);
    }
    return -1;
}

// The value starts after the first '=', so "x=a=b" gives "a=b", and "x=  10M " gives "10M".
std::wstring TCmdLineParams::GetAsString(const std::wstring& name) const {
    const int index = IndexOfName(name);
    if (index < 0)
        return std::wstring();
    const std::wstring& item = FItems[static_cast<size_t>(index)];
    return TrimBlanks(item.substr(item.find(L'=') + 1));
}

std::wstring TCmdLineParams::GetAsString(const std::wstring& name, const std::wstring& defValue) const {
    std::wstring value = GetAsString(name);
    return value.empty() ? defValue : value;
}

// "x=" with nothing after it counts as absent.
bool TCmdLineParams::Exists(const std::wstring& name) const {
    return !GetAsString(name).empty();
}

// Only "yes" and "no" are accepted, in any letter case. A missing name gives an empty value and
// throws.
bool TCmdLineParams::GetAsBool(const std::wstring& name) const {
    const std::wstring value = GetAsString(name);
    if (SameText(value, L"yes"))
        return true;
    if (SameText(value, L"no"))
        return false;
    throw ECmdLineError::IncorrectValue(name, value);
}

// The default is returned for a missing name and also for a wrong value such as "maybe".
bool TCmdLineParams::GetAsBool(const std::wstring& name, bool defValue) const {
    try {
        return GetAsBool(name);
    } catch (const ECmdLineError&) {
        return defValue;
    }
}

// "D" and "D:" both give L'D', in the case it was written. Any other length throws.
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

// Returns the index of the first entry of values equal to the value in any letter case.
int TCmdLineParams::GetAsIndexOf(const std::wstring& name, const std::vector<std::wstring>& values) const {
    const std::wstring value = GetAsString(name);
    for (size_t i = 0; i < values.size(); ++i)
        if (SameText(value, values[i]))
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

// A trailing K, M or G multiplies by a power of two: "10M" gives 10 × 2^20 = 10485760. Blanks
// before the unit are trimmed, so "10 M" gives the same. Negative numbers pass through.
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
    const std::optional<int64_t> parsed = ParseSignedDecimal(TrimmedView(value));
    if (!parsed)
        throw ECmdLineError::IncorrectValue(name, value);
    const int64_t number = *parsed;
    // A product beyond 64 bits would wrap into an arbitrary size; refuse it.
    constexpr int64_t maxValue = std::numeric_limits<int64_t>::max();
    constexpr int64_t minValue = std::numeric_limits<int64_t>::min();
    // With G the largest accepted number is (2^63 - 1) / 2^30 = 8589934591, so "8589934592G" is
    // refused. The lowest is exactly -2^33, whose product is the int64 minimum.
    if (number > maxValue / multiplier || number < minValue / multiplier)
        throw ECmdLineError::IncorrectValue(name, value);
    return number * multiplier;
}

// As with the other defaults, a malformed size also falls back to defValue.
int64_t TCmdLineParams::GetAsSize(const std::wstring& name, int64_t defValue) const {
    try {
        return GetAsSize(name);
    } catch (const ECmdLineError&) {
        return defValue;
    }
}
