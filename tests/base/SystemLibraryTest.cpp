// The binder takes system libraries from the system folder and nowhere else.
#include "base/SystemLibrary.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TestSupport.h"

namespace {

// Binding gives null, not an error, when either the library or the exported name is missing. The
// last check uses kernel32.dll, which is already loaded in every process.
TEST(SystemLibrary, BindsFunctionsOfSystemLibraries) {
    using TGetSize = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
    EXPECT_NE(LoadSystemLibrary(L"version.dll"), nullptr);
    EXPECT_NE(SystemFunction<TGetSize>(L"version.dll", "GetFileVersionInfoSizeW"), nullptr);
    EXPECT_EQ(SystemFunction<TGetSize>(L"version.dll", "NoSuchFunction"), nullptr);
    EXPECT_EQ(SystemFunction<TGetSize>(L"no-such-library.dll", "GetFileVersionInfoSizeW"), nullptr);
    EXPECT_NE(LoadedModuleFunction<void*>(L"kernel32.dll", "GetTickCount"), nullptr);
}

TEST(SystemLibrary, NeverTakesALibraryFromTheProgramFolder) {
    // A library beside the program, which a plain load by name would find.
    const std::wstring name = L"norvaxa-binder-probe.dll";
    const std::wstring beside = BinDir() + name;
    ASSERT_TRUE(CopyFileW((BinDir() + L"ostra.dll").c_str(), beside.c_str(), FALSE));
    // A plain load by name must find the copy through the usual search order, so a null from
    // LoadSystemLibrary below shows that the program folder was skipped, not that the file was
    // absent.
    HMODULE plain = LoadLibraryW(name.c_str());
    EXPECT_NE(plain, nullptr) << "the probe must be loadable by name for this test to mean anything";
    // Freeing the plain load unmaps the copy so that DeleteFileW below can remove it.
    if (plain)
        FreeLibrary(plain);

    EXPECT_EQ(LoadSystemLibrary(name.c_str()), nullptr);
    DeleteFileW(beside.c_str());
}

// Each name has a drive, a folder part or no text at all.
TEST(SystemLibrary, RefusesNamesWithAPath) {
    for (const wchar_t* name : {L"C:\\windows\\system32\\version.dll", L"..\\version.dll", L"./version.dll",
                                L"C:version.dll", L""}) {
        EXPECT_EQ(LoadSystemLibrary(name), nullptr);
        // Checked right after each call, because any later API call may overwrite the thread's
        // last error.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
}

} // namespace
