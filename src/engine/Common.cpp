/*
 * Thin wrappers around Windows calls that the engine layer and the interface share. Optional
 * system functions are resolved once, on first use, into function-local statics, and a missing
 * function gives an empty or false result instead of failing. IsWindows8OrLater reads an atomic
 * override first and asks the system only when no override is set. Text conversions work in the
 * system ANSI code page, which the engine uses for labels.
 */
#include "engine/Common.h"

#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <vector>

#include "base/Handles.h"
#include "base/SystemLibrary.h"
#include "engine/EngineApi.h"
#include "engine/Format.h"

// Empty when GetModuleFileNameW fails; ReadGrowingString handles the buffer size.
std::wstring ProgramPath() {
    return ReadGrowingString([](wchar_t* Buffer, size_t Capacity, size_t& Length) {
               DWORD len = GetModuleFileNameW(nullptr, Buffer, static_cast<DWORD>(Capacity));
               // A cut-off path fills the buffer and says nothing of its length.
               Length = len;
               return len != 0;
           })
        .value_or(std::wstring());
}

// Keeps the last backslash or slash: "C:\Tools\app.exe" gives "C:\Tools\". A path with no
// separator gives an empty string.
std::wstring ProgramFolder() {
    std::wstring path = ProgramPath();
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

namespace {

// A non-negative return (NTSTATUS success) means info is filled. Without RtlGetVersion, or when it
// fails, GetVersionExW is asked, and false comes back if that fails too.
bool RealIsWindows8OrLater() {
    // GetVersionEx lies to programs without a matching manifest entry;
    // RtlGetVersion reports the real version.
    struct TVersionInfo {
        // Same layout as the system's version structure; Size is filled first so the callee knows
        // which form it was given.
        ULONG Size, Major, Minor, Build, Platform;
        WCHAR ServicePack[128];
    };
    using TRtlGetVersion = LONG(WINAPI*)(TVersionInfo*);
    // Looked up once per process; it stays null when ntdll does not export the function.
    static const TRtlGetVersion rtlGetVersion =
        LoadedModuleFunction<TRtlGetVersion>(L"ntdll.dll", "RtlGetVersion");
    TVersionInfo info{};
    info.Size = sizeof(info);
    if (rtlGetVersion && rtlGetVersion(&info) >= 0)
        return VersionIsWindows8OrLater(info.Major, info.Minor);
    OSVERSIONINFOW legacy{};
    legacy.dwOSVersionInfoSize = sizeof(legacy);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&legacy))
        return false;
#pragma GCC diagnostic pop
    return VersionIsWindows8OrLater(legacy.dwMajorVersion, legacy.dwMinorVersion);
}

// Atomic so tests can swap the override while other threads read it.
std::atomic<TWindowsVersionCheck> VersionCheckOverride{nullptr};

} // namespace

// 6.1 gives false, 6.2 true, and 10.0 true, because any major version above 6 passes.
bool VersionIsWindows8OrLater(uint32_t Major, uint32_t Minor) {
    return Major > 6 || (Major == 6 && Minor >= 2);
}

// Returns the previous override so a caller can put it back.
TWindowsVersionCheck SetWindowsVersionCheck(TWindowsVersionCheck Check) {
    return VersionCheckOverride.exchange(Check);
}

// Without an override, each call queries the system again; nothing is cached.
bool IsWindows8OrLater() {
    TWindowsVersionCheck check = VersionCheckOverride.load();
    return check ? check() : RealIsWindows8OrLater();
}

// False when uxtheme.dll or its export cannot be found.
bool AppIsThemed() {
    using TIsAppThemed = BOOL(WINAPI*)();
    static const TIsAppThemed isAppThemed = SystemFunction<TIsAppThemed>(L"uxtheme.dll", "IsAppThemed");
    return isAppThemed && isAppThemed() != FALSE;
}

// Joins the two 32-bit halves: high 1 and low 0 give 4294967296. An empty result from the search
// gives 0.
uint64_t FileSizeByName(const std::wstring& Path) {
    WIN32_FIND_DATAW data{};
    TFindHandle find(FindFirstFileW(Path.c_str(), &data));
    if (!find)
        return 0;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Only the first three fields of the fixed file version are used, and the fourth is dropped: MS
// 0x00020005 and LS 0x00030007 give "2.5.3". Any failed step gives an empty string.
std::wstring GetFileVersionText(const std::wstring& Path) {
    // version.dll is bound at run time: three calls do not justify an import.
    using TGetSize = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
    using TGetInfo = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
    using TQueryValue = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);
    static const TGetSize getSize = SystemFunction<TGetSize>(L"version.dll", "GetFileVersionInfoSizeW");
    static const TGetInfo getInfo = SystemFunction<TGetInfo>(L"version.dll", "GetFileVersionInfoW");
    static const TQueryValue queryValue = SystemFunction<TQueryValue>(L"version.dll", "VerQueryValueW");
    if (!getSize || !getInfo || !queryValue)
        return std::wstring();

    DWORD ignored = 0;
    DWORD size = getSize(Path.c_str(), &ignored);
    if (size == 0)
        return std::wstring();
    std::vector<unsigned char> block(size);
    if (!getInfo(Path.c_str(), 0, size, block.data()))
        return std::wstring();
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    // The root query "\" returns the fixed version block; a reply shorter than that structure is
    // rejected.
    if (!queryValue(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) || !fixed ||
        fixedSize < sizeof(VS_FIXEDFILEINFO))
        return std::wstring();
    return FormatText(L"%u.%u.%u", {static_cast<unsigned>(HIWORD(fixed->dwFileVersionMS)),
                                    static_cast<unsigned>(LOWORD(fixed->dwFileVersionMS)),
                                    static_cast<unsigned>(HIWORD(fixed->dwFileVersionLS))});
}

std::wstring GetExeVersion() {
    std::wstring path = ProgramPath();
    return path.empty() ? std::wstring() : GetFileVersionText(path);
}

std::wstring ExpandEnvStrings(const std::wstring& Text) {
    // On success the count includes the terminating null, hence len - 1: a 5-character result
    // returns 6 and is cut to 5.
    const DWORD Capacity = 16384;
    std::wstring expanded(Capacity, L'\0');
    DWORD len = ExpandEnvironmentStringsW(Text.c_str(), expanded.data(), Capacity);
    // The count includes the terminating null; more than the buffer means
    // Windows stopped short, and a cut-off command line must not be used.
    if (len == 0 || len > Capacity)
        return Text;
    expanded.resize(len - 1);
    return expanded;
}

// The total is fetched but not used; failure reads as no free memory.
uint64_t GetFreeEngineMemory() {
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
    if (!Engine().OstraGetMemoryInformation(&freeBytes, &totalBytes))
        return 0;
    return freeBytes;
}

// ShellExecuteW's result is ignored, so a failure is never reported.
void OpenDocument(HWND Owner, const std::wstring& Path) {
    ShellExecuteW(Owner, nullptr, Path.c_str(), nullptr, nullptr, SW_SHOWDEFAULT);
}

// With length -1 the count includes the null, so 1 means empty text; len - 1 drops the terminator.
std::wstring AnsiToWide(const char* Text) {
    if (!Text || !*Text)
        return std::wstring();
    int len = MultiByteToWideChar(CP_ACP, 0, Text, -1, nullptr, 0);
    if (len <= 1)
        return std::wstring();
    std::wstring out(len, L'\0');
    MultiByteToWideChar(CP_ACP, 0, Text, -1, out.data(), len);
    out.resize(len - 1);
    return out;
}

// The explicit length means no terminator is counted, so out is exactly len bytes; characters the
// code page lacks become the system default character.
std::string WideToAnsi(const std::wstring& Text) {
    if (Text.empty())
        return std::string();
    int len = WideCharToMultiByte(CP_ACP, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0, nullptr,
                                  nullptr);
    if (len <= 0)
        return std::string();
    std::string out(len, '\0');
    WideCharToMultiByte(CP_ACP, 0, Text.data(), static_cast<int>(Text.size()), out.data(), len, nullptr,
                        nullptr);
    return out;
}
