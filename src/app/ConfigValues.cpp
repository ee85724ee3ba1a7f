/*
 * Converts configuration text into booleans and bounded unsigned numbers. Each value is trimmed
 * first, and anything else raises an Exception that quotes the untrimmed text.
 */
#include "app/ConfigValues.h"

#include "base/Exception.h"
#include "base/Text.h"

bool ConfigStrToBool(const std::wstring& Text) {
    std::wstring_view value = TrimmedView(Text);
    if (SameTextAscii(value, L"true"))
        return true;
    if (SameTextAscii(value, L"false"))
        return false;
    // Any whole number, however long: only whether it is zero matters.
    size_t digits = value.size() > 0 && (value[0] == L'-' || value[0] == L'+') ? 1 : 0;
    // digits is where the digit run starts, after at most one sign: "-0" gives false and "+12"
    // true, while "", "-" or "1.0" raise.
    bool number = value.size() > digits;
    bool nonZero = false;
    for (size_t i = digits; i < value.size() && number; ++i) {
        number = value[i] >= L'0' && value[i] <= L'9';
        nonZero = nonZero || value[i] != L'0';
    }
    if (!number)
        throw Exception(L"'" + Text + L"' is not a valid Boolean value");
    return nonZero;
}

uint64_t ConfigStrToUInt(const std::wstring& Text, uint64_t Max) {
    std::optional<uint64_t> value = ParseUnsignedDecimal(TrimmedView(Text), Max);
    if (!value)
        throw Exception(L"'" + Text + L"' is not a valid number (0 to " + std::to_wstring(Max) + L")");
    return *value;
}
