// Access to the per-user settings key and its value rules.
#pragma once

#include <windows.h>
#include <optional>
#include <string>

#include "ui/Handles.h"

// HKEY_CURRENT_USER\SOFTWARE\Norvaxa\Tarnwell, opened with full access and
// created with its parents when missing (also when only reading).
extern const wchar_t* const SettingsKeyPath;
extern const wchar_t* const SettingsSection; // "General"

TRegKey OpenSettingsKey();

// A Boolean as the settings store it: a string read as a decimal whole
// number (not a number = Default), or a 32-bit number; 0 is false.
bool ReadRegBool(HKEY Key, const wchar_t* Section, const wchar_t* Name, bool Default);

// Portable part of the rule, for a string value.
std::optional<long long> ParseDecimal(const std::wstring& Text);
