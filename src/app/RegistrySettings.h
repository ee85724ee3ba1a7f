// The per-user options kept under the settings key's "General" subkey.
#pragma once

#include <windows.h>
#include <string>

class TLanguage;

struct TRegistrySettings {
    bool NoAutoLoad = false;
    bool ShowTrayWarning = true;
    std::wstring TempBackup;
    bool ShowTempRootWarning = true;
};

// Reads NoAutoLoad, ShowTrayWarning, TempBackup and ShowTempRootWarning in this
// order into Settings (missing values give the defaults above), then makes the
// stored Language (DefaultLanguage when missing) the current language of
// Language. Raises on failure; what was read before stays in Settings.
void LoadRegistrySettings(HKEY Key, TRegistrySettings& Settings, TLanguage& Language,
                          const std::wstring& DefaultLanguage);

// Writes the four values as strings, then Language with the current language's
// name unless the store holds an external file. An empty name (no current
// language) is written as well.
void SaveRegistrySettings(HKEY Key, const TRegistrySettings& Settings, const TLanguage& Language);

// A string value of Section, unchanged; Default when it is missing. A value of
// another type raises.
std::wstring ReadRegString(HKEY Key, const wchar_t* Section, const wchar_t* Name,
                           const std::wstring& Default);
// Writes a string value into Section, creating the subkey when missing. Raises on failure.
void WriteRegString(HKEY Key, const wchar_t* Section, const wchar_t* Name, const std::wstring& Value);
