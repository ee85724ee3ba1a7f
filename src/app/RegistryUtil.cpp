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

bool ReadRegBool(HKEY Key, const wchar_t* Section, const wchar_t* Name, bool Default) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegGetValueW(Key, Section, Name, RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, &size) != ERROR_SUCCESS)
        return Default;
    std::vector<BYTE> data(size + sizeof(wchar_t) * 2);
    DWORD got = static_cast<DWORD>(data.size());
    if (RegGetValueW(Key, Section, Name, RRF_RT_ANY | RRF_NOEXPAND, &type, data.data(), &got) !=
        ERROR_SUCCESS)
        return Default;
    if (type == REG_DWORD && got >= sizeof(DWORD)) {
        DWORD v = 0;
        memcpy(&v, data.data(), sizeof(v));
        return v != 0;
    }
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), got / sizeof(wchar_t));
        while (!text.empty() && text.back() == L'\0')
            text.pop_back();
        auto number = ParseDecimal(text);
        return number ? *number != 0 : Default;
    }
    return Default;
}
