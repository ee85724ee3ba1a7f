// The TEMP folder dialog's portable rules: comma text, the remembered list
// and what a box's text becomes in its variable.
#include <gtest/gtest.h>

#include "dialogs/TempFolderRules.h"
#include "support/TestText.h"

namespace {

using TList = std::vector<std::wstring>;

// Each row pairs a comma text with the entries it must read as.
TEST(TempFolderRules, CommaTextReadsQuotedAndSeparatedEntries) {
    struct TCase {
        const wchar_t* Text;
        TList Entries;
    } cases[] = {
        {L"", {}},
        {L"C:\\Temp", {L"C:\\Temp"}},
        {L"C:\\Temp,R:\\Temp", {L"C:\\Temp", L"R:\\Temp"}},
        // Outside quotes a blank separates too.
        {L"C:\\My Temp", {L"C:\\My", L"Temp"}},
        {L"\"C:\\My Temp\",R:\\", {L"C:\\My Temp", L"R:\\"}},
        {L"\"say \"\"hi\"\"\"", {L"say \"hi\""}},
        // The quoted entry ends at its closing quote; what follows is the next entry.
        {L"\"a b\"c", {L"a b", L"c"}},
        // A missing closing quote ends the text.
        {L"\"a, b", {L"a, b"}},
        // Empty entries are nothing to offer.
        {L" ,, \"\" ,R:\\Temp, ", {L"R:\\Temp"}},
    };
    // Narrow(c.Text) names the failing row in the message.
    for (const TCase& c : cases)
        EXPECT_EQ(CommaTextToList(c.Text), c.Entries) << Narrow(c.Text);
}

// Entries with a blank, comma, quote or tab must be quoted, with inner quotes doubled; a plain
// entry stays unquoted. Reading the text back must give the same list.
TEST(TempFolderRules, CommaTextRoundTripsEntriesThatNeedQuotes) {
    const TList entries = {L"C:\\Temp", L"C:\\Documents and Settings\\me\\Temp", L"R:\\a,b", L"R:\\\"q\"",
                           L"R:\\tab\there"};
    const std::wstring text = ListToCommaText(entries);
    EXPECT_EQ(text, L"C:\\Temp,\"C:\\Documents and Settings\\me\\Temp\",\"R:\\a,b\",\"R:\\\"\"q\"\"\","
                    L"\"R:\\tab\there\"");
    EXPECT_EQ(CommaTextToList(text), entries);
}

// Entries match without regard to case, and the first spelling added is kept. Sorting ignores case
// too, so "c:\temp" comes before "D:\Temp".
TEST(TempFolderRules, RememberedListIsSortedWithoutCaseDuplicates) {
    TTempBackupList list;
    EXPECT_TRUE(list.Add(L"R:\\Temp"));
    EXPECT_TRUE(list.Add(L"c:\\temp"));
    EXPECT_TRUE(list.Add(L"D:\\Temp"));
    EXPECT_FALSE(list.Add(L"C:\\TEMP")) << "the same folder in another case";
    EXPECT_FALSE(list.Add(L"r:\\temp"));
    // An empty entry is refused.
    EXPECT_FALSE(list.Add(L""));
    EXPECT_EQ(list.Entries(), (TList{L"c:\\temp", L"D:\\Temp", L"R:\\Temp"}));
}

TEST(TempFolderRules, BoxTextToVariable) {
    struct TCase {
        const wchar_t* Box;
        const wchar_t* Written; // nullptr: the variable stays as it is
    } cases[] = {
        {L"R:\\Temp\\", L"R:\\Temp"},
        {L"R:\\Temp", L"R:\\Temp"},
        {L"R:\\Temp\\\\", L"R:\\Temp\\"}, // one backslash only
        {L"R:\\", L"R:\\"},               // a root stays a root
        {L"r:\\", L"r:\\"},
        {L"R:", L"R:"},
        {L"\\", L"\\"},
        {L"\\\\server\\share\\", L"\\\\server\\share"},
        {L"%USERPROFILE%\\Temp\\", L"%USERPROFILE%\\Temp"}, // written unexpanded
        {L"", nullptr},
        {L"   ", nullptr},
    };
    // A null Written means no value may be returned. value_or puts a visible marker in the failure
    // when a value was expected but none came.
    for (const TCase& c : cases) {
        std::optional<std::wstring> written = TempValueToWrite(c.Box);
        if (!c.Written)
            EXPECT_FALSE(written) << Narrow(c.Box);
        else
            EXPECT_EQ(written.value_or(L"<none>"), c.Written) << Narrow(c.Box);
    }
}

// The same list is passed as both list arguments. Each pair reads, as the case names show, as the
// old value first and then the box text.
TEST(TempFolderRules, ReplacedValuesJoinTheRememberedList) {
    const TList items = {L"D:\\Temp", L"R:\\Temp"};
    struct TCase {
        const char* Name;
        TTempVariableEdit Temp, Tmp;
        const wchar_t* Backup;
    } cases[] = {
        {"changed: the old value with its letter in upper case",
         {L"c:\\Users\\me\\AppData\\Local\\Temp", L"R:\\Temp"},
         {L"", L"R:\\Temp"},
         L"C:\\Users\\me\\AppData\\Local\\Temp,D:\\Temp,R:\\Temp"},
        {"unchanged: nothing added",
         {L"C:\\Old", L"C:\\Old"},
         {L"C:\\Old", L"C:\\Old"},
         L"D:\\Temp,R:\\Temp"},
        {"both changed from one folder: added once",
         {L"c:\\old", L"R:\\Temp"},
         {L"C:\\OLD", L"R:\\Temp"},
         L"C:\\old,D:\\Temp,R:\\Temp"},
        {"already remembered in another case", {L"d:\\temp", L"R:\\Temp"}, {L"", L""}, L"D:\\Temp,R:\\Temp"},
        {"an empty box changes nothing, so nothing is remembered",
         {L"C:\\Old", L""},
         {L"C:\\Old", L"  "},
         L"D:\\Temp,R:\\Temp"},
    };
    // The expected text is sorted without regard to case. A drive letter is added upper-cased:
    // "c:\old" becomes "C:\old".
    for (const TCase& c : cases)
        EXPECT_EQ(UpdatedTempBackup(items, items, c.Temp, c.Tmp), c.Backup) << c.Name;
}

} // namespace
