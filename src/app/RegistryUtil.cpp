#include "app/RegistryUtil.h"

#include <vector>

#include "base/Exception.h"
#include "base/Text.h"
#include "engine/Common.h"

const wchar_t* const SettingsKeyPath = L"SOFTWARE\\Norvaxa\\Tarnwell";
const wchar_t* const SettingsSection = L"General";

TRegKey OpenSettingsKey() {
    TRegKey key;
    LSTATUS rc = RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_ALL_ACCESS, nullptr, key.Put(), nullptr);
    if (rc != ERROR_SUCCESS)
        throw Exception(L"Cannot open the registry key HKEY_CURRENT_USER\\" + std::wstring(SettingsKeyPath) +
                        L": " + SystemErrorText(static_cast<uint32_t>(rc)));
    return key;
}

std::optional<long long> ParseDecimal(const std::wstring& Text) {
    // Leading blanks are allowed, trailing ones are not; a 32-bit integer.
    size_t first = Text.find_first_not_of(L' ');
    if (first == std::wstring::npos)
        return std::nullopt;
    std::optional<int64_t> value = ParseSignedDecimal(std::wstring_view(Text).substr(first), INT32_MIN, INT32_MAX);
    if (!value)
        return std::nullopt;
    return *value;
}

LSTATUS ReadRegValue(HKEY Key, const wchar_t* Section, const wchar_t* Name, DWORD& Type,
                     std::vector<BYTE>& Data) {
    // Grow and retry: the value may change size between two calls.
    Data.resize(256);
    for (;;) {
        DWORD size = static_cast<DWORD>(Data.size());
        LSTATUS rc = RegGetValueW(Key, Section, Name, RRF_RT_ANY | RRF_NOEXPAND, &Type, Data.data(), &size);
        if (rc == ERROR_MORE_DATA) {
            Data.resize(size + sizeof(wchar_t));
            continue;
        }
        Data.resize(rc == ERROR_SUCCESS ? size : 0);
        return rc;
    }
}

std::wstring RegValueText(const std::vector<BYTE>& Data) {
    std::wstring text(reinterpret_cast<const wchar_t*>(Data.data()), Data.size() / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

bool ReadRegBool(HKEY Key, const wchar_t* Section, const wchar_t* Name, bool Default) {
    DWORD type = 0;
    std::vector<BYTE> data;
    if (ReadRegValue(Key, Section, Name, type, data) != ERROR_SUCCESS)
        return Default;
    if (type == REG_DWORD && data.size() >= sizeof(DWORD)) {
        DWORD v = 0;
        memcpy(&v, data.data(), sizeof(v));
        return v != 0;
    }
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        auto number = ParseDecimal(RegValueText(data));
        return number ? *number != 0 : Default;
    }
    return Default;
}
