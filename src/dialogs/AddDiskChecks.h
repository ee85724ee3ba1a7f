// The rules the disk properties dialog checks its entries against. Portable:
// no Windows call, so each rule can be tested on its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/VolumesText.h"

// The sizes in MB a file system can be formatted at, bounds included.
struct TSizeRange {
    uint32_t Min;
    uint32_t Max;
};
// None for RAW, which takes any size.
std::optional<TSizeRange> FileSystemSizeRange(TFileSystemType FileSystem);
// The name shown in the range message (never translated).
const wchar_t* FileSystemName(TFileSystemType FileSystem);

// To the nearest integer, halves to the even neighbour (28.5 gives 28, 9.5 gives 10).
int64_t RoundHalfEven(double Value);

// The largest disk in MB allowed with AvailableMB of memory: 95% of it,
// rounded halves to even.
uint64_t NinetyFivePercentLimit(uint64_t AvailableMB);

// True when a folder line names a nested folder ("\" or "/" in it).
bool IsNestedFolder(const std::wstring& Line);

// The lines of a multi-line edit's text (CR LF between lines; a final line break ends the last line).
std::vector<std::wstring> SplitLines(const std::wstring& Text);
std::wstring JoinLines(const std::vector<std::wstring>& Lines);
