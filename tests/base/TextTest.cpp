// The shared text unit: trimming, case folding, decimal numbers and UTF-8.
#include "base/Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(TextTrim, RemovesBlanksAndControlsAtBothEndsOnly) {
    struct TCase {
        std::wstring Text, Expected;
    };
    // The last case is built with an explicit length of 3, because a literal would stop at its
    // first NUL. The case shows that embedded NULs count as controls to trim.
    const std::vector<TCase> cases = {
        {L"", L""},
        {L" \t\r\n", L""},
        {L"  a b  ", L"a b"},
        {L"\x01x\x1F", L"x"},
        {L"\x00A0x", L"\x00A0x"}, // no-break space is text, not a blank
        {std::wstring(L"\0x\0", 3), L"x"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TrimBlanks(c.Text), c.Expected);
        // The owning form and the view form must agree on every case.
        EXPECT_EQ(TrimmedView(c.Text), c.Expected);
    }
}

TEST(TextCase, AsciiComparisonFoldsOnlyAToZ) {
    // Only A to Z fold to a to z. A trailing space or a letter beyond ASCII, such as Ä against ä,
    // keeps the texts different.
    EXPECT_TRUE(SameTextAscii(std::wstring_view(L"TrUe"), L"true"));
    EXPECT_TRUE(SameTextAscii(std::string_view("OstraMountImage"), "ostramountimage"));
    EXPECT_FALSE(SameTextAscii(std::wstring_view(L"true "), L"true"));
    EXPECT_FALSE(SameTextAscii(std::wstring_view(L"\x00C4"), L"\x00E4")); // Ä, ä
    // '@' and '[' sit next to 'A' and 'Z': folding must not move them.
    EXPECT_FALSE(SameTextAscii(std::wstring_view(L"@["), L"`{"));
    // Letters beyond ASCII come back unchanged, for example U+00E4.
    EXPECT_EQ(UpperAscii(L'z'), L'Z');
    EXPECT_EQ(UpperAscii(L'\x00E4'), L'\x00E4');
}

TEST(TextCase, UserWordsFoldBeyondAscii) {
    // SameText folds Latin-1, Cyrillic and Greek letters. Texts of different lengths never match.
    EXPECT_TRUE(SameText(L"\x00C4RGER", L"\x00E4rger"));                             // Latin-1
    EXPECT_TRUE(SameText(L"\x0414\x0418\x0421\x041A", L"\x0434\x0438\x0441\x043A")); // Cyrillic
    EXPECT_TRUE(SameText(L"\x03A3\x039F\x03A6", L"\x03C3\x03BF\x03C6"));             // Greek
    EXPECT_FALSE(SameText(L"ab", L"abc"));
    EXPECT_EQ(FoldCase(L"MiXeD"), L"mixed");
}

TEST(TextDecimal, UnsignedTakesDigitsOnlyAndRefusesAboveTheLimit) {
    struct TCase {
        std::wstring Text;
        uint64_t Max;
        std::optional<uint64_t> Expected;
    };
    // The limit is inclusive: "100" passes a limit of 100 and "101" fails. The 20-digit value one
    // above UINT64_MAX is refused rather than wrapped. Leading zeros are taken, but signs, spaces
    // and trailing letters are not.
    const std::vector<TCase> cases = {
        {L"0", UINT64_MAX, 0},
        {L"007", UINT64_MAX, 7},
        {L"18446744073709551615", UINT64_MAX, UINT64_MAX},
        {L"18446744073709551616", UINT64_MAX, std::nullopt},
        {L"99999999999999999999999", UINT64_MAX, std::nullopt},
        {L"100", 100, 100},
        {L"101", 100, std::nullopt},
        {L"9", 5, std::nullopt},
        {L"0", 0, 0},
        {L"", UINT64_MAX, std::nullopt},
        {L"+1", UINT64_MAX, std::nullopt},
        {L" 1", UINT64_MAX, std::nullopt},
        {L"1a", UINT64_MAX, std::nullopt},
        {L"\xFF11", UINT64_MAX, std::nullopt}, // full-width digit one
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ParseUnsignedDecimal(c.Text, c.Max), c.Expected) << c.Max;
        if (c.Text.find(L'\xFF11') == std::wstring::npos) { // the narrow form has no such digit
            // Each wchar_t is truncated to a char, which is exact for the ASCII cases. Only the
            // full-width digit is skipped.
            std::string narrow(c.Text.begin(), c.Text.end());
            EXPECT_EQ(ParseUnsignedDecimal(std::string_view(narrow), c.Max), c.Expected) << narrow;
        }
    }
}

TEST(TextDecimal, SignedHonoursBothBoundsExactly) {
    struct TCase {
        std::wstring Text;
        int64_t Min, Max;
        std::optional<int64_t> Expected;
    };
    // One optional sign must be followed by digits. Both bounds are inclusive. For example,
    // -9223372036854775808 yields INT64_MIN although its magnitude exceeds INT64_MAX, and "-1"
    // fails against a minimum of 0.
    const std::vector<TCase> cases = {
        {L"9223372036854775807", INT64_MIN, INT64_MAX, INT64_MAX},
        {L"9223372036854775808", INT64_MIN, INT64_MAX, std::nullopt},
        {L"-9223372036854775808", INT64_MIN, INT64_MAX, INT64_MIN},
        {L"-9223372036854775809", INT64_MIN, INT64_MAX, std::nullopt},
        {L"+12", INT64_MIN, INT64_MAX, 12},
        {L"-0", INT64_MIN, INT64_MAX, 0},
        {L"2147483647", INT32_MIN, INT32_MAX, INT32_MAX},
        {L"2147483648", INT32_MIN, INT32_MAX, std::nullopt},
        {L"-2147483648", INT32_MIN, INT32_MAX, INT32_MIN},
        {L"-2147483649", INT32_MIN, INT32_MAX, std::nullopt},
        {L"-1", 0, 10, std::nullopt},
        {L"5", -10, -1, std::nullopt},
        {L"-", INT64_MIN, INT64_MAX, std::nullopt},
        {L"+", INT64_MIN, INT64_MAX, std::nullopt},
        {L"--1", INT64_MIN, INT64_MAX, std::nullopt},
        {L"", INT64_MIN, INT64_MAX, std::nullopt},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ParseSignedDecimal(c.Text, c.Min, c.Max), c.Expected);
}

TEST(TextUtf8, RoundTripsEveryPlaneAndMarksBrokenHalves) {
    const std::wstring text = L"a\x00E9\x0444\x4E2D\xD83D\xDE00z";
    const std::string bytes = "a\xC3\xA9\xD1\x84\xE4\xB8\xAD\xF0\x9F\x98\x80z";
    EXPECT_EQ(WideToUtf8(text), bytes);
    EXPECT_EQ(Utf8ToWide(bytes), text);
    // A lone surrogate has no UTF-8 form; it must not leak out as CESU bytes.
    EXPECT_EQ(WideToUtf8(L"x\xD800y"), "x\xEF\xBF\xBDy");
    EXPECT_EQ(WideToUtf8(L"\xDC00"), "\xEF\xBF\xBD");
    // The bytes ED A0 80 encode a surrogate and decode to one U+FFFD for each byte, three in all.
    EXPECT_EQ(Utf8ToWide("\xED\xA0\x80"), L"\xFFFD\xFFFD\xFFFD");
}

} // namespace
