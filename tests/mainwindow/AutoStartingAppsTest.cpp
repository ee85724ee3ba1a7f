// Launching the auto-started applications, with a console program of our own
// (argv_recorder.exe) that writes its command line to the file it is given.
#include <gtest/gtest.h>

#include "app/AtomicFile.h"
#include "mainwindow/AutoStartingApps.h"
#include "support/TestSupport.h"

namespace {

// The command line the recorder wrote into Path; "" when it never ran.
std::wstring Recorded(const std::wstring& Path) {
    std::string bytes;
    bool found = WaitFor([&] { return GetFileAttributesW(Path.c_str()) != INVALID_FILE_ATTRIBUTES; }, 30000);
    if (!found || !ReadFileBytes(Path, bytes))
        return L"";
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

TEST(AutoStartingApps, LaunchesEveryEntryExpandedAndSkipsThoseThatFail) {
    TTempDir dir;
    const std::wstring recorder = BinDir() + L"argv_recorder.exe";
    const std::wstring spaced = dir.Path() + L"with space\\rec.exe";
    ASSERT_TRUE(CreateDirectoryW((dir.Path() + L"with space").c_str(), nullptr));
    ASSERT_TRUE(CopyFileW(recorder.c_str(), spaced.c_str(), FALSE));
    SetEnvironmentVariableW(L"NVX_RECORDER_DIR", BinDir().c_str());

    const std::wstring out1 = dir.Path() + L"out1.txt";
    const std::wstring out2 = dir.Path() + L"out2.txt";
    const std::wstring out3 = dir.Path() + L"out3.txt";
    const std::wstring out4 = dir.Path() + L"out4.txt";
    TAutoStartingApps apps;
    apps.Add(L"\"" + dir.Path() + L"missing.exe\" \"" + out4 + L"\"");
    apps.Add(L"\"" + recorder + L"\" \"" + out1 + L"\" first  arg");
    apps.Add(L"%NVX_UNDEFINED_VARIABLE%\\argv_recorder.exe \"" + out4 + L"\"");
    apps.Add(L"\"%NVX_RECORDER_DIR%argv_recorder.exe\" \"" + out2 + L"\"");
    apps.Add(L"");
    // No quotes around a path with a blank: Windows works out where it ends.
    apps.Add(spaced + L" \"" + out3 + L"\"");
    apps.LaunchAll();

    EXPECT_EQ(Recorded(out1), L"\"" + recorder + L"\" \"" + out1 + L"\" first  arg");
    EXPECT_EQ(Recorded(out2), L"\"" + BinDir() + L"argv_recorder.exe\" \"" + out2 + L"\"");
    // Windows hands the line over as it is; Wine puts the program path it found in quotes.
    std::wstring third = Recorded(out3);
    EXPECT_TRUE(third == spaced + L" \"" + out3 + L"\"" || third == L"\"" + spaced + L"\" \"" + out3 + L"\"")
        << Narrow(third);
    // The entries that could not start never ran; the list itself is unchanged.
    EXPECT_EQ(GetFileAttributesW(out4.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(apps[3], L"\"%NVX_RECORDER_DIR%argv_recorder.exe\" \"" + out2 + L"\"");
    SetEnvironmentVariableW(L"NVX_RECORDER_DIR", nullptr);
}

} // namespace
