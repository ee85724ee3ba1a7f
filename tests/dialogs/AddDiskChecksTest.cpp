// The disk dialog's rules on their own.
#include <gtest/gtest.h>

#include "dialogs/AddDiskChecks.h"

namespace {

// Each value is 95% of the argument, rounded half to even. 30 gives 28.5, which rounds down to the
// even 28. 10 gives 9.5, which rounds up to 10. 8000 gives exactly 7600. 0 stays 0.
TEST(AddDiskChecks, RoundingGoesHalvesToEven) {
    EXPECT_EQ(RoundHalfEven(28.5), 28);
    EXPECT_EQ(RoundHalfEven(9.5), 10);
    EXPECT_EQ(RoundHalfEven(2895.6), 2896);
    EXPECT_EQ(RoundHalfEven(2895.4), 2895);
    EXPECT_EQ(NinetyFivePercentLimit(30), 28u);
    EXPECT_EQ(NinetyFivePercentLimit(10), 10u);
    EXPECT_EQ(NinetyFivePercentLimit(8000), 7600u);
    EXPECT_EQ(NinetyFivePercentLimit(0), 0u);
}

// Empty text gives no lines at all, not one empty line. A trailing CRLF adds no final empty line,
// but a blank line between two others is kept. JoinLines puts no CRLF after the last line.
TEST(AddDiskChecks, FolderLinesSplitAtLineBreaks) {
    EXPECT_TRUE(SplitLines(L"").empty());
    EXPECT_EQ(SplitLines(L"a\r\nb"), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(SplitLines(L"a\r\n\r\nb\r\n"), (std::vector<std::wstring>{L"a", L"", L"b"}));
    EXPECT_EQ(JoinLines({L"a", L"", L"b"}), L"a\r\n\r\nb");
}

} // namespace
