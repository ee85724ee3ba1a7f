// The version check's number rules, day arithmetic and error texts.
#include <gtest/gtest.h>

#include "update/VersionFile.h"

#include <string>

namespace {

struct TVersionCase {
    std::wstring Text;
    TVersionFile::TStatus Status;
    std::wstring Expected; // the version, or the excerpt of an unrecognized text
};

// The cases show that blanks and quotes are dropped, a blank stands in for a dot, signs and
// leading zeros are kept, each part must fit in a signed 32-bit int, and reading stops at a NUL
// character.
TEST(VersionFile, ReadsTheNumberRules) {
    const TVersionCase cases[] = {
        {L"2.7\r\n", TVersionFile::vfOk, L"2.7"},
        {L"2.7.1.0", TVersionFile::vfOk, L"2.7.1.0"},
        {L"  2.7.1  \n\n", TVersionFile::vfOk, L"2.7.1"},
        {L"2 . 7", TVersionFile::vfOk, L"2.7"},
        {L"2 7", TVersionFile::vfOk, L"2.7"},
        {L"\"2\".\"7\"", TVersionFile::vfOk, L"2.7"},
        {L"02.+7.-1", TVersionFile::vfOk, L"02.+7.-1"},
        {L"2147483647.0", TVersionFile::vfOk, L"2147483647.0"},
        {L" \r\n\t ", TVersionFile::vfOk, L""},
        {std::wstring(L"2.7\0junk", 8), TVersionFile::vfOk, L"2.7"},
        {L"", TVersionFile::vfNoData, L""},
        {L"2.x", TVersionFile::vfUnrecognized, L"2.x"},
        {L"2..7", TVersionFile::vfUnrecognized, L"2..7"},
        {L"2.7.", TVersionFile::vfUnrecognized, L"2.7."},
        {L"2147483648", TVersionFile::vfUnrecognized, L"2147483648"},
        {L"0x1F", TVersionFile::vfUnrecognized, L"0x1F"},
        {L"<html><head><title>404 Not Found</title></head></html>", TVersionFile::vfUnrecognized,
         L"<html><head><tit"},
    };
    for (const TVersionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "text of " << c.Text.size() << " characters");
        TVersionFile file = ReadVersionFile(c.Text);
        EXPECT_EQ(file.Status, c.Status);
        // Excerpt is compared only for unrecognized texts, Version otherwise.
        EXPECT_EQ(c.Status == TVersionFile::vfUnrecognized ? file.Excerpt : file.Version, c.Expected);
    }
}

// Exactly MaxVersionFileSize characters are accepted and one more is refused; the excerpt then
// holds the first 16 characters, "2.7" and 13 blanks.
TEST(VersionFile, RefusesATextLongerThanAVersionFile) {
    std::wstring padded = L"2.7" + std::wstring(MaxVersionFileSize - 3, L' ');
    EXPECT_EQ(ReadVersionFile(padded).Version, L"2.7");
    TVersionFile tooLong = ReadVersionFile(padded + L" ");
    EXPECT_EQ(tooLong.Status, TVersionFile::vfUnrecognized);
    EXPECT_EQ(tooLong.Excerpt, L"2.7" + std::wstring(13, L' '));
}

// Only a zero third number is dropped; the second is always kept, so 0, 0, 0 gives "0.0".
TEST(VersionFile, LocalVersionDropsAZeroRelease) {
    EXPECT_EQ(FormatLocalVersion(2, 7, 0), L"2.7");
    EXPECT_EQ(FormatLocalVersion(2, 7, 1), L"2.7.1");
    EXPECT_EQ(FormatLocalVersion(0, 0, 0), L"0.0");
    EXPECT_EQ(FormatLocalVersion(65535, 65535, 65535), L"65535.65535.65535");
}

// 1900 is counted as a common year, hence 61 for its first of March, and dates before day 0 give
// negative numbers.
TEST(VersionFile, DayNumbersCountFromThe30thOfDecember1899) {
    EXPECT_EQ(DayNumber(1899, 12, 30), 0);
    EXPECT_EQ(DayNumber(1900, 1, 1), 2);
    EXPECT_EQ(DayNumber(1900, 3, 1), 61); // 1900 has no 29 February
    EXPECT_EQ(DayNumber(2000, 3, 1), 36586);
    EXPECT_EQ(DayNumber(2026, 12, 13), 46369);
    EXPECT_EQ(DayNumber(1800, 1, 1), -36522);
}

// AutoCheckDue(last, today) holds once today is at least last + 8: 46369 + 7 = 46376 is not due,
// 46377 is.
TEST(VersionFile, AutomaticCheckIsDueFromTheEighthDay) {
    EXPECT_FALSE(AutoCheckDue(46369, 46369));
    EXPECT_FALSE(AutoCheckDue(46369, 46376));
    EXPECT_TRUE(AutoCheckDue(46369, 46377));
    // A last check in the future (a clock set back) is not due.
    EXPECT_FALSE(AutoCheckDue(46400, 46369));
}

// Codes without their own text, including codes outside the WinInet range such as 5, give "Unknown
// error: " and the number; 59 codes from 12000 to 12200 have a text of their own.
TEST(VersionFile, WinInetTexts) {
    EXPECT_EQ(WinInetErrorText(12002), L"The request has timed out.");
    EXPECT_EQ(WinInetErrorText(12014), L"FTP connect failed as password is incorrect");
    EXPECT_EQ(WinInetErrorText(12156), L"The redirection failed.");
    EXPECT_EQ(WinInetErrorText(12034), L"Unknown error: 12034");
    EXPECT_EQ(WinInetErrorText(5), L"Unknown error: 5");
    int known = 0;
    const std::wstring unknown = L"Unknown error: ";
    for (uint32_t code = 12000; code <= 12200; ++code)
        if (WinInetErrorText(code) != unknown + std::to_wstring(code))
            ++known;
    EXPECT_EQ(known, 59);
}

// A missing or unparsable value gives the default passed in, and section and key names match
// regardless of case; a true boolean reads back as the string "1".
TEST(VersionFile, MemoryStoreReadsDefaultsForMissingOrBadValues) {
    TMemoryOptionsStore store;
    EXPECT_TRUE(store.ReadBool(L"AutoUpdate", L"QueryForAutoCheck", true));
    EXPECT_EQ(store.ReadInteger(L"AutoUpdate", L"LastAutoCheckDate", 7), 7);
    store.WriteString(L"AutoUpdate", L"LastAutoCheckDate", L"soon");
    EXPECT_EQ(store.ReadInteger(L"AutoUpdate", L"LastAutoCheckDate", 7), 7);
    store.WriteBool(L"autoupdate", L"autocheckenabled", true);
    EXPECT_TRUE(store.ReadBool(L"AutoUpdate", L"AutoCheckEnabled", false));
    EXPECT_EQ(store.ReadString(L"AutoUpdate", L"AutoCheckEnabled"), L"1");
}

} // namespace
