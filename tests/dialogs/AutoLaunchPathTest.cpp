// Which program an auto-started command line names, for its icon, and how a
// picked program becomes a command line. Portable: runs natively too.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dialogs/AutoLaunchPath.h"
#include "support/TestText.h"

namespace {

TEST(AutoLaunchPathTest, ProgramPathIsCutAtBlanksUntilAFileExists) {
    const std::set<std::wstring> files = {L"C:\\Program Files\\Tool\\tool.exe", L"C:\\Tools\\tool.exe",
                                          L"C:\\Windows\\notepad.exe", L"C:\\Odd\\a\"b.exe"};
    auto exists = [&](const std::wstring& Name) { return files.count(Name) > 0; };
    auto expand = [](std::wstring Text) {
        const std::wstring ref = L"%windir%";
        if (size_t at = Text.find(ref); at != std::wstring::npos)
            Text.replace(at, ref.size(), L"C:\\Windows");
        return Text;
    };
    struct TCase {
        const wchar_t* CommandLine;
        const wchar_t* Program;
    } cases[] = {
        {L"C:\\Tools\\tool.exe", L"C:\\Tools\\tool.exe"},
        {L"\"C:\\Program Files\\Tool\\tool.exe\" -silent", L"C:\\Program Files\\Tool\\tool.exe"},
        // Typed without quotes: the arguments are cut off blank by blank.
        {L"C:\\Program Files\\Tool\\tool.exe -silent /x", L"C:\\Program Files\\Tool\\tool.exe"},
        {L"%windir%\\notepad.exe C:\\some file.txt", L"C:\\Windows\\notepad.exe"},
        // A doubled quote inside the quotes stands for one.
        {L"\"C:\\Odd\\a\"\"b.exe\" x", L"C:\\Odd\\a\"b.exe"},
        {L"\"C:\\Program Files\\Tool\\tool.exe", L"C:\\Program Files\\Tool\\tool.exe"},
        // Nothing exists: cut down to the text before the first blank.
        {L"C:\\Missing\\tool.exe /a b", L"C:\\Missing\\tool.exe"},
        {L"", L""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ProgramPathOf(c.CommandLine, expand, exists), c.Program) << Narrow(c.CommandLine);
}

TEST(AutoLaunchPathTest, PickedProgramsAreQuotedOnlyWithABlank) {
    struct TCase {
        const wchar_t* FileName;
        const wchar_t* Entry;
    } cases[] = {
        {L"C:\\Program Files\\Tool\\tool.exe", L"\"C:\\Program Files\\Tool\\tool.exe\""},
        {L"C:\\Tools\\tool.exe", L"C:\\Tools\\tool.exe"},
        {L"C:\\A b\\say\"hi\".exe", L"\"C:\\A b\\say\"\"hi\"\".exe\""},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(QuotedProgramPath(c.FileName), c.Entry) << Narrow(c.FileName);
        // What the icon lookup reads back is the picked name.
        EXPECT_EQ(WithoutLeadingQuotes(QuotedProgramPath(c.FileName)), c.FileName);
    }
}

} // namespace
