// The configuration file's value conversions, checked against a plain
// reference: digits compared as text, so no bound can overflow unnoticed.
#include "FuzzInput.h"

#include "app/ConfigValues.h"
#include "base/Exception.h"

#include <cstring>

namespace {

bool AllDigits(std::wstring_view Text) {
    if (Text.empty())
        return false;
    for (wchar_t c : Text)
        if (c < L'0' || c > L'9')
            return false;
    return true;
}

// Decimal digits without leading zeros ("0" for zero).
std::wstring Canonical(std::wstring_view Digits) {
    while (Digits.size() > 1 && Digits.front() == L'0')
        Digits.remove_prefix(1);
    return std::wstring(Digits);
}

// Both canonical: the shorter is smaller, else the text order decides.
bool NotAbove(const std::wstring& A, const std::wstring& B) {
    return A.size() != B.size() ? A.size() < B.size() : A <= B;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // The first eight bytes, when there are that many, choose the upper bound.
    uint64_t max = UINT32_MAX;
    if (Size >= 8) {
        std::memcpy(&max, Data, 8);
        Data += 8;
        Size -= 8;
    }
    const std::wstring text = FuzzWide(Data, Size);
    const std::wstring_view trimmed = TrimmedView(text);

    for (uint64_t bound : {max, uint64_t{UINT32_MAX}, uint64_t{UINT64_MAX}, uint64_t{0}}) {
        const bool expected = AllDigits(trimmed) && NotAbove(Canonical(trimmed), std::to_wstring(bound));
        try {
            const uint64_t value = ConfigStrToUInt(text, bound);
            FUZZ_CHECK(expected);
            FUZZ_CHECK(value <= bound);
            FUZZ_CHECK(std::to_wstring(value) == Canonical(trimmed));
        } catch (const Exception&) {
            FUZZ_CHECK(!expected);
        }
    }

    try {
        const bool value = ConfigStrToBool(text);
        if (SameTextAscii(trimmed, L"true"))
            FUZZ_CHECK(value);
        else if (SameTextAscii(trimmed, L"false"))
            FUZZ_CHECK(!value);
        else {
            FUZZ_CHECK(!trimmed.empty());
            std::wstring_view digits = trimmed;
            if (digits.front() == L'+' || digits.front() == L'-')
                digits.remove_prefix(1);
            FUZZ_CHECK(AllDigits(digits));
            FUZZ_CHECK(value == (Canonical(digits) != L"0"));
        }
    } catch (const Exception&) {
    }

    if (const auto v = ParseSignedDecimal(trimmed, -1000, 1000))
        FUZZ_CHECK(*v >= -1000 && *v <= 1000);
    return 0;
}
