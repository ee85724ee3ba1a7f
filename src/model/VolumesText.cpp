#include "model/VolumesText.h"

namespace {

// Characters no file system takes in a label.
const std::wstring ForbiddenLabelChars = L"\"+,./:;<=>?[\\]|";

bool IsHighSurrogate(wchar_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

} // namespace

std::wstring MakeVolumeLabel(TFileSystemType FileSystem, const std::wstring& Label) {
    size_t limit;
    switch (FileSystem) {
    case fsFAT:
    case fsFAT32:
        limit = 11;
        break;
    case fsNTFS:
        limit = 32;
        break;
    default:
        return std::wstring();
    }
    std::wstring out = Label.substr(0, limit);
    // Cutting between the halves of a surrogate pair would leave half a
    // character, which the ANSI conversion turns into garbage.
    if (out.size() < Label.size() && !out.empty() && IsHighSurrogate(out.back()))
        out.pop_back();
    for (wchar_t& c : out)
        if (ForbiddenLabelChars.find(c) != std::wstring::npos)
            c = L'_';
    return out;
}

wchar_t FoldDriveLetter(wchar_t Letter) {
    return UpperAscii(Letter);
}

bool SameDriveLetter(wchar_t A, wchar_t B) {
    return FoldDriveLetter(A) == FoldDriveLetter(B);
}
