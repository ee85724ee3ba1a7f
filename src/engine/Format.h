// printf-like formatting of program texts: %s (text or one character),
// %d, %u and %8x (upper-case hex, right-aligned with blanks to 8), %%.
// Portable: texts are translated, so the format is data and must never be
// handed to the C runtime's printf family.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TFormatArg {
public:
    enum class TKind { Text, Signed, Unsigned };
    TFormatArg(const std::wstring& s) : FKind(TKind::Text), FText(s) {}
    TFormatArg(const wchar_t* s) : FKind(TKind::Text), FText(s ? s : L"") {}
    TFormatArg(wchar_t c) : FKind(TKind::Text), FText(1, c) {}
    TFormatArg(int v) : FKind(TKind::Signed), FSigned(v) {}
    TFormatArg(long v) : FKind(TKind::Signed), FSigned(v) {}
    TFormatArg(long long v) : FKind(TKind::Signed), FSigned(v) {}
    TFormatArg(unsigned v) : FKind(TKind::Unsigned), FUnsigned(v) {}
    TFormatArg(unsigned long v) : FKind(TKind::Unsigned), FUnsigned(v) {}
    TFormatArg(unsigned long long v) : FKind(TKind::Unsigned), FUnsigned(v) {}

    TKind Kind() const { return FKind; }
    const std::wstring& Text() const { return FText; }
    int64_t Signed() const { return FKind == TKind::Unsigned ? static_cast<int64_t>(FUnsigned) : FSigned; }
    uint64_t Unsigned() const { return FKind == TKind::Signed ? static_cast<uint64_t>(FSigned) : FUnsigned; }

private:
    TKind FKind;
    std::wstring FText;
    int64_t FSigned = 0;
    uint64_t FUnsigned = 0;
};

// Fills Format with Args in order. A placeholder without an argument, or an
// argument of the wrong kind, is written as the placeholder itself rather
// than failing: a slightly wrong translation must never crash the program.
std::wstring FormatText(const std::wstring& Format, const std::vector<TFormatArg>& Args);

// "%8x": upper-case hexadecimal, right-aligned with blanks to at least 8.
std::wstring FormatHex8(uint32_t Value);

// The system message text with trailing control characters, blanks and full
// stops removed (how engine and driver errors are shown).
std::wstring TrimMessageTail(const std::wstring& Text);
