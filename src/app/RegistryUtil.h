// Access to the per-user settings key and its value rules.
#pragma once

#include <windows.h>
#include <optional>
#include <string>
#include <vector>

#include "base/Handles.h"

// HKEY_CURRENT_USER\SOFTWARE\Norvaxa\Tarnwell, opened with full access and
// created with its parents when missing (also when only reading).
extern const wchar_t* const SettingsKeyPath;
extern const wchar_t* const SettingsSection; // "General"

TRegKey OpenSettingsKey();

// Reads a value whole into Data; ERROR_SUCCESS or the registry's own code.
LSTATUS ReadRegValue(HKEY Key, const wchar_t* Section, const wchar_t* Name, DWORD& Type,
                     std::vector<BYTE>& Data);
// A string value's text without its terminating zeros.
std::wstring RegValueText(const std::vector<BYTE>& Data);

// A Boolean as the settings store it: a string read as a decimal whole
// number (not a number = Default), or a 32-bit number; 0 is false.
bool ReadRegBool(HKEY Key, const wchar_t* Section, const wchar_t* Name, bool Default);

// Portable part of the rule, for a string value.
std::optional<long long> ParseDecimal(const std::wstring& Text);
