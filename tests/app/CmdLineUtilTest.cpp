/*
 * Tests the command-line helpers: cutting a raw command line into words, recognising "/name" and
 * "/name:value" switches, and the comma-separated parameter list TCmdLineParams with its name
 * lookups and conversions. Most tests run a table of cases through one function and trace each
 * case's input, so a failure points at its row. The parameter tests fill the list through Params,
 * which calls SetCommaText, so every lookup also goes through the comma splitting and trimming.
 * Failed conversions are checked by the exact ECmdLineError message, which names the parameter as
 * the caller spelled it and shows the offending value.
 */
#include "app/CmdLineUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "support/TestText.h"

namespace {

// Builds a filled list in one expression, so a table row can call a lookup on a temporary.
TCmdLineParams Params(const std::wstring& commaText) {
    TCmdLineParams params;
    params.SetCommaText(commaText);
    return params;
}

// Callers catch every program error through the common base.
static_assert(std::is_base_of_v<Exception, ECmdLineError>);

// Binary units, as the size cases expect: "2 K" gives 2 * 1024 = 2048 bytes and "1g" gives 1024 *
// 1024 * 1024.
constexpr int64_t KiB = 1024;
constexpr int64_t MiB = 1024 * KiB;
constexpr int64_t GiB = 1024 * MiB;

// The position of a word is the index GetAsIndexOf returns for it, so "fat32" gives 2 and "ntfs"
// gives 3.
const std::vector<std::wstring> kFileSystems = {L"raw", L"fat", L"fat32", L"ntfs"};

} // namespace

// ---------------------------------------------------------------------------
// Cutting a command line into words

TEST(SplitCommandLine, CutsAtBlanksOutsideQuotesAndDropsQuotes) {
    // A raw line and the words expected from it, in order; an empty list means no words at all.
    struct Case {
        std::wstring line;
        std::vector<std::wstring> words;
    };
    const Case cases[] = {
        {L"", {}},
        {L"    ", {}},
        {L"prog /mount:R", {L"prog", L"/mount:R"}},
        {L"  prog   /force    /mount:all  ", {L"prog", L"/force", L"/mount:all"}},
        {L"\"C:\\Program Files\\Norvaxa\\nv.exe\" /add:\"label=My Disk,letter=R,size=64M\"",
         {L"C:\\Program Files\\Norvaxa\\nv.exe", L"/add:label=My Disk,letter=R,size=64M"}},
        // Only the space separates; a tab is part of the word.
        {L"a\tb c", {L"a\tb", L"c"}},
        // Quotes toggle wherever they stand, also inside a word.
        {L"\"a b\"c d", {L"a bc", L"d"}},
        {L"a\"\"b", {L"ab"}},
        // Empty words from empty quotes are dropped like those from blanks.
        {L"\"\"", {}},
        {L"a \"\" b", {L"a", L"b"}},
        // An unclosed quote runs to the end of the text.
        {L"a \"b  c", {L"a", L"b  c"}},
    };
    for (const Case& c : cases) {
        // The line is narrowed for the trace so the failing row shows in the output.
        SCOPED_TRACE(Narrow(c.line));
        EXPECT_EQ(SplitCommandLine(c.line), c.words);
    }
}

// ---------------------------------------------------------------------------
// Recognising command words

TEST(MatchSwitch, WholeWordWithSlashOrDashAnyCase) {
    struct Case {
        std::wstring name;
        std::wstring word;
        bool match;
    };
    // The name is given without a prefix and the word as typed. A match needs exactly one leading
    // slash or dash and then the whole name in any case; a value part, a longer or shorter name, a
    // doubled slash or a backslash all fail.
    const Case cases[] = {
        {L"force", L"/force", true},   {L"force", L"-FORCE", true},    {L"force", L"/Force", true},
        {L"force", L"force", false},   {L"force", L"/force:x", false}, {L"force", L"/force:", false},
        {L"force", L"/forced", false}, {L"force", L"/forc", false},    {L"force", L"//force", false},
        {L"force", L"/", false},       {L"force", L"", false},         {L"force", L"\\force", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name + L" / " + c.word));
        EXPECT_EQ(MatchSwitch(c.name, c.word), c.match);
    }
}

// Only the first colon ends the name, so "/mount::" yields ":" and "/mount:R:\\" yields "R:\\"; an
// empty value or an "=" in place of the colon does not match.
TEST(MatchValueSwitch, NeedsColonAndNonEmptyValue) {
    struct Case {
        std::wstring name;
        std::wstring word;
        bool match;
        std::wstring value;
    };
    const Case cases[] = {
        {L"mount", L"/mount:R", true, L"R"},
        {L"mount", L"-MOUNT:all", true, L"all"},
        {L"mount", L"/Mount:R:\\", true, L"R:\\"},
        {L"mount", L"/mount::", true, L":"},
        {L"add", L"/add:label=My Disk,size=1M", true, L"label=My Disk,size=1M"},
        {L"mount", L"/mount:", false, L""},
        {L"mount", L"/mount", false, L""},
        {L"mount", L"mount:R", false, L""},
        {L"mount", L"/mounted:R", false, L""},
        {L"mount", L"/unmount:R", false, L""},
        {L"unmount", L"/mount:R", false, L""},
        {L"mount", L"/mount=R", false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name + L" / " + c.word));
        // Seeded so the check below can tell that a word that does not match leaves the out value
        // unchanged.
        std::wstring value = L"untouched";
        EXPECT_EQ(MatchValueSwitch(c.name, c.word, value), c.match);
        EXPECT_EQ(value, c.match ? c.value : L"untouched");
    }
}

// Element 0 is the program path and is skipped, so "/install" standing alone is not found and an
// empty list finds nothing.
TEST(HasSwitch, LooksAtParametersAfterTheProgramOnly) {
    struct Case {
        std::vector<std::wstring> params;
        std::wstring name;
        bool present;
    };
    const Case cases[] = {
        {{L"nv.exe", L"/install", L"/uninstall"}, L"install", true},
        {{L"nv.exe", L"/install", L"/uninstall"}, L"uninstall", true},
        {{L"nv.exe", L"-INSTALL"}, L"install", true},
        {{L"nv.exe", L"/mount:all", L"/Hide"}, L"hide", true},
        {{L"nv.exe", L"install"}, L"install", false},
        {{L"nv.exe", L"/install:x"}, L"install", false},
        {{L"nv.exe", L"/installer"}, L"install", false},
        {{L"nv.exe", L"/uninstall"}, L"install", false},
        // The program itself is never taken for a switch, whatever its name.
        {{L"/install"}, L"install", false},
        {{}, L"install", false},
    };
    for (const Case& c : cases) {
        std::wstring trace = c.name + L" in";
        for (const std::wstring& p : c.params)
            trace += L" [" + p + L"]";
        SCOPED_TRACE(Narrow(trace));
        EXPECT_EQ(HasSwitch(c.params, c.name), c.present);
    }
}

TEST(HasSwitch, WorksOnASplitRawCommandLine) {
    // The quotes around "/hide" are dropped while splitting, so it becomes a plain switch;
    // "/mount:R" carries a value, and HasSwitch, which wants the bare word, does not count it.
    const auto params = SplitCommandLine(L"\"C:\\My Tools\\nv.exe\" \"/hide\" /mount:R");
    EXPECT_TRUE(HasSwitch(params, L"hide"));
    EXPECT_FALSE(HasSwitch(params, L"mount"));
}

// ---------------------------------------------------------------------------
// Filling the parameter list and finding items

TEST(TCmdLineParams, CommaTextCutsAtEveryCommaAndTrimsItems) {
    struct Case {
        std::wstring text;
        std::vector<std::wstring> items;
    };
    // Each comma starts a new item, so n commas give n + 1 items, as ",," gives three empty ones;
    // only empty text gives no items at all.
    const Case cases[] = {
        {L"", {}},
        {L"letter=R", {L"letter=R"}},
        {L" a=1 , b=2 ,c=3", {L"a=1", L"b=2", L"c=3"}},
        // Blanks inside an item do not separate.
        {L"label=My Disk,size=1M", {L"label=My Disk", L"size=1M"}},
        // A trailing comma gives one more, empty item.
        {L"a=1,", {L"a=1", L""}},
        {L",,", {L"", L"", L""}},
        // Control characters are trimmed with the blanks.
        {L"\tx=1\r\n,\x01y=2", {L"x=1", L"y=2"}},
        // Quotes carry no meaning here.
        {L"label=\"x,y\"", {L"label=\"x", L"y\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        const TCmdLineParams params = Params(c.text);
        EXPECT_EQ(params.Items(), c.items);
    }
}

// SetCommaText replaces the earlier items rather than adding to them, so "size" is gone. CommaText
// joins the trimmed items with bare commas and keeps a trailing empty item as a trailing comma.
TEST(TCmdLineParams, CommaTextReplacesAndReadsBack) {
    TCmdLineParams params = Params(L"size=1M,letter=R");
    params.SetCommaText(L" label=A ,fs=ntfs,");
    EXPECT_EQ(params.CommaText(), L"label=A,fs=ntfs,");
    EXPECT_EQ(params.GetAsString(L"size"), L"");
    params.SetCommaText(L"");
    EXPECT_EQ(params.CommaText(), L"");
    EXPECT_TRUE(params.Items().empty());
}

TEST(TCmdLineParams, NameLookup) {
    struct Case {
        std::wstring text;
        std::wstring name;
        std::wstring value;
    };
    // Names compare in any case and the value is trimmed; the name part is taken as it stands, so
    // "letter = R" is found only under "letter ".
    const Case cases[] = {
        {L"label= DATA ", L"label", L"DATA"},
        {L"LABEL=x", L"label", L"x"},
        {L"label=x", L"Label", L"x"},
        // The first item of a name wins.
        {L"size=1M,size=2M", L"size", L"1M"},
        // Blanks before "=" belong to the name.
        {L"letter = R", L"letter", L""},
        {L"letter = R", L"letter ", L"R"},
        // The name ends at the first "="; the value keeps the others.
        {L"label=a=b", L"label", L"a=b"},
        // An item without "=" has no name and does not hide a later one.
        {L"size,size=5", L"size", L"5"},
        {L"size", L"size", L""},
        // Only whole names match.
        {L"sizes=5", L"size", L""},
        {L"size=5", L"siz", L""},
        {L"letter=R", L"label", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text + L" / " + c.name));
        EXPECT_EQ(Params(c.text).GetAsString(c.name), c.value);
    }
}

TEST(TCmdLineParams, StringDefaultAndExists) {
    // Items are trimmed as a whole, so "image=  " becomes "image=" and its value is as empty as
    // that of "empty=".
    const TCmdLineParams params = Params(L"label=Work,image=  ,empty=");
    EXPECT_EQ(params.GetAsString(L"label", L"def"), L"Work");
    EXPECT_EQ(params.GetAsString(L"image", L"def"), L"def");
    EXPECT_EQ(params.GetAsString(L"empty", L"def"), L"def");
    EXPECT_EQ(params.GetAsString(L"missing", L"def"), L"def");

    EXPECT_TRUE(params.Exists(L"label"));
    EXPECT_FALSE(params.Exists(L"image")); // present but only blanks
    EXPECT_FALSE(params.Exists(L"empty"));
    EXPECT_FALSE(params.Exists(L"missing"));
}

// ---------------------------------------------------------------------------
// Conversions

TEST(TCmdLineParams, SizesWithUnits) {
    // The int64 limits, which a bare number may reach exactly.
    constexpr int64_t maxSize = std::numeric_limits<int64_t>::max();
    constexpr int64_t minSize = std::numeric_limits<int64_t>::min();
    struct Case {
        std::wstring value;
        int64_t bytes;
    };
    // A unit letter K, M or G in any case may follow the number, with blanks between and around,
    // leading zeros and a sign. The unit cases sit at the edge: 8589934591 is 2^33 - 1, so times
    // 2^30 it gives 2^63 - 2^30, which fits; -2^33 times 2^30 is exactly the minimum.
    const Case cases[] = {
        {L"512M", 512 * MiB},
        {L"1g", GiB},
        {L"4096", 4096},
        {L"2 K", 2 * KiB},
        {L" 64m ", 64 * MiB},
        {L"007k", 7 * KiB},
        {L"+7", 7},
        {L"0", 0},
        {L"-1K", -KiB},
        {L"9223372036854775807", maxSize},
        {L"-9223372036854775808", minSize},
        // The largest and smallest counts of a unit that still fit.
        {L"8589934591G", 8589934591 * GiB},
        {L"-8589934592G", minSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.value));
        EXPECT_EQ(Params(L"size=" + c.value).GetAsSize(L"size"), c.bytes);
    }
}

// The message shows the value after its last unit letter is cut off and without trimming again: "5
// x K" shows "5 x " and "1MM" shows "1M". A missing parameter shows an empty value, and
// 8589934592G is 2^63, one past the maximum.
TEST(TCmdLineParams, SizeErrorsShowTheValueWithoutItsUnit) {
    struct Case {
        std::wstring commaText;
        std::wstring shownValue;
    };
    const Case cases[] = {
        {L"size=M", L""},
        {L"size=", L""},
        {L"letter=Q", L""}, // no size at all
        {L"size=12xM", L"12x"},
        {L"size=5 x K", L"5 x "}, // untrimmed after the unit went
        {L"size=1MM", L"1M"},
        {L"size=1T", L"1T"},
        {L"size=1.5G", L"1.5"},
        {L"size=0x10", L"0x10"},
        {L"size=+", L"+"},
        {L"size=- 5", L"- 5"},
        {L"size=1 000", L"1 000"},
        // Numbers and products that do not fit into 64 signed bits.
        {L"size=9223372036854775808", L"9223372036854775808"},
        {L"size=-9223372036854775809", L"-9223372036854775809"},
        {L"size=8589934592G", L"8589934592"},
        {L"size=-8589934593G", L"-8589934593"},
        {L"size=99999999999999999999K", L"99999999999999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.commaText));
        const TCmdLineParams params = Params(c.commaText);
        // Compares the text of the ECmdLineError the lookup raises, which ErrorOf gives back.
        EXPECT_EQ(ErrorOf<ECmdLineError>([&] { params.GetAsSize(L"size"); }),
                  L"incorrect value for size: " + c.shownValue);
    }
}

TEST(TCmdLineParams, DriveLetters) {
    struct Case {
        std::wstring value;
        // A character followed by an optional colon, after trimming, with its case kept; "1" shows
        // that nothing checks it is a letter.
        wchar_t letter; // 0: not a drive letter
    };
    const Case cases[] = {
        {L"r", L'r'}, {L"R:", L'R'}, {L" Q ", L'Q'}, {L"1", L'1'}, // no check that it is a letter
        {L"RS", 0},   {L"R:\\", 0},  {L":R", 0},     {L"", 0},     {L"R :", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.value));
        const TCmdLineParams params = Params(L"letter=" + c.value);
        if (c.letter != 0)
            EXPECT_EQ(params.GetAsDriveLetter(L"letter"), c.letter);
        else
            EXPECT_EQ(ErrorOf<ECmdLineError>([&] { params.GetAsDriveLetter(L"letter"); }),
                      L"incorrect value for letter: " + params.GetAsString(L"letter"));
    }
}

TEST(TCmdLineParams, Booleans) {
    struct Case {
        std::wstring value;
        // Only "yes" and "no" in any case, after trimming, convert; "1", "true" and "y" raise, as
        // does an empty or missing value.
        int result; // 1 true, 0 false, -1 raises
    };
    const Case cases[] = {
        {L"yes", 1}, {L"YES", 1},   {L" Yes ", 1}, {L"no", 0}, {L"No", 0},          {L"1", -1},
        {L"0", -1},  {L"true", -1}, {L"y", -1},    {L"", -1},  {L"yes please", -1}, {L"nope", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.value));
        const TCmdLineParams params = Params(L"save=" + c.value);
        if (c.result >= 0)
            EXPECT_EQ(params.GetAsBool(L"save"), c.result == 1);
        else
            EXPECT_THROW(params.GetAsBool(L"save"), ECmdLineError);
    }
    EXPECT_THROW(Params(L"").GetAsBool(L"save"), ECmdLineError);
}

TEST(TCmdLineParams, IndexesInAListOfWords) {
    struct Case {
        std::wstring value;
        int index; // -1 raises
    };
    // The word must equal a list entry as a whole, in any case; "fat 32" and "ntfs5" raise.
    const Case cases[] = {
        {L"raw", 0},    {L"fat", 1},     {L"Fat32", 2}, {L"NTFS", 3},
        {L"ntfs5", -1}, {L"fat 32", -1}, {L"", -1},     {L"exfat", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.value));
        const TCmdLineParams params = Params(L"fs=" + c.value);
        if (c.index >= 0)
            EXPECT_EQ(params.GetAsIndexOf(L"fs", kFileSystems), c.index);
        else
            EXPECT_THROW(params.GetAsIndexOf(L"fs", kFileSystems), ECmdLineError);
    }
    // The first equal entry wins.
    EXPECT_EQ(Params(L"type=Boot").GetAsIndexOf(L"type", {L"logon", L"BOOT", L"boot"}), 1);
}

TEST(TCmdLineParams, DefaultsReplaceEveryConversionFailure) {
    // Each overload with a default must give the default exactly where the plain
    // one raises, and the converted value everywhere else.
    const TCmdLineParams params =
        Params(L"size=12xM,letter=RS,save=1,fs=exfat,good size=2K,good letter=r:,good save=no,good fs=fat");

    EXPECT_EQ(params.GetAsSize(L"size", -5), -5);
    EXPECT_EQ(params.GetAsSize(L"missing", 77), 77);
    EXPECT_EQ(params.GetAsSize(L"good size", 77), 2 * KiB);

    EXPECT_EQ(params.GetAsDriveLetter(L"letter", L'Z'), L'Z');
    EXPECT_EQ(params.GetAsDriveLetter(L"missing", L'Z'), L'Z');
    EXPECT_EQ(params.GetAsDriveLetter(L"good letter", L'Z'), L'r');

    // "1" is not a Boolean, so the default comes back both when it is true and when it is false.
    EXPECT_TRUE(params.GetAsBool(L"save", true));
    EXPECT_FALSE(params.GetAsBool(L"save", false));
    EXPECT_TRUE(params.GetAsBool(L"missing", true));
    EXPECT_FALSE(params.GetAsBool(L"good save", true));

    EXPECT_EQ(params.GetAsIndexOf(L"fs", kFileSystems, 0), 0);
    EXPECT_EQ(params.GetAsIndexOf(L"missing", kFileSystems, 2), 2);
    EXPECT_EQ(params.GetAsIndexOf(L"good fs", kFileSystems, 0), 1);
}

// ---------------------------------------------------------------------------
// Error messages

TEST(ECmdLineError, MessagesNameTheParameterAsAskedAndTheValue) {
    // The name in the message is spelled as it was asked ("SIZE", "Save"), not as it stands in the
    // list, and a missing parameter gives an empty value.
    const TCmdLineParams params = Params(L"size=12xM,letter=RS,save=maybe,fs=exfat,label=a");
    struct Case {
        const char* what;
        std::function<void()> call;
        std::wstring message;
    };
    const Case cases[] = {
        {"size", [&] { params.GetAsSize(L"size"); }, L"incorrect value for size: 12x"},
        {"size asked in capitals", [&] { params.GetAsSize(L"SIZE"); }, L"incorrect value for SIZE: 12x"},
        {"missing size", [&] { params.GetAsSize(L"Size2"); }, L"incorrect value for Size2: "},
        {"letter", [&] { params.GetAsDriveLetter(L"letter"); }, L"incorrect value for letter: RS"},
        {"missing letter", [&] { Params(L"size=1M").GetAsDriveLetter(L"letter"); },
         L"incorrect value for letter: "},
        {"bool", [&] { params.GetAsBool(L"Save"); }, L"incorrect value for Save: maybe"},
        {"index", [&] { params.GetAsIndexOf(L"fs", kFileSystems); }, L"incorrect value for fs: exfat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ErrorOf<ECmdLineError>(c.call), c.message);
    }
}
