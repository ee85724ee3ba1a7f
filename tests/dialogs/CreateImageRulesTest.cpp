// The name rules of the create-image dialog, as a table.
#include <gtest/gtest.h>

#include "dialogs/CreateImageRules.h"
#include "support/TestText.h"

namespace {

// Drive is what ImageNameDrive reports: the letter in upper case with a colon, or the server and
// share in upper case for a network name.
struct TNameCase {
    const wchar_t* Name;
    bool Acceptable; // rooted and local: OK enabled
    const wchar_t* Drive;
};

// For example, "\\?\UNC\server\share\disk.img" loses its prefix and gives "\\SERVER\SHARE", and
// like every network name here it is not accepted, while a digit or a non-ASCII letter before the
// colon is no drive.
const TNameCase NameCases[] = {
    {L"", false, L""},
    {L"disk.img", false, L""},
    {L"images\\disk.img", false, L""},
    {L"c:disk.img", true, L"C:"}, // a drive letter and ':' count as rooted
    {L"c:\\images\\disk.img", true, L"C:"},
    {L"Z:/images/disk.img", true, L"Z:"},
    {L"\\images\\disk.img", true, L""},
    {L"/images/disk.img", true, L""},
    {L"\\\\server\\share\\disk.img", false, L"\\\\SERVER\\SHARE"},
    {L"\\\\server", false, L"\\\\SERVER"},
    {L"\\\\?\\UNC\\server\\share\\disk.img", false, L"\\\\SERVER\\SHARE"},
    {L"\\\\?\\c:\\images\\disk.img", true, L"C:"},
    {L"\\\\\\disk.img", true, L""}, // three backslashes name no server
    {L"1:\\disk.img", false, L""},
    {L"\u00E9:\\disk.img", false, L""},
};

TEST(CreateImageRules, NamesAgainstOkAndDrive) {
    for (const TNameCase& c : NameCases) {
        EXPECT_EQ(IsLocalRootedName(c.Name), c.Acceptable) << Narrow(c.Name);
        EXPECT_EQ(ImageNameDrive(c.Name), c.Drive) << Narrow(c.Name);
    }
}

// For an invalid character, IsLocalRootedName throws EInvalidPathChars instead of returning false,
// and it does so after a "\\?\" prefix too.
TEST(CreateImageRules, InvalidCharactersRaise) {
    const wchar_t* invalid[] = {L"c:\\disk*.img",    L"c:\\disk?.img",  L"c:\\a|b.img",
                                L"c:\\\"disk\".img", L"c:\\<disk>.img", L"c:\\disk\t.img",
                                L"\\\\?\\c:\\a*.img"};
    for (const wchar_t* name : invalid)
        EXPECT_EQ(ErrorOf<EInvalidPathChars>([&] { IsLocalRootedName(name); }), L"Invalid characters in path")
            << Narrow(name);
}

// IsNetworkName lets "*" through but returns false for "|" and for a bare "\\".
TEST(CreateImageRules, WildcardsAreValidInANetworkName) {
    EXPECT_TRUE(IsNetworkName(L"\\\\server\\share\\*.img"));
    EXPECT_FALSE(IsNetworkName(L"\\\\server\\a|b"));
    EXPECT_FALSE(IsNetworkName(L"\\\\"));
}

} // namespace
