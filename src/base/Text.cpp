/*
 * Portable text helpers: trimming, ASCII and simple Unicode case folding, bounded decimal parsing,
 * and UTF-8/UTF-16 conversion. Case-insensitive comparison folds both sides one unit at a time and
 * compares lengths first, which works because every fold maps one unit to one unit. Both number
 * parsers share ParseDigits, whose overflow check lets the signed parser reach INT64_MIN through
 * an unsigned magnitude.
 */
#include "base/Text.h"

namespace {

constexpr char32_t ReplacementChar = 0xFFFD;

// Wide text is UTF-16 code units wherever it is built, also where wchar_t
// is 32 bits: the native tests and fuzzers then see what Windows sees.
void AppendCodePoint(std::wstring& out, char32_t cp) {
    // Code points above U+FFFF take a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving
    // 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    if (cp > 0xFFFF) {
        cp -= 0x10000;
        out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
        return;
    }
    out.push_back(static_cast<wchar_t>(cp));
}

// Latin blocks where upper and lower case alternate: an upper-case letter at an even (or odd)
// code point is followed by its lower-case form.
void FoldAlternating(wchar_t& c, unsigned from, unsigned to, bool upperIsEven) {
    const unsigned u = static_cast<unsigned>(c);
    // In 0x100..0x12F with upperIsEven, 0x100 becomes 0x101 and the odd 0x101 stays; values
    // outside the range are untouched, so calls with disjoint ranges can be chained.
    if (u >= from && u <= to && ((u & 1u) == 0) == upperIsEven)
        c = static_cast<wchar_t>(u + 1);
}

template <typename TChar>
std::optional<uint64_t> ParseDigits(std::basic_string_view<TChar> Text, uint64_t Max) {
    // An empty text is no number, so "" or a lone sign never yields 0.
    if (Text.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (TChar c : Text) {
        if (c < TChar('0') || c > TChar('9'))
            return std::nullopt;
        const uint64_t digit = static_cast<uint64_t>(c - TChar('0'));
        // Checked before multiplying, so nothing overflows: with Max 255, "256" fails at its last
        // digit because 25 > (255 - 6) / 10 = 24, while "255" passes since 25 <= 25. The digit >
        // Max test keeps Max - digit from wrapping.
        if (digit > Max || value > (Max - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

bool IsBlankOrControl(wchar_t c) {
    return c <= L' ';
}

std::wstring_view TrimmedView(std::wstring_view Text) {
    size_t first = 0;
    while (first < Text.size() && IsBlankOrControl(Text[first]))
        ++first;
    size_t last = Text.size();
    // Stops at first, so an all-blank text gives an empty view.
    while (last > first && IsBlankOrControl(Text[last - 1]))
        --last;
    return Text.substr(first, last - first);
}

std::wstring TrimBlanks(std::wstring_view Text) {
    return std::wstring(TrimmedView(Text));
}

char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

wchar_t FoldAscii(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

wchar_t UpperAscii(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

namespace {
// Equal length and equal after Fold, character by character.
template <typename TChar, typename TFold>
bool SameFolded(std::basic_string_view<TChar> A, std::basic_string_view<TChar> B, TFold Fold) {
    // Length first: every fold here is one unit to one unit, so texts of different lengths never
    // match.
    if (A.size() != B.size())
        return false;
    for (size_t i = 0; i < A.size(); ++i)
        if (Fold(A[i]) != Fold(B[i]))
            return false;
    return true;
}
} // namespace

bool SameTextAscii(std::string_view A, std::string_view B) {
    return SameFolded(A, B, [](char c) { return FoldAscii(c); });
}

bool SameTextAscii(std::wstring_view A, std::wstring_view B) {
    return SameFolded(A, B, [](wchar_t c) { return FoldAscii(c); });
}

wchar_t FoldCaseChar(wchar_t c) {
    const unsigned u = static_cast<unsigned>(c);
    if (u < 0x80)
        return (u >= 'A' && u <= 'Z') ? static_cast<wchar_t>(u + 0x20) : c;
    // Latin-1 capitals move up by 0x20 (0xC0 to 0xE0); 0xD7 is the multiplication sign, and 0xDF
    // lies above the range.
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
    // Accented Greek capitals fold by their own offsets (0x388 to 0x3AD, 0x38E to 0x3CD), plain
    // capitals by 0x20 skipping the unassigned 0x3A2; final sigma folds to the other sigma so both
    // compare equal.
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
        // 0x400..0x40F fold to 0x450..0x45F and 0x410..0x42F to 0x430..0x44F; 0x4C0 folds to
        // 0x4CF, outside the block whose capitals start at the odd 0x4C1.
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

std::wstring FoldCase(std::wstring_view Text) {
    std::wstring out(Text);
    for (wchar_t& c : out)
        c = FoldCaseChar(c);
    return out;
}

bool SameText(std::wstring_view A, std::wstring_view B) {
    return SameFolded(A, B, &FoldCaseChar);
}

std::optional<uint64_t> ParseUnsignedDecimal(std::wstring_view Text, uint64_t Max) {
    return ParseDigits(Text, Max);
}

std::optional<uint64_t> ParseUnsignedDecimal(std::string_view Text, uint64_t Max) {
    return ParseDigits(Text, Max);
}

std::optional<int64_t> ParseSignedDecimal(std::wstring_view Text, int64_t Min, int64_t Max) {
    bool negative = false;
    if (!Text.empty() && (Text[0] == L'+' || Text[0] == L'-')) {
        negative = Text[0] == L'-';
        Text.remove_prefix(1);
    }
    // The magnitude is checked against the bound on its own side; the most
    // negative value has no positive counterpart, hence the unsigned detour.
    const uint64_t limit = negative ? (Min < 0 ? 0 - static_cast<uint64_t>(Min) : 0)
                                    : (Max > 0 ? static_cast<uint64_t>(Max) : 0);
    // With default bounds, "-9223372036854775808" gets limit 2^63, passes, and 0 minus it cast
    // back gives INT64_MIN. With Min 0, a negative text has limit 0, so only "-0" gets through.
    std::optional<uint64_t> magnitude = ParseDigits(Text, limit);
    if (!magnitude)
        return std::nullopt;
    const int64_t value = negative ? static_cast<int64_t>(0 - *magnitude) : static_cast<int64_t>(*magnitude);
    // Still needed: the limit covers only the sign's own side, so with Min 5 and Max 10 the text
    // "3" parses but lies below Min.
    if (value < Min || value > Max)
        return std::nullopt;
    return value;
}

std::wstring Utf8ToWide(std::string_view Utf8) {
    std::wstring out;
    out.reserve(Utf8.size());
    const size_t n = Utf8.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b0 = static_cast<unsigned char>(Utf8[i]);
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
        // Lead bytes C0 and C1 could only start over-long forms and F5..FF would exceed U+10FFFF,
        // so they take the replacement branch, as do stray continuation bytes 80..BF.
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
            // A sequence cut off by the end of the input is broken too.
            if (i + used >= n) {
                valid = false;
                break;
            }
            const unsigned char b = static_cast<unsigned char>(Utf8[i + used]);
            const unsigned char lo = used == 1 ? low : 0x80;
            const unsigned char hi = used == 1 ? high : 0xBF;
            if (b < lo || b > hi) {
                valid = false;
                break;
            }
            // Six payload bits per continuation byte: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            cp = (cp << 6) | (b & 0x3F);
        }
        // A broken sequence is replaced by one U+FFFD and decoding resumes at the byte that broke it.
        AppendCodePoint(out, valid ? cp : ReplacementChar);
        // On success used equals length; on failure it is the offset of the breaking byte, so E2
        // 41 yields U+FFFD and then "A".
        i += used;
    }
    return out;
}

std::string WideToUtf8(std::wstring_view Text) {
    std::string out;
    out.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        // A unit beyond 16 bits (possible only where wchar_t is wider) is no
        // UTF-16 and is shown as U+FFFD below, like an unpaired surrogate.
        uint32_t c = static_cast<uint32_t>(Text[i]);
        // A high surrogate joins a following low one, e.g. D83D DE00 into 0x1F600; left alone it
        // is replaced below.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < Text.size()) {
            uint32_t low = static_cast<uint32_t>(Text[i + 1]);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF)
            c = 0xFFFD; // an unpaired surrogate has no UTF-8 form
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
