/*
 * Reads and writes the per-user options as registry values in a subkey, turning registry status
 * codes into exceptions that carry the system's error text. Loading reads each value in a fixed
 * order, so a failure partway through leaves the fields read before it already set in Settings.
 * Booleans are saved as the strings "1" and "0", which ReadRegBool reads back as decimal numbers.
 * The language is handled last: it is read into TLanguage and written only when the current
 * language is not an external file.
 */
#include "app/RegistrySettings.h"

#include <vector>

#include "app/RegistryUtil.h"
#include "engine/Common.h"
#include "base/Exception.h"
#include "localisation/LangClass.h"
#include "base/Handles.h"

namespace {

// The message is What and the quoted Name, followed by ": " and the system's text only when that
// text is non-empty, so an unknown code still gives a usable message.
[[noreturn]] void RaiseValueError(const wchar_t* What, const wchar_t* Name, LSTATUS Code) {
    std::wstring text = std::wstring(What) + L" '" + Name + L"'";
    std::wstring reason = SystemErrorText(static_cast<uint32_t>(Code));
    if (!reason.empty())
        text += L": " + reason;
    throw Exception(text);
}

} // namespace

std::wstring ReadRegString(HKEY Key, const wchar_t* Section, const wchar_t* Name,
                           const std::wstring& Default) {
    DWORD type = 0;
    std::vector<BYTE> data;
    // A missing value gives Default and any other read failure raises. A value of a non-string
    // type (a DWORD, say) also raises rather than being converted.
    LSTATUS rc = ReadRegValue(Key, Section, Name, type, data);
    if (rc == ERROR_FILE_NOT_FOUND)
        return Default;
    if (rc != ERROR_SUCCESS)
        RaiseValueError(L"Cannot read the registry value", Name, rc);
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw Exception(L"Invalid data type for '" + std::wstring(Name) + L"'");
    // REG_EXPAND_SZ comes back unexpanded, because ReadRegValue reads with RRF_NOEXPAND. Trailing
    // zeros are stripped.
    return RegValueText(data);
}

void WriteRegString(HKEY Key, const wchar_t* Section, const wchar_t* Name, const std::wstring& Value) {
    TRegKey section;
    // The subkey is created when missing. Both failure paths name the value, not the subkey.
    LSTATUS rc = RegCreateKeyExW(Key, Section, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                                 section.Put(), nullptr);
    if (rc != ERROR_SUCCESS)
        RaiseValueError(L"Cannot write the registry value", Name, rc);
    // The size includes the terminating zero: "1" is 2 UTF-16 units, so 4 bytes.
    rc = RegSetValueExW(section.Get(), Name, 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                        static_cast<DWORD>((Value.size() + 1) * sizeof(wchar_t)));
    if (rc != ERROR_SUCCESS)
        RaiseValueError(L"Cannot write the registry value", Name, rc);
}

void LoadRegistrySettings(HKEY Key, TRegistrySettings& Settings, TLanguage& Language,
                          const std::wstring& DefaultLanguage) {
    // ReadRegBool falls back to its default on any read failure, so of these reads only TempBackup
    // and Language can raise.
    Settings.NoAutoLoad = ReadRegBool(Key, SettingsSection, L"NoAutoLoad", false);
    Settings.ShowTrayWarning = ReadRegBool(Key, SettingsSection, L"ShowTrayWarning", true);
    Settings.TempBackup = ReadRegString(Key, SettingsSection, L"TempBackup", L"");
    Settings.ShowTempRootWarning = ReadRegBool(Key, SettingsSection, L"ShowTempRootWarning", true);
    Language.SetCurrLang(ReadRegString(Key, SettingsSection, L"Language", DefaultLanguage));
}

void SaveRegistrySettings(HKEY Key, const TRegistrySettings& Settings, const TLanguage& Language) {
    WriteRegString(Key, SettingsSection, L"NoAutoLoad", Settings.NoAutoLoad ? L"1" : L"0");
    WriteRegString(Key, SettingsSection, L"ShowTrayWarning", Settings.ShowTrayWarning ? L"1" : L"0");
    WriteRegString(Key, SettingsSection, L"TempBackup", Settings.TempBackup);
    WriteRegString(Key, SettingsSection, L"ShowTempRootWarning", Settings.ShowTempRootWarning ? L"1" : L"0");
    // An external file's language is not one of ours to remember. An empty
    // name (the stored one was unknown) is written too: the next start then
    // shows English without repeating the error.
    if (!Language.IsExternal())
        WriteRegString(Key, SettingsSection, L"Language", Language.CurrLang());
}
