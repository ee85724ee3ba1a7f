// The controller's text: one line per volume or registration, and the
// parsing of its arguments. Portable: no Windows header.
#pragma once

#include "EngineState.h"

#include <cstdint>
#include <string>

namespace ostra {

// Texts reach the line already in UTF-8 (labels are ANSI at the engine; the
// caller converts them).
std::string FormatVolumeLine(const TVolume& Volume, const std::string& ImageUtf8,
                             const std::string& LabelUtf8);
std::string FormatBootLine(const TBootRegistration& Boot, const std::string& ImageUtf8,
                           const std::string& LabelUtf8, const std::vector<std::string>& FoldersUtf8);

// "text" with inner double quotes doubled.
std::string Quote(const std::string& Utf8);
std::string Utf8(const std::wstring& Text);

// Decimal, or hexadecimal after 0x; the whole text must be the number.
bool ParseNumber(const std::string& Text, uint64_t& Value);
// One letter a-z or A-Z, optionally followed by ":"; upper case, 0 when not a letter.
wchar_t ParseLetter(const std::string& Text);
// The exported name matching Text regardless of case; empty when none.
std::string CanonicalOperation(const std::string& Text);

} // namespace ostra
