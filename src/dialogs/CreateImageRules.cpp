#include "dialogs/CreateImageRules.h"

#include "base/Text.h"

namespace {

constexpr std::wstring_view ExtendedPrefix = L"\\\\?\\";
constexpr std::wstring_view ExtendedUncPrefix = L"\\\\?\\UNC\\";

bool IsDriveLetter(wchar_t C) {
    return (C >= L'a' && C <= L'z') || (C >= L'A' && C <= L'Z');
}

bool StartsWithText(std::wstring_view Name, std::wstring_view Prefix) {
    return Name.size() >= Prefix.size() && SameTextAscii(Name.substr(0, Prefix.size()), Prefix);
}

// The name without an extended-length prefix of a local path.
std::wstring_view WithoutExtendedPrefix(std::wstring_view Name) {
    // The UNC form is excluded because it also starts with the plain prefix.
    if (StartsWithText(Name, ExtendedPrefix) && !StartsWithText(Name, ExtendedUncPrefix))
        return Name.substr(ExtendedPrefix.size());
    return Name;
}

bool HasDrive(std::wstring_view Name) {
    return Name.size() >= 2 && IsDriveLetter(Name[0]) && Name[1] == L':';
}

std::wstring Upper(std::wstring_view Text) {
    std::wstring result(Text);
    for (wchar_t& c : result)
        c = UpperAscii(c);
    return result;
}

} // namespace

bool IsValidPathChar(wchar_t C, bool AllowWildcards) {
    // Control characters below 32 are never valid.
    if (C < 32)
        return false;
    switch (C) {
    case L'"':
    case L'<':
    case L'>':
    case L'|':
        return false;
    case L'*':
    case L'?':
        return AllowWildcards;
    default:
        return true;
    }
}

bool HasValidPathChars(std::wstring_view Name, bool AllowWildcards) {
    for (wchar_t c : Name)
        if (!IsValidPathChar(c, AllowWildcards))
            return false;
    return true;
}

// Examples: \\?\c:\x.img gives C:, \\?\UNC\srv\sh\x gives \\SRV\SH, and a relative name gives an
// empty text.
std::wstring ImageNameDrive(std::wstring_view Name) {
    std::wstring_view local = WithoutExtendedPrefix(Name);
    if (HasDrive(local))
        return Upper(local.substr(0, 2));
    std::wstring_view rest;
    if (StartsWithText(Name, ExtendedUncPrefix))
        rest = Name.substr(ExtendedUncPrefix.size());
    else if (IsNetworkName(Name))
        rest = Name.substr(2);
    else
        return {};
    // Server and share: up to the second separator after the two backslashes.
    size_t server = rest.find_first_of(L"\\/");
    if (server == std::wstring_view::npos)
        return Upper(L"\\\\" + std::wstring(rest));
    size_t share = rest.find_first_of(L"\\/", server + 1);
    return Upper(L"\\\\" + std::wstring(rest.substr(0, share)));
}

bool IsPathRooted(std::wstring_view Name) {
    std::wstring_view local = WithoutExtendedPrefix(Name);
    if (HasDrive(local))
        return true;
    // A leading slash or backslash counts as rooted, so \\server\share names are rooted too;
    // IsLocalRootedName tells them apart with IsNetworkName.
    return !Name.empty() && (Name[0] == L'\\' || Name[0] == L'/');
}

bool IsNetworkName(std::wstring_view Name) {
    if (!HasValidPathChars(Name, true))
        return false;
    if (StartsWithText(Name, ExtendedUncPrefix))
        return true;
    if (StartsWithText(Name, ExtendedPrefix))
        return false;
    // Three backslashes in a row, or an invalid third character, make no network name.
    return Name.size() > 2 && Name[0] == L'\\' && Name[1] == L'\\' && Name[2] != L'\\' &&
           IsValidPathChar(Name[2], true);
}

bool IsLocalRootedName(std::wstring_view Name) {
    // The '?' of an extended-length prefix is part of the prefix, not a wildcard.
    std::wstring_view checked = Name;
    if (StartsWithText(Name, ExtendedUncPrefix))
        checked = Name.substr(ExtendedUncPrefix.size());
    else if (StartsWithText(Name, ExtendedPrefix))
        checked = Name.substr(ExtendedPrefix.size());
    if (!HasValidPathChars(checked, false))
        throw EInvalidPathChars();
    // Examples: C:\img.vhd is accepted; img.vhd is not rooted and \\srv\s\img.vhd is a network
    // name, so both give false.
    return IsPathRooted(Name) && !IsNetworkName(Name);
}
