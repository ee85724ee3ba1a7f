// Text rules of the disk model that need no Windows call: the volume label
// and drive-letter comparison. Portable, so they can be tested and fuzzed
// natively.
#pragma once

#include <string>

#include "base/Text.h"

enum TFileSystemType { fsRAW, fsFAT, fsFAT32, fsNTFS };

// The label handed to the engine: forbidden characters replaced by "_", cut
// to what the file system allows (nothing for RAW).
std::wstring MakeVolumeLabel(TFileSystemType FileSystem, const std::wstring& Label);

// a to z in upper case; every other character unchanged.
wchar_t FoldDriveLetter(wchar_t Letter);
bool SameDriveLetter(wchar_t A, wchar_t B);
