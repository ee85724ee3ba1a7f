// The rules the create-image dialog applies to a typed file name: which part
// names the drive, whether the name is rooted, whether it is a network name.
// Portable: no Windows header, so the rules are tested as a table.
#pragma once

#include <string>
#include <string_view>

#include "base/Exception.h"

// Raised for a name holding characters no path may hold.
class EInvalidPathChars : public Exception {
public:
    EInvalidPathChars() : Exception(L"Invalid characters in path") {}
};

// Control characters, '"', '<', '>' and '|' are never valid in a path; the
// wildcards '*' and '?' are valid only where a pattern is meant.
bool IsValidPathChar(wchar_t C, bool AllowWildcards);
bool HasValidPathChars(std::wstring_view Name, bool AllowWildcards);

// The drive part in upper case: "C:" for c:\images\disk.img, "\\SERVER\SHARE"
// for a network name; empty when the name has neither.
std::wstring ImageNameDrive(std::wstring_view Name);

// Starts with a drive letter and ':' (after an extended-length prefix "\\?\"),
// or with '\' or '/'.
bool IsPathRooted(std::wstring_view Name);

// Two backslashes and then a server name (not the extended-length prefix of
// a local path), or the extended network prefix "\\?\UNC\".
bool IsNetworkName(std::wstring_view Name);

// Whether OK may be pressed: rooted and not a network name. Raises
// EInvalidPathChars for a name with characters no path may hold.
bool IsLocalRootedName(std::wstring_view Name);
