// The system helpers, on the real system (Wine) where it can answer, and
// against the scripted engine where the engine is asked.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <winioctl.h>

#include <list>
#include <thread>

#include "engine/SystemRestore.h"
#include "support/ScriptedEngine.h"
#include "support/TestSupport.h"

namespace {

TEST(CommonTest, Windows8OrLaterByVersionNumber) {
    struct TCase {
        uint32_t Major, Minor;
        bool Expected;
    };
    const TCase cases[] = {
        {5, 2, false}, {6, 0, false}, {6, 1, false}, {6, 2, true}, {6, 3, true}, {10, 0, true}, {7, 0, true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(VersionIsWindows8OrLater(c.Major, c.Minor), c.Expected) << c.Major << "." << c.Minor;
}

TEST(CommonTest, Windows8OrLaterOnThisSystemAndReplaceable) {
    // The test prefix is set to report Windows 10.
    EXPECT_TRUE(IsWindows8OrLater());
    TWindowsVersionCheck previous = SetWindowsVersionCheck([] { return false; });
    EXPECT_FALSE(IsWindows8OrLater());
    SetWindowsVersionCheck(previous);
    EXPECT_TRUE(IsWindows8OrLater());
}

TEST(CommonTest, FileSizeByName) {
    TTempDir dir;
    EXPECT_EQ(FileSizeByName(dir.Path() + L"missing.img"), 0u);
    EXPECT_EQ(FileSizeByName(dir.Path() + L"*.img"), 0u);

    // Beyond 4 GB, so a size kept in 32 bits would show; sparse, so it costs no disk.
    const uint64_t size = 5ull << 30;
    const std::wstring path = dir.Path() + L"big.img";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD returned = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(file));
    CloseHandle(file);

    EXPECT_EQ(FileSizeByName(path), size);
    EXPECT_EQ(FileSizeByName(dir.Path() + L"*.img"), size);
    // Any attributes count.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(FileSizeByName(path), size);
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(CommonTest, ExeVersionShowsThreeParts) {
    EXPECT_EQ(GetFileVersionText(BinDir() + L"NorvaxaRamDisk.exe"), L"1.0.0");
    // This test program carries no version resource.
    EXPECT_EQ(GetExeVersion(), L"");
    EXPECT_EQ(GetFileVersionText(BinDir() + L"no-such-program.exe"), L"");
}

TEST(CommonTest, ExpandEnvStrings) {
    ASSERT_TRUE(SetEnvironmentVariableW(L"NORVAXA_TEST_DIR", L"D:\\Tools"));
    SetEnvironmentVariableW(L"NORVAXA_UNDEFINED", nullptr);
    struct TCase {
        std::wstring Text, Expected;
    };
    const TCase cases[] = {
        {L"%NORVAXA_TEST_DIR%\\app.exe /x", L"D:\\Tools\\app.exe /x"},
        {L"%NORVAXA_UNDEFINED%\\app.exe", L"%NORVAXA_UNDEFINED%\\app.exe"},
        {L"plain 100% text", L"plain 100% text"},
        {L"", L""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ExpandEnvStrings(c.Text), c.Expected);

    // An expansion past the limit is not cut off: the text comes back as written.
    ASSERT_TRUE(SetEnvironmentVariableW(L"NORVAXA_TEST_LONG", std::wstring(10000, L'a').c_str()));
    const std::wstring tooLong = L"%NORVAXA_TEST_LONG%%NORVAXA_TEST_LONG%";
    EXPECT_EQ(ExpandEnvStrings(tooLong), tooLong);
    EXPECT_EQ(ExpandEnvStrings(L"%NORVAXA_TEST_LONG%").size(), 10000u);
}

TEST(CommonTest, ListHasItems) {
    EXPECT_FALSE(ListHasItems(std::vector<int>{}));
    EXPECT_TRUE(ListHasItems(std::vector<int>{1}));
    EXPECT_TRUE(ListHasItems(std::list<std::wstring>{L"a", L"b"}));

    struct TCountedList {
        int Items = 0;
        int Count() const { return Items; }
    };
    EXPECT_FALSE(ListHasItems(TCountedList{0}));
    EXPECT_TRUE(ListHasItems(TCountedList{2}));
    const TCountedList* none = nullptr;
    TCountedList two{2};
    EXPECT_FALSE(ListHasItems(none));
    EXPECT_TRUE(ListHasItems(&two));
}

class FreeEngineMemoryTest : public TScriptedEngineTest {};

TEST_F(FreeEngineMemoryTest, FirstFigureOrZero) {
    Engine.FreeMemory = 6ull << 30;
    Engine.TotalMemory = 12ull << 30;
    EXPECT_EQ(GetFreeEngineMemory(), 6ull << 30);
    Engine.Fail(L"OstraGetMemoryInformation", ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetFreeEngineMemory(), 0u);
}

TEST(CommonTest, SystemRestoreFailsQuietlyWhereThereIsNone) {
    // Wine has the System Restore class, but its scripting objects cannot call methods.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    EXPECT_FALSE(SetSystemRestore(L'R', false));
    EXPECT_FALSE(SetSystemRestore(L'R', true));
    CoUninitialize();

    // Without COM on the calling thread: false as well, nothing raised.
    bool result = true;
    std::thread([&] { result = SetSystemRestore(L'R', false); }).join();
    EXPECT_FALSE(result);
}

} // namespace
