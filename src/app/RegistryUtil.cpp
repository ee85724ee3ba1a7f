#include "app/RegistryUtil.h"

#include <vector>

#include "engine/Exceptions.h"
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
    size_t i = 0;
    while (i < Text.size() && Text[i] == L' ')
        ++i;
    bool negative = false;
    if (i < Text.size() && (Text[i] == L'-' || Text[i] == L'+')) {
        negative = Text[i] == L'-';
        ++i;
    }
    if (i == Text.size())
        return std::nullopt;
    long long value = 0;
    for (; i < Text.size(); ++i) {
        wchar_t c = Text[i];
        if (c < L'0' || c > L'9')
            return std::nullopt;
        value = value * 10 + (c - L'0');
        if (value > 0x80000000LL) // beyond a 32-bit integer: not a number
            return std::nullopt;
    }
    if (!negative && value > 0x7FFFFFFFLL)
        return std::nullopt;
    return negative ? -value : value;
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
