// The buffer of boot registrations handed out by OstraGetAutoVolumes: one
// record per registration (the 95-byte fixed part, a pad byte, then label,
// image path and folders), each starting 8-byte aligned, and an all-zero
// record at the end. Portable: no Windows header.
#pragma once

#include "EngineState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ostra {

constexpr size_t BootFixedSize = 95;
constexpr size_t BootTrailerOffset = 96; // keeps the UTF-16 texts 2-byte aligned

std::string BuildBootRecords(const std::vector<TBootRegistration>& Registrations);

// All take a record inside such a buffer.
size_t BootRecordLength(const uint8_t* Record);
const char* BootRecordLabel(const uint8_t* Record);
const wchar_t* BootRecordImagePath(const uint8_t* Record); // null when none
std::vector<std::wstring> BootRecordFolders(const uint8_t* Record);

} // namespace ostra
