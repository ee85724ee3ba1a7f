// The rules of the version check that need no Windows call: the local
// version's text, reading the version file, the automatic check's day
// arithmetic, the texts of the internet functions' error codes and the
// in-memory options store. Portable, so they can be tested and fuzzed on
// any system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

// The version file is a few bytes; anything longer than this is not one.
inline constexpr size_t MaxVersionFileSize = 64 * 1024;

// "major.minor.release", or "major.minor" when the release is 0: the form
// the version file uses, since the two are compared as text.
std::wstring FormatLocalVersion(uint32_t Major, uint32_t Minor, uint32_t Release);

struct TVersionFile {
    enum TStatus {
        vfOk,           // Version holds the number read (empty when the file had no items)
        vfNoData,       // no bytes at all
        vfUnrecognized, // an item is not a number, or the file is too long; Excerpt holds its start
    };
    TStatus Status = vfNoData;
    std::wstring Version;
    std::wstring Excerpt;
};

// Reads the version file's text. Items end at a full stop, a blank or a
// control character (those are dropped) and a text in double quotes is one
// item; each item must be a whole number of 32 bits. The version is the
// items joined again with full stops, so a trailing line break disappears.
// A text longer than MaxVersionFileSize is refused as unrecognized.
TVersionFile ReadVersionFile(std::wstring_view Text);

// Days since 30 December 1899 (day 0) of a date of the Gregorian calendar.
int32_t DayNumber(int Year, int Month, int Day);
// The automatic check is due from the eighth day after the last one on.
bool AutoCheckDue(int32_t LastCheckDay, int32_t Today);

// The English sentence for an internet-function error code; "Unknown error: N"
// for a code it does not know.
std::wstring WinInetErrorText(uint32_t Code);

// An INI-style store of sections and keys, the form the options are read
// from and written to. Booleans are kept as "1" and "0"; a value that does
// not read as its type gives the default.
class IOptionsStore {
public:
    virtual ~IOptionsStore() = default;
    virtual bool ReadBool(const std::wstring& Section, const std::wstring& Key, bool Default) const = 0;
    virtual int32_t ReadInteger(const std::wstring& Section, const std::wstring& Key,
                                int32_t Default) const = 0;
    virtual void WriteBool(const std::wstring& Section, const std::wstring& Key, bool Value) = 0;
    virtual void WriteInteger(const std::wstring& Section, const std::wstring& Key, int32_t Value) = 0;
};

// The store held in memory; the caller loads and saves it where it likes.
class TMemoryOptionsStore : public IOptionsStore {
public:
    bool ReadBool(const std::wstring& Section, const std::wstring& Key, bool Default) const override;
    int32_t ReadInteger(const std::wstring& Section, const std::wstring& Key, int32_t Default) const override;
    void WriteBool(const std::wstring& Section, const std::wstring& Key, bool Value) override;
    void WriteInteger(const std::wstring& Section, const std::wstring& Key, int32_t Value) override;

    // The raw text of a value, empty when missing.
    std::wstring ReadString(const std::wstring& Section, const std::wstring& Key) const;
    void WriteString(const std::wstring& Section, const std::wstring& Key, const std::wstring& Value);

private:
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> FValues;
};
