#include "app/RegistryUtil.h"

#include <vector>

#include "base/Exception.h"
#include "base/Text.h"
#include "engine/Common.h"

const wchar_t* const SettingsKeyPath = L"SOFTWARE\\Norvaxa\\Tarnwell";
const wchar_t* const SettingsSection = L"General";

// Full access is requested even by callers that only read, and the key is created when absent. A
// failure raises with the full path and the system's text.
TRegKey OpenSettingsKey() {
    TRegKey key;
    LSTATUS rc = RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_ALL_ACCESS, nullptr, key.Put(), nullptr);
    if (rc != ERROR_SUCCESS)
        throw Exception(L"Cannot open the registry key HKEY_CURRENT_USER\\" + std::wstring(SettingsKeyPath) +
                        L": " + SystemErrorText(static_cast<uint32_t>(rc)));
    return key;
}

// "  42" gives 42. An empty or all-blank text gives nothing, as does a number outside the 32-bit
// range.
std::optional<long long> ParseDecimal(const std::wstring& Text) {
    // Leading blanks are allowed, trailing ones are not; a 32-bit integer.
    size_t first = Text.find_first_not_of(L' ');
    if (first == std::wstring::npos)
        return std::nullopt;
    std::optional<int64_t> value =
        ParseSignedDecimal(std::wstring_view(Text).substr(first), INT32_MIN, INT32_MAX);
    if (!value)
        return std::nullopt;
    return *value;
}

LSTATUS ReadRegValue(HKEY Key, const wchar_t* Section, const wchar_t* Name, DWORD& Type,
                     std::vector<BYTE>& Data) {
    // Grow and retry: the value may change size between two calls. The data
    // goes into a buffer of UTF-16 units, whatever its type.
    LSTATUS rc = ERROR_SUCCESS;
    DWORD bytes = 0;
    std::optional<std::wstring> units =
        ReadGrowingString([&](wchar_t* Buffer, size_t Capacity, size_t& Length) {
            // RegGetValueW is offered Capacity-1 units measured in bytes, e.g. 126 bytes for a
            // capacity of 64. Length rounds the byte count up to whole units, so 5 bytes counts as
            // 3.
            DWORD size = static_cast<DWORD>((Capacity - 1) * sizeof(wchar_t));
            rc = RegGetValueW(Key, Section, Name, RRF_RT_ANY | RRF_NOEXPAND, &Type, Buffer, &size);
            if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA)
                return false;
            // Too small: size is what the value needs, beyond the room given.
            bytes = size;
            Length = (size + sizeof(wchar_t) - 1) / sizeof(wchar_t);
            return true;
        });
    // Cleared first, so on every failure the caller's Data is left empty.
    Data.clear();
    if (!units)
        return rc == ERROR_SUCCESS ? ERROR_MORE_DATA : rc;
    const BYTE* first = reinterpret_cast<const BYTE*>(units->data());
    Data.assign(first, first + bytes);
    return ERROR_SUCCESS;
}

std::wstring RegValueText(const std::vector<BYTE>& Data) {
    // An odd trailing byte is dropped by the division. Every trailing zero is removed: "ab"
    // followed by two zeros gives "ab".
    std::wstring text(reinterpret_cast<const wchar_t*>(Data.data()), Data.size() / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

bool ReadRegBool(HKEY Key, const wchar_t* Section, const wchar_t* Name, bool Default) {
    DWORD type = 0;
    std::vector<BYTE> data;
    // A missing value and any read error both give Default; this function never raises.
    if (ReadRegValue(Key, Section, Name, type, data) != ERROR_SUCCESS)
        return Default;
    // A DWORD needs at least 4 bytes. Shorter data, QWORD and binary values all give Default.
    if (type == REG_DWORD && data.size() >= sizeof(DWORD)) {
        DWORD v = 0;
        memcpy(&v, data.data(), sizeof(v));
        return v != 0;
    }
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        // "1" gives true and "0" gives false, while "yes" gives Default.
        auto number = ParseDecimal(RegValueText(data));
        return number ? *number != 0 : Default;
    }
    return Default;
}
