#include "app/ConfigValues.h"

#include "engine/Exceptions.h"

namespace {

std::wstring Trimmed(const std::wstring& Text) {
    const wchar_t* blanks = L" \t\r\n";
    size_t first = Text.find_first_not_of(blanks);
    if (first == std::wstring::npos)
        return {};
    size_t last = Text.find_last_not_of(blanks);
    return Text.substr(first, last - first + 1);
}

bool SameTextAscii(const std::wstring& A, const wchar_t* B) {
    size_t i = 0;
    for (; i < A.size() && B[i]; ++i) {
        wchar_t a = A[i] >= L'A' && A[i] <= L'Z' ? A[i] + 32 : A[i];
        wchar_t b = B[i] >= L'A' && B[i] <= L'Z' ? B[i] + 32 : B[i];
        if (a != b)
            return false;
    }
    return i == A.size() && !B[i];
}

} // namespace

bool ConfigStrToBool(const std::wstring& Text) {
    std::wstring value = Trimmed(Text);
    if (SameTextAscii(value, L"true"))
        return true;
    if (SameTextAscii(value, L"false"))
        return false;
    size_t digits = value.size() > 0 && (value[0] == L'-' || value[0] == L'+') ? 1 : 0;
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
    std::wstring value = Trimmed(Text);
    uint64_t result = 0;
    bool valid = !value.empty();
    for (wchar_t c : value) {
        if (c < L'0' || c > L'9') {
            valid = false;
            break;
        }
        uint64_t digit = static_cast<uint64_t>(c - L'0');
        if (digit > Max || result > (Max - digit) / 10) {
            valid = false;
            break;
        }
        result = result * 10 + digit;
    }
    if (!valid)
        throw Exception(L"'" + Text + L"' is not a valid number (0 to " + std::to_wstring(Max) + L")");
    return result;
}
