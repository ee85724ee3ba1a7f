// Value conversions of the configuration file. Portable: no Windows header.
#pragma once

#include <cstdint>
#include <string>

// Booleans: "true"/"false" in any letter case
// or a whole number (0 false); numbers: decimal digits. Raise on anything else.
bool ConfigStrToBool(const std::wstring& Text);
uint64_t ConfigStrToUInt(const std::wstring& Text, uint64_t Max);
