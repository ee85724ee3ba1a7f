/*
 * Works on command lines as text only, with the expansion and the file test as parameters.
 * ProgramPathOf applies WithoutLeadingQuotes at the start and again after each cut, and
 * QuotedProgramPath produces lines that WithoutLeadingQuotes turns back into the path.
 */
#include "dialogs/AutoLaunchPath.h"

// Example: "a ""b"" c" d gives a "b" c; everything after the closing quote is dropped, and with no
// closing quote the rest of the text is taken.
std::wstring WithoutLeadingQuotes(const std::wstring& Text) {
    if (Text.empty() || Text[0] != L'"')
        return Text;
    std::wstring inside;
    for (size_t i = 1; i < Text.size(); ++i) {
        if (Text[i] != L'"') {
            inside += Text[i];
            continue;
        }
        if (i + 1 < Text.size() && Text[i + 1] == L'"') {
            inside += L'"';
            ++i;
            continue;
        }
        break;
    }
    return inside;
}

std::wstring ProgramPathOf(const std::wstring& CommandLine,
                           const std::function<std::wstring(const std::wstring&)>& Expand,
                           const std::function<bool(const std::wstring&)>& FileExists) {
    std::wstring path = Expand(WithoutLeadingQuotes(CommandLine));
    // Example: C:\Program Files\x.exe -q is cut at its last blank to C:\Program Files\x.exe. A
    // line naming no existing file ends as its text before the first blank.
    while (!FileExists(path)) {
        size_t blank = path.rfind(L' ');
        if (blank == std::wstring::npos)
            break;
        path = WithoutLeadingQuotes(path.substr(0, blank));
    }
    return path;
}

std::wstring QuotedProgramPath(const std::wstring& FileName) {
    if (FileName.find(L' ') == std::wstring::npos)
        return FileName;
    std::wstring quoted = L"\"";
    for (wchar_t c : FileName) {
        quoted += c;
        if (c == L'"')
            quoted += L'"';
    }
    return quoted + L'"';
}
