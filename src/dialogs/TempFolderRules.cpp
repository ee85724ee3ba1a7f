/*
 * Converts between the comma text the remembered folders are stored in and a list, keeps those
 * folders sorted without regard to case, and turns a box's text into what its variable should
 * hold. UpdatedTempBackup feeds both boxes' items and each replaced previous value into a
 * TTempBackupList and writes it out through ListToCommaText. The result is therefore sorted and
 * free of entries that differ only in case.
 */
#include "dialogs/TempFolderRules.h"

#include <algorithm>

#include "base/Text.h"

namespace {

bool NeedsQuotes(std::wstring_view Entry) {
    // Blanks, control characters, commas and quotes are exactly what unquoted reading splits on or
    // starts a quote with, so any of them forces quoting.
    return std::any_of(Entry.begin(), Entry.end(),
                       [](wchar_t c) { return c <= L' ' || c == L',' || c == L'"'; });
}

bool IsSeparatorBlank(wchar_t c) {
    // A zero character is kept as entry text rather than skipped as a separator.
    return c != L'\0' && c <= L' ';
}

} // namespace

std::vector<std::wstring> CommaTextToList(std::wstring_view Text) {
    std::vector<std::wstring> entries;
    size_t i = 0;
    const size_t n = Text.size();
    while (i < n) {
        // Runs of commas and blanks form a single gap, so "a,,b" and "a, b" both give two entries.
        while (i < n && (IsSeparatorBlank(Text[i]) || Text[i] == L','))
            ++i;
        if (i >= n)
            break;
        std::wstring entry;
        if (Text[i] == L'"') {
            // A doubled quote stands for one; a missing closing quote ends the text.
            for (++i; i < n; ++i) {
                if (Text[i] == L'"') {
                    // Inside quotes a doubled quote adds one: "a""b" reads as a"b.
                    if (i + 1 < n && Text[i + 1] == L'"') {
                        entry += L'"';
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    entry += Text[i];
                }
            }
        } else {
            // Unquoted, a blank ends the entry, so C:\My Files would split in two; ListToCommaText
            // quotes such entries.
            while (i < n && Text[i] != L',' && !IsSeparatorBlank(Text[i]))
                entry += Text[i++];
        }
        // A quoted empty entry "" is dropped here too.
        if (!entry.empty())
            entries.push_back(std::move(entry));
    }
    return entries;
}

std::wstring ListToCommaText(const std::vector<std::wstring>& Entries) {
    std::wstring text;
    for (const std::wstring& entry : Entries) {
        if (!text.empty())
            text += L',';
        if (!NeedsQuotes(entry)) {
            text += entry;
            continue;
        }
        text += L'"';
        // Each inner quote is doubled: a"b is written as "a""b".
        for (wchar_t c : entry) {
            if (c == L'"')
                text += L'"';
            text += c;
        }
        text += L'"';
    }
    return text;
}

bool TTempBackupList::Add(const std::wstring& Entry) {
    if (Entry.empty())
        return false;
    const std::wstring key = FoldCase(Entry);
    // Relies on FEntries staying sorted by FoldCase, which only this insertion maintains. With
    // "C:\Temp" present, "c:\temp" finds an equal folded key and is refused.
    auto at = std::lower_bound(
        FEntries.begin(), FEntries.end(), key,
        [](const std::wstring& Item, const std::wstring& Key) { return FoldCase(Item) < Key; });
    if (at != FEntries.end() && FoldCase(*at) == key)
        return false;
    FEntries.insert(at, Entry);
    return true;
}

std::optional<std::wstring> TempValueToWrite(std::wstring_view BoxText) {
    if (TrimmedView(BoxText).empty())
        return std::nullopt;
    std::wstring value(BoxText);
    // A drive root is letter, colon, backslash, such as "R:\".
    const bool driveRoot = value.size() == 3 && FoldAscii(value[0]) >= L'a' && FoldAscii(value[0]) <= L'z' &&
                           value[1] == L':' && value[2] == L'\\';
    const bool currentDriveRoot = value == L"\\";
    // Only one backslash goes: "D:\Tmp\" becomes "D:\Tmp". Blanks only decide emptiness and are
    // kept: " D:\Tmp" is written with its leading blank.
    if (value.back() == L'\\' && !driveRoot && !currentDriveRoot)
        value.pop_back();
    return value;
}

std::wstring UpdatedTempBackup(const std::vector<std::wstring>& TempItems,
                               const std::vector<std::wstring>& TmpItems, const TTempVariableEdit& Temp,
                               const TTempVariableEdit& Tmp) {
    TTempBackupList list;
    for (const std::wstring& item : TempItems)
        list.Add(item);
    for (const std::wstring& item : TmpItems)
        list.Add(item);
    for (const TTempVariableEdit* edit : {&Temp, &Tmp}) {
        // Only a value OK actually replaces is worth remembering; an empty
        // box leaves its variable alone.
        if (edit->Previous.empty() || edit->Previous == edit->BoxText || !TempValueToWrite(edit->BoxText))
            continue;
        std::wstring previous = edit->Previous;
        // Previous is non-empty here, so index 0 exists; "c:\old" becomes "C:\old" and merges with
        // an existing "C:\old".
        previous[0] = UpperAscii(previous[0]);
        list.Add(previous);
    }
    return list.CommaText();
}
