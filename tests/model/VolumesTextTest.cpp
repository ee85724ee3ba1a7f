/*
 * Checks the text helpers behind disk settings. MakeVolumeLabel replaces each character a label
 * may not hold with an underscore, then cuts the label to the file system's length: 32 for NTFS,
 * 11 for FAT and FAT32, and nothing for RAW. The cut never leaves half a surrogate pair.
 * FoldDriveLetter upper-cases ASCII letters only, and TrimBlanks strips surrounding blanks and
 * control characters. The label rules run as one parameterised test with a row per case.
 */
#include <gtest/gtest.h>

#include "model/VolumesText.h"

namespace {

struct TLabelCase {
    const char* Name;
    TFileSystemType FileSystem;
    std::wstring Entered;
    std::wstring Expected;
};

// Forty characters, more than any limit, so each cut shows exactly the length kept.
const std::wstring Forty = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";

class MakeVolumeLabelTest : public testing::TestWithParam<TLabelCase> {};

TEST_P(MakeVolumeLabelTest, CleansAndCuts) {
    const TLabelCase& c = GetParam();
    EXPECT_EQ(MakeVolumeLabel(c.FileSystem, c.Entered), c.Expected);
}

// The name generator turns each row's Name into the test name, so names must be unique. In
// ReplacedThenCut the 13 characters become a_b_c_d_e_f_g and the cut to 11 leaves a_b_c_d_e_f. In
// NoHalfSurrogate, ten letters plus a pair are 12 units; a cut at 11 would keep a lone high half,
// so that half goes too and ten remain. WholePairKept's nine letters plus the pair fit the 11
// exactly.
INSTANTIATE_TEST_SUITE_P(
    Rules, MakeVolumeLabelTest,
    testing::Values(TLabelCase{"FatReplacesForbidden", fsFAT, L"My:Disk/1", L"My_Disk_1"},
                    TLabelCase{"AllFifteenForbidden", fsNTFS, L"\"+,./:;<=>?[\\]|", L"_______________"},
                    TLabelCase{"OthersStay", fsNTFS, L"a-b_c d!(e)*'~", L"a-b_c d!(e)*'~"},
                    TLabelCase{"WideCharactersStay", fsNTFS, L"\u0414\u0438\u0441\u043a\u20ac",
                               L"\u0414\u0438\u0441\u043a\u20ac"},
                    TLabelCase{"NtfsKeeps32", fsNTFS, Forty, Forty.substr(0, 32)},
                    TLabelCase{"Fat32Keeps11", fsFAT32, Forty, Forty.substr(0, 11)},
                    TLabelCase{"FatKeeps11", fsFAT, Forty, Forty.substr(0, 11)},
                    TLabelCase{"ExactlyElevenUntouched", fsFAT, L"ABCDEFGHIJK", L"ABCDEFGHIJK"},
                    TLabelCase{"ReplacedThenCut", fsFAT, L"a.b.c.d.e.f.g", L"a_b_c_d_e_f"},
                    TLabelCase{"RawIsEmpty", fsRAW, L"Anything", L""},
                    TLabelCase{"EmptyStaysEmpty", fsNTFS, L"", L""},
                    // A cut through a surrogate pair drops the lone half (the pair spelt
                    // as UTF-16 units, which wide text is on every platform).
                    TLabelCase{"NoHalfSurrogate", fsFAT, L"ABCDEFGHIJ\xD83D\xDE00", L"ABCDEFGHIJ"},
                    TLabelCase{"WholePairKept", fsFAT, L"ABCDEFGHI\xD83D\xDE00", L"ABCDEFGHI\xD83D\xDE00"}),
    [](const testing::TestParamInfo<TLabelCase>& info) { return std::string(info.param.Name); });

TEST(DriveLetterTest, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(FoldDriveLetter(L'r'), L'R');
    EXPECT_EQ(FoldDriveLetter(L'R'), L'R');
    EXPECT_EQ(FoldDriveLetter(L'1'), L'1');
    // Only A to Z fold; a letter outside ASCII comes back unchanged, and SameDriveLetter compares
    // the folded forms.
    EXPECT_EQ(FoldDriveLetter(L'\u00e4'), L'\u00e4');
    EXPECT_TRUE(SameDriveLetter(L'r', L'R'));
    EXPECT_TRUE(SameDriveLetter(L'R', L'r'));
    EXPECT_FALSE(SameDriveLetter(L'R', L'S'));
}

TEST(TrimBlanksTest, RemovesSurroundingBlanksAndControls) {
    EXPECT_EQ(TrimBlanks(L"  temp \t"), L"temp");
    EXPECT_EQ(TrimBlanks(L"a b"), L"a b");
    EXPECT_EQ(TrimBlanks(L"   "), L"");
    EXPECT_EQ(TrimBlanks(L""), L"");
}

} // namespace
