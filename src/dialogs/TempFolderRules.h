// The TEMP folder dialog's rules that need no Windows call: the comma text
// the remembered folders are kept in, the sorted remembered list, and what a
// box's text becomes in the variable. Portable, so they are tested as tables
// and fuzzed natively.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Comma text: entries joined by commas; an entry holding a blank, a comma, a
// double quote or a control character goes between double quotes with each
// inner quote doubled. Reading it back, a quoted entry ends at its closing
// quote and outside quotes both commas and blanks separate entries. Empty
// entries are dropped: an empty folder is nothing to offer.
std::vector<std::wstring> CommaTextToList(std::wstring_view Text);
std::wstring ListToCommaText(const std::vector<std::wstring>& Entries);

// The remembered folders: kept sorted without regard to case, and an entry
// equal to one present (in any case) is not added again.
class TTempBackupList {
public:
    // False when Entry is empty or already present.
    bool Add(const std::wstring& Entry);
    const std::vector<std::wstring>& Entries() const { return FEntries; }
    std::wstring CommaText() const { return ListToCommaText(FEntries); }

private:
    std::vector<std::wstring> FEntries;
};

// What a box's text becomes in its variable: one trailing backslash goes,
// except from a root ("R:\" stays "R:\", since "R:" names the drive's current
// folder instead). Nothing (the variable stays as it is) for a box that is
// empty or holds only blanks.
std::optional<std::wstring> TempValueToWrite(std::wstring_view BoxText);

// One variable's part in updating the remembered list: its value when the
// dialog opened and the box's text at OK.
struct TTempVariableEdit {
    std::wstring Previous;
    std::wstring BoxText;
};

// The remembered list after OK: the boxes' drop-down entries, plus each
// variable's previous value when OK replaces it (first letter in upper case,
// so c:\... and C:\... are one folder).
std::wstring UpdatedTempBackup(const std::vector<std::wstring>& TempItems,
                               const std::vector<std::wstring>& TmpItems, const TTempVariableEdit& Temp,
                               const TTempVariableEdit& Tmp);
