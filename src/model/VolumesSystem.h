// Windows questions shared by the disk model's files.
#pragma once

#include <optional>
#include <string>

// The file-system name Windows reports for the root of Letter, asked with
// critical-error boxes off; nothing when the query fails.
std::optional<std::wstring> VolumeFileSystemName(wchar_t Letter);
