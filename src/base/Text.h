// Text helpers every layer shares: trimming, case folding, decimal numbers
// and UTF-8. Portable: no Windows header, so they build and are tested on
// any system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Blanks and control characters (everything up to U+0020), the characters
// every trimmed text in the program loses at both ends.
bool IsBlankOrControl(wchar_t c);
std::wstring_view TrimmedView(std::wstring_view Text);
std::wstring TrimBlanks(std::wstring_view Text);

// A to Z folded to a to z; every other character unchanged.
char FoldAscii(char c);
wchar_t FoldAscii(wchar_t c);
// a to z in upper case; every other character unchanged.
wchar_t UpperAscii(wchar_t c);
// Equal when only the letter case of A to Z differs.
bool SameTextAscii(std::string_view A, std::string_view B);
bool SameTextAscii(std::wstring_view A, std::wstring_view B);

// Simple one-to-one case folding (ASCII, Latin-1, Latin Extended-A, Greek,
// Cyrillic, full-width Latin), independent of the C locale: enough for the
// names and keywords a user types, compared the way a Windows user expects.
wchar_t FoldCaseChar(wchar_t c);
std::wstring FoldCase(std::wstring_view Text);
bool SameText(std::wstring_view A, std::wstring_view B);

// Decimal digits and nothing else (no blanks, no sign); nullopt for an empty
// text, any other character, or a value above Max.
std::optional<uint64_t> ParseUnsignedDecimal(std::wstring_view Text, uint64_t Max = UINT64_MAX);
std::optional<uint64_t> ParseUnsignedDecimal(std::string_view Text, uint64_t Max = UINT64_MAX);
// An optional sign and decimal digits; nullopt for anything else or a value
// outside Min..Max.
std::optional<int64_t> ParseSignedDecimal(std::wstring_view Text, int64_t Min = INT64_MIN,
                                          int64_t Max = INT64_MAX);

// UTF-8 to UTF-16. Malformed bytes (over-long forms, surrogates, beyond
// U+10FFFF, cut-off sequences) become U+FFFD instead of stopping the
// decoder, so damaged text still shows what it can.
std::wstring Utf8ToWide(std::string_view Utf8);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string WideToUtf8(std::wstring_view Text);
