// Whole-file reading, replacing a file in one step, and keeping a file aside.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/AtomicFile.h"
#include "engine/Common.h"
#include "engine/Exceptions.h"
#include "app/FileFaults.h"
#include "support/TestSupport.h"

namespace {

// Uses EXPECT rather than ASSERT so the function can still return a value. After a failed read,
// the comparison in the caller shows the difference.
std::string Contents(const std::wstring& Path) {
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(Path, bytes)) << Narrow(Path);
    return bytes;
}

class AtomicFileTest : public ::testing::Test {
protected:
    // Removes any injected write function so that a fault set up by one test does not reach the
    // tests after it.
    void TearDown() override { SetFileWriteFunc(nullptr); }
    TTempDir FDir;
};

TEST_F(AtomicFileTest, ReadsBytesAndReportsMissingFilesAsAbsent) {
    // The embedded zero byte checks that the whole seven bytes are read, not a C string.
    WriteTextFile(FDir.Path() + L"a.xml", std::string("one\0two", 7));
    std::string bytes = "stale";
    EXPECT_FALSE(ReadFileBytes(FDir.Path() + L"missing.xml", bytes));
    // A missing folder also counts as absence, not as an error.
    EXPECT_FALSE(ReadFileBytes(FDir.Path() + L"no folder\\missing.xml", bytes));
    ASSERT_TRUE(ReadFileBytes(FDir.Path() + L"a.xml", bytes));
    EXPECT_EQ(bytes, std::string("one\0two", 7));
    // Anything else than absence is an error, not an empty file.
    EXPECT_THROW(ReadFileBytes(FDir.Path(), bytes), Exception);
}

TEST_F(AtomicFileTest, ReplacesOrCreatesTheFileAndLeavesNothingBeside) {
    const std::wstring path = FDir.Path() + L"Tarnwell.xml";
    ReplaceFileContents(path, "first");
    EXPECT_EQ(Contents(path), "first");
    ReplaceFileContents(path, "second, longer");
    EXPECT_EQ(Contents(path), "second, longer");
    // An empty text still leaves an empty file, not a missing one.
    ReplaceFileContents(path, "");
    EXPECT_EQ(Contents(path), "");
    // No temporary file is left beside the saved one.
    EXPECT_EQ(FilesIn(FDir.Path()), std::vector<std::wstring>{L"Tarnwell.xml"});
}

TEST_F(AtomicFileTest, SaveRemovesNewFilesThatKilledSavesLeftBehind) {
    const std::wstring path = FDir.Path() + L"Tarnwell.xml";
    // A process that runs throughout: its file may belong to a save going on now.
    TChildProcess running;
    // The process stays alive through the save, so its id belongs to a process that is running.
    ASSERT_TRUE(StartProcess(L"notepad.exe", running));
    const std::wstring live = L"Tarnwell.xml.new-" + std::to_wstring(running.Id);
    // Names whose number is not treated as a live process's id: one in another letter case, and
    // one with more digits than a 32-bit value can hold.
    const std::vector<std::wstring> stale = {L"Tarnwell.xml.new-4294967290", L"tarnwell.XML.new-99999999",
                                             L"Tarnwell.xml.new-123456789012"};
    // Names that do not have the exact pattern of a leftover, or that belong to the live process;
    // all of them must survive the save.
    const std::vector<std::wstring> others = {L"Tarnwell.xml.new-",
                                              L"Tarnwell.xml.new-12a",
                                              L"Tarnwell.xml.new-12.bak",
                                              L"Other.xml.new-4294967290",
                                              L"Tarnwell.xml.unreadable-20260101-000000",
                                              live};
    for (const auto& name : stale)
        WriteTextFile(FDir.Path() + name, "stale");
    for (const auto& name : others)
        WriteTextFile(FDir.Path() + name, "other");

    ReplaceFileContents(path, "saved");
    // Killed only after the save, so its id was live while ReplaceFileContents ran.
    running.Kill();
    EXPECT_EQ(Contents(path), "saved");
    std::vector<std::wstring> left = FilesIn(FDir.Path());
    // Both lists are sorted, so the order FilesIn returns does not matter.
    std::sort(left.begin(), left.end());
    std::vector<std::wstring> expected = others;
    expected.push_back(L"Tarnwell.xml");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

TEST_F(AtomicFileTest, UpdateWritesOnlyOtherBytesAndStillClearsLeftovers) {
    const std::wstring path = FDir.Path() + L"Tarnwell.xml";
    WriteTextFile(path, "saved");
    WriteTextFile(path + L".new-4294967290", "stale");
    // An old write time shows afterwards whether the file was rewritten.
    ASSERT_TRUE(SetWriteTime(path, LongAgo));

    // The same bytes: the file is not written, but a killed save's leftover goes.
    EXPECT_FALSE(UpdateFileContents(path, "saved"));
    EXPECT_TRUE(HasWriteTime(path, LongAgo));
    EXPECT_EQ(FilesIn(FDir.Path()), std::vector<std::wstring>{L"Tarnwell.xml"});

    // Longer bytes, the same letters in another case and empty bytes all count as different and
    // are written.
    for (const std::string& bytes : {std::string("saved, longer"), std::string("SAVED"), std::string()}) {
        EXPECT_TRUE(UpdateFileContents(path, bytes));
        EXPECT_EQ(Contents(path), bytes);
        EXPECT_FALSE(HasWriteTime(path, LongAgo));
    }
    DeleteFileW(path.c_str());
    // A missing file is created, and this counts as a write even with no bytes.
    EXPECT_TRUE(UpdateFileContents(path, ""));
    EXPECT_EQ(Contents(path), "");
}

TEST_F(AtomicFileTest, WriteFailingPartWayKeepsTheOldFileWhole) {
    const std::wstring path = FDir.Path() + L"Tarnwell.xml";
    ReplaceFileContents(path, "old contents");
    // Writes half the data and then reports a full disk.
    SetFileWriteFunc(&WriteHalfThenDiskFull);
    const std::wstring error = ErrorOf([&] { ReplaceFileContents(path, std::string(10000, 'n')); });
    // The thrown message must contain the system's text for the disk-full error.
    EXPECT_NE(error.find(SystemErrorText(ERROR_DISK_FULL)), std::wstring::npos) << Narrow(error);
    EXPECT_EQ(Contents(path), "old contents");
    EXPECT_EQ(FilesIn(FDir.Path()), std::vector<std::wstring>{L"Tarnwell.xml"});
}

TEST_F(AtomicFileTest, FailuresLeaveNoFileBehind) {
    // A missing folder: nothing can be created.
    EXPECT_THROW(ReplaceFileContents(FDir.Path() + L"no folder\\Tarnwell.xml", "x"), Exception);
    EXPECT_TRUE(FilesIn(FDir.Path()).empty());

    // The place of the file is taken by a folder: the new file cannot replace it.
    CreateDirectoryW((FDir.Path() + L"Tarnwell.xml").c_str(), nullptr);
    EXPECT_THROW(ReplaceFileContents(FDir.Path() + L"Tarnwell.xml", "x"), Exception);
    EXPECT_TRUE(FilesIn(FDir.Path()).empty());
}

TEST_F(AtomicFileTest, KeepsFilesAsideUnderDatedNamesWithoutReplacingEarlierOnes) {
    const std::wstring path = FDir.Path() + L"Tarnwell.xml";
    WriteTextFile(path, "first unreadable");
    std::wstring first = KeepFileAside(path, L"unreadable");
    WriteTextFile(path, "second unreadable");
    std::wstring second = KeepFileAside(path, L"unreadable");

    // The original path is gone after each move.
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(first, second);
    for (const std::wstring& name : {first, second}) {
        ASSERT_EQ(name.rfind(path + L".unreadable-", 0), 0u) << Narrow(name);
        // 12 is the length of ".unreadable-"; the 15 characters that follow are the date, a dash
        // and the time.
        std::wstring stamp = name.substr(path.size() + 12, 15); // YYYYMMDD-HHMMSS
        EXPECT_EQ(stamp[8], L'-') << Narrow(name);
        EXPECT_EQ(stamp.find_first_not_of(L"0123456789-"), std::wstring::npos) << Narrow(name);
    }
    EXPECT_EQ(Contents(first), "first unreadable");
    EXPECT_EQ(Contents(second), "second unreadable");
    EXPECT_THROW(KeepFileAside(path, L"unreadable"), Exception); // nothing left to move
}

} // namespace
