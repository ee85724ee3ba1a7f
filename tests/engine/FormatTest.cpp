/*
 * Tests the formatting helpers. FormatHex8 right-aligns upper-case hex in eight columns padded
 * with blanks. FormatText fills %s, %d, %u and %8x placeholders in order and leaves the ones it
 * cannot fill as written. TrimMessageTail strips trailing line breaks, tabs, blanks and full
 * stops.
 */
#include <gtest/gtest.h>

#include "engine/Format.h"

TEST(FormatHex8, PadsUpperCaseHexToEightWithBlanks) {
    struct {
        uint32_t Value;
        const wchar_t* Expected;
    } cases[] = {
        {0, L"       0"},
        {0x12, L"      12"},
        {0xC0000022u, L"C0000022"},
        {0xabcdef, L"  ABCDEF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatHex8(c.Value), c.Expected) << c.Value;
}

TEST(FormatText, FillsPlaceholdersInOrder) {
    EXPECT_EQ(FormatText(L"Letter %s is already in use", {L'R'}), L"Letter R is already in use");
    EXPECT_EQ(FormatText(L"%d RAM disks mounted", {3}), L"3 RAM disks mounted");
    EXPECT_EQ(FormatText(L"%u MB memory free", {4096u}), L"4096 MB memory free");
    // %8x pads like FormatHex8: 5 becomes seven blanks followed by 5.
    EXPECT_EQ(FormatText(L"code = %8x and %s", {0x5u, std::wstring(L"text")}), L"code =        5 and text");
    EXPECT_EQ(FormatText(L"between %d and %d MB", {-1, 2048}), L"between -1 and 2048 MB");
}

TEST(FormatText, KeepsWhatItCannotFill) {
    // A literal percent sign, a missing argument and a mismatched kind stay as written.
    EXPECT_EQ(FormatText(L"exceeding 95% of the RAM", {}), L"exceeding 95% of the RAM");
    EXPECT_EQ(FormatText(L"disk %s is not found", {}), L"disk %s is not found");
    EXPECT_EQ(FormatText(L"%d MB", {std::wstring(L"x")}), L"%d MB");
    // A doubled percent collapses to one, while a lone % before text or at the end stays.
    EXPECT_EQ(FormatText(L"100%%", {}), L"100%");
    EXPECT_EQ(FormatText(L"ends with %", {}), L"ends with %");
}

TEST(TrimMessageTail, RemovesTrailingControlsBlanksAndStops) {
    EXPECT_EQ(TrimMessageTail(L"The system cannot find the file specified.\r\n"),
              L"The system cannot find the file specified");
    EXPECT_EQ(TrimMessageTail(L"Access denied. . \r\n\t"), L"Access denied");
    // Only trailing stops go; the dot inside v1.2 stays.
    EXPECT_EQ(TrimMessageTail(L"v1.2 ok"), L"v1.2 ok");
    EXPECT_EQ(TrimMessageTail(L""), L"");
}
