/*
 * Turns the version file's text into a dotted version string and formats the local version the
 * same way, so the two can be compared as text. SplitItems breaks the text into items with the
 * helpers above it, and ReadVersionFile checks that each item is a 32-bit number and joins the
 * items with full stops again. The same file also counts days for the automatic check's interval,
 * maps internet error codes to English sentences, and keeps options in a map whose section and key
 * names are folded to one letter case. Every bool and integer option is read and written through
 * the string form.
 */
#include "update/VersionFile.h"

#include "base/Text.h"

#include <iterator>
#include <vector>

namespace {

bool EndsItem(wchar_t c) {
    return c == L'.' || IsBlankOrControl(c);
}

// A quoted item: up to the closing quote, two quotes standing for one.
// Pos is on the opening quote and ends after the closing one (or at the end).
std::wstring QuotedItem(std::wstring_view Text, size_t& Pos) {
    std::wstring item;
    // A quote is taken as text only when the next character is also a quote. For example, "1""2"
    // gives the item 1"2. If the closing quote is missing, the item runs to the end of the text.
    for (++Pos; Pos < Text.size(); ++Pos) {
        if (Text[Pos] != L'"') {
            item += Text[Pos];
        } else if (Pos + 1 < Text.size() && Text[Pos + 1] == L'"') {
            item += L'"';
            ++Pos;
        } else {
            ++Pos;
            break;
        }
    }
    return item;
}

void SkipBlanks(std::wstring_view Text, size_t& Pos) {
    while (Pos < Text.size() && IsBlankOrControl(Text[Pos]))
        ++Pos;
}

// The items of a full-stop separated text; a full stop at the very end adds
// an empty item, as between two full stops.
std::vector<std::wstring> SplitItems(std::wstring_view Text) {
    std::vector<std::wstring> items;
    size_t pos = 0;
    SkipBlanks(Text, pos);
    // Every pass moves pos forward: a quote or an ordinary character starts an item, and a full
    // stop seen first gives an empty item before it is stepped over. For example, ".5" gives ""
    // and "5".
    while (pos < Text.size()) {
        if (Text[pos] == L'"') {
            items.push_back(QuotedItem(Text, pos));
        } else {
            size_t start = pos;
            while (pos < Text.size() && !EndsItem(Text[pos]))
                ++pos;
            items.emplace_back(Text.substr(start, pos - start));
        }
        // Blanks between items also separate them, so "1 2" gives the two items "1" and "2", just
        // as "1.2" does.
        SkipBlanks(Text, pos);
        if (pos < Text.size() && Text[pos] == L'.') {
            // An empty item is added only when the full stop is the very last character. "1.2."
            // gives "1", "2" and "", while in "1.2.\r\n" the line break follows the stop, so the
            // items are only "1" and "2".
            if (pos + 1 == Text.size())
                items.emplace_back();
            ++pos;
            SkipBlanks(Text, pos);
        }
    }
    return items;
}

} // namespace

std::wstring FormatLocalVersion(uint32_t Major, uint32_t Minor, uint32_t Release) {
    std::wstring text = std::to_wstring(Major) + L"." + std::to_wstring(Minor);
    // A release of 0 is left out: 3, 1 and 0 give "3.1", while 3, 1 and 2 give "3.1.2".
    if (Release != 0)
        text += L"." + std::to_wstring(Release);
    return text;
}

TVersionFile ReadVersionFile(std::wstring_view Text) {
    TVersionFile result;
    // Empty input keeps the default status vfNoData.
    if (Text.empty())
        return result;
    // The text ends at a zero character, as a C string does.
    std::wstring_view text = Text.substr(0, Text.find(L'\0'));
    auto unrecognized = [&] {
        result.Status = TVersionFile::vfUnrecognized;
        // The excerpt holds at most the first 16 characters of the text, cut at the first zero
        // character.
        result.Excerpt = std::wstring(text.substr(0, 16));
        return result;
    };
    // The length test counts the whole input, including any characters after a zero character.
    if (Text.size() > MaxVersionFileSize)
        return unrecognized();
    std::wstring version;
    bool first = true;
    // Items are copied as written, not rebuilt from the parsed number. Text made only of blanks
    // has no items and gives vfOk with an empty Version.
    for (const std::wstring& item : SplitItems(text)) {
        if (!ParseSignedDecimal(item, INT32_MIN, INT32_MAX))
            return unrecognized();
        if (!first)
            version += L'.';
        version += item;
        first = false;
    }
    result.Status = TVersionFile::vfOk;
    result.Version = version;
    return result;
}

int32_t DayNumber(int Year, int Month, int Day) {
    // Days from 1 March of year 0, counting the year from March so the leap
    // day comes last; 693899 of them lie before 30 December 1899.
    int y = Year - (Month <= 2 ? 1 : 0);
    // Subtracting 399 first makes the division round down for negative years, so every era is 400
    // whole years.
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    // March is month 0 and February is month 11. For example, 1 March 2000 gives y 2000, era 5,
    // yoe 0, doy 0, doe 0, and 5 * 146097 - 693899 = 36586.
    int doy = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A check of the constant: 30 December 1899 gives era 4, yoe 299, doy 304 and doe 109511, and
    // 584388 + 109511 - 693899 = 0.
    return era * 146097 + doe - 693899;
}

bool AutoCheckDue(int32_t LastCheckDay, int32_t Today) {
    // The subtraction is done in 64 bits so that it cannot overflow. With the last check on day
    // 100, day 108 is due (8 > 7) and day 107 is not. A last check later than today gives a
    // negative difference, so the check is not due.
    return static_cast<int64_t>(Today) - LastCheckDay > 7;
}

std::wstring WinInetErrorText(uint32_t Code) {
    struct TRow {
        uint32_t Code;
        const wchar_t* Text;
    };
    static const TRow Rows[] = {
        {12001, L"No more handles could be generated at this time."},
        {12002, L"The request has timed out."},
        {12003, L"An extended error was returned from the server."},
        {12004, L"An internal error has occurred."},
        {12005, L"The URL is invalid."},
        {12006, L"The URL scheme could not be recognized, or is not supported."},
        {12007, L"The server name could not be resolved."},
        {12008, L"The requested protocol could not be located."},
        {12009, L"A request specified an invalid option value."},
        {12010, L"The length of an option supplied is incorrect for the type of option specified."},
        {12011, L"The request option cannot be set, only queried."},
        {12012, L"The internet function support is being shut down or unloaded."},
        {12013, L"FTP connect failed as the user name is incorrect."},
        {12014, L"FTP connect failed as password is incorrect"},
        {12015, L"The request to connect and log on to an FTP server failed."},
        {12016, L"The requested operation is invalid."},
        {12017, L"The operation was cancelled because its handle was closed before it completed."},
        {12018, L"The type of handle supplied is incorrect for this operation."},
        {12019, L"The handle supplied is not in the correct state for this operation."},
        {12020, L"The request cannot be made through a proxy."},
        {12021, L"A required registry value could not be located."},
        {12022, L"A required registry value has an incorrect type or an invalid value."},
        {12023, L"Direct network access cannot be made at this time."},
        {12024, L"An asynchronous request could not be made because a zero context value was supplied."},
        {12025, L"An asynchronous request could not be made because no callback function has been set."},
        {12026, L"The operation could not be completed because one or more requests are pending."},
        {12027, L"The format of the request is invalid."},
        {12028, L"The requested item could not be located."},
        {12029, L"The attempt to connect to the server failed."},
        {12030, L"The connection with the server has been terminated."},
        {12031, L"The connection with the server has been reset."},
        {12032, L"Calls for the WinInet function to redo the request."},
        {12033, L"The request to the proxy was invalid."},
        {12036, L"The request failed because the handle already exists."},
        {12037, L"SSL certificate date is bad."},
        {12038, L"The host name in the SSL certificate does not match the server's name."},
        {12039, L"A redirect moves the connection from a non-secure to a secure one."},
        {12040, L"A redirect moves the connection from a secure to a non-secure one."},
        {12041, L"The content is not entirely secure."},
        {12042, L"The application is posting and changing data on a server that is not secure."},
        {12043, L"The application is posting data to a server that is not secure."},
        {12110, L"An FTP operation is already in progress on this session."},
        {12111, L"The FTP operation was not completed because the session was aborted."},
        {12130, L"An error was detected while parsing data returned from the Gopher server."},
        {12131, L"The request must be made for a file locator."},
        {12132, L"An error was detected while receiving data from the Gopher server."},
        {12133, L"The end of the data has been reached."},
        {12134, L"The supplied locator is not valid."},
        {12135, L"The type of the locator is not correct for this operation."},
        {12136, L"The requested operation can only be made against a Gopher+ server."},
        {12137, L"The requested attribute could not be located."},
        {12138, L"The locator type is unknown."},
        {12150, L"The requested header could not be located."},
        {12151, L"The server did not return any headers."},
        {12152, L"The server response could not be parsed."},
        {12153, L"The supplied header is invalid."},
        {12154, L"The request made to query the response is invalid."},
        {12155, L"The header could not be added because it already exists."},
        {12156, L"The redirection failed."},
    };
    // The row count is fixed here, so adding or removing a row also needs this number changed.
    static_assert(std::size(Rows) == 59);
    // A linear search; the first row with a matching code wins.
    for (const TRow& row : Rows)
        if (row.Code == Code)
            return row.Text;
    // A code not in the table is written out in decimal after the fixed prefix.
    return L"Unknown error: " + std::to_wstring(Code);
}

namespace {
std::pair<std::wstring, std::wstring> KeyOf(const std::wstring& Section, const std::wstring& Key) {
    // Section and key names ignore letter case, as in an INI file.
    return {FoldCase(Section), FoldCase(Key)};
}
} // namespace

std::wstring TMemoryOptionsStore::ReadString(const std::wstring& Section, const std::wstring& Key) const {
    // Both names are folded before the lookup, so "Update" and "update" find the same value.
    auto it = FValues.find(KeyOf(Section, Key));
    return it == FValues.end() ? std::wstring() : it->second;
}

void TMemoryOptionsStore::WriteString(const std::wstring& Section, const std::wstring& Key,
                                      const std::wstring& Value) {
    FValues[KeyOf(Section, Key)] = Value;
}

bool TMemoryOptionsStore::ReadBool(const std::wstring& Section, const std::wstring& Key, bool Default) const {
    // Goes through ReadInteger, so any nonzero number reads as true, and text that is not a number
    // gives the default.
    return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

int32_t TMemoryOptionsStore::ReadInteger(const std::wstring& Section, const std::wstring& Key,
                                         int32_t Default) const {
    // Surrounding blanks are trimmed before parsing, so " 7 " reads as 7. A missing key reads as
    // empty text, which gives the default when ParseSignedDecimal yields no value.
    auto value = ParseSignedDecimal(TrimBlanks(ReadString(Section, Key)), INT32_MIN, INT32_MAX);
    return value ? static_cast<int32_t>(*value) : Default;
}

void TMemoryOptionsStore::WriteBool(const std::wstring& Section, const std::wstring& Key, bool Value) {
    WriteString(Section, Key, Value ? L"1" : L"0");
}

void TMemoryOptionsStore::WriteInteger(const std::wstring& Section, const std::wstring& Key, int32_t Value) {
    WriteString(Section, Key, std::to_wstring(Value));
}
