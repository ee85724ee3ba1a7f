/*
 * Implements the portable rules of the disk dialog: per-file-system size bounds and names, a
 * rounding helper and the 95% memory limit built on it, and conversion between a multi-line edit's
 * text and its lines. Only RoundHalfEven touches shared state, and it restores the floating-point
 * rounding mode before returning.
 */
#include "dialogs/AddDiskChecks.h"

#include <cfenv>
#include <cmath>

// The switch has no default, so RAW and any value outside the three sized types fall through to
// nullopt; callers treat an empty result as no size limit.
std::optional<TSizeRange> FileSystemSizeRange(TFileSystemType FileSystem) {
    switch (FileSystem) {
    case fsFAT:
        return TSizeRange{1, 2047};
    case fsFAT32:
        return TSizeRange{16, 32767};
    case fsNTFS:
        return TSizeRange{5, 2097151};
    case fsRAW:
        break;
    }
    return std::nullopt;
}

// Every type other than the three named ones, RAW included, is shown as "RAW".
const wchar_t* FileSystemName(TFileSystemType FileSystem) {
    switch (FileSystem) {
    case fsFAT:
        return L"FAT";
    case fsFAT32:
        return L"FAT32";
    case fsNTFS:
        return L"NTFS";
    case fsRAW:
        break;
    }
    return L"RAW";
}

int64_t RoundHalfEven(double Value) {
    // The default rounding mode is to nearest, ties to even; make sure of it.
    int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // nearbyint rounds in the current mode without raising the inexact exception; restoring the
    // saved mode leaves callers' own setting untouched.
    double rounded = std::nearbyint(Value);
    std::fesetround(saved);
    return static_cast<int64_t>(rounded);
}

// Example: 30 MB available gives 28.5, which rounds to 28; 100 MB gives 95.
uint64_t NinetyFivePercentLimit(uint64_t AvailableMB) {
    return static_cast<uint64_t>(RoundHalfEven(static_cast<double>(AvailableMB) * 0.95));
}

bool IsNestedFolder(const std::wstring& Line) {
    return Line.find_first_of(L"\\/") != std::wstring::npos;
}

// Empty text gives no lines, and a final line break adds no empty line because the loop stops once
// start reaches the end. Example: "a\r\nb\r\n" gives "a" and "b".
std::vector<std::wstring> SplitLines(const std::wstring& Text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start < Text.size()) {
        size_t end = Text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = Text.size();
        std::wstring line = Text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// CR LF goes only between lines, so an empty vector gives empty text.
std::wstring JoinLines(const std::vector<std::wstring>& Lines) {
    std::wstring text;
    for (size_t i = 0; i < Lines.size(); ++i) {
        if (i)
            text += L"\r\n";
        text += Lines[i];
    }
    return text;
}
