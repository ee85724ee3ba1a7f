#include "engine/Common.h"

#include <windows.h>
#include <oleauto.h>
#include <shellapi.h>

#include <atomic>
#include <utility>
#include <vector>

#include "engine/EngineApi.h"
#include "engine/Format.h"
#include "ui/Handles.h"

std::wstring SystemErrorText(uint32_t Code) {
    wchar_t* buffer = nullptr;
    DWORD len = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                   FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, Code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (len != 0 && buffer)
        text.assign(buffer, len);
    if (buffer)
        LocalFree(buffer);
    return TrimMessageTail(text);
}

std::wstring ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD len = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (len == 0)
            return std::wstring();
        if (len < path.size()) {
            path.resize(len);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring ProgramFolder() {
    std::wstring path = ProgramPath();
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

namespace {

// A system DLL bound at run time. Loaded from the system folder only, so a
// file of the same name beside the program is never picked up; kept loaded
// for the life of the process.
HMODULE SystemLibrary(const wchar_t* Name) {
    HMODULE module = LoadLibraryExW(Name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module && GetLastError() == ERROR_INVALID_PARAMETER) {
        // Windows 7 without the update that knows the flag: build the full path.
        wchar_t folder[MAX_PATH];
        UINT len = GetSystemDirectoryW(folder, MAX_PATH);
        if (len != 0 && len < MAX_PATH)
            module = LoadLibraryW((std::wstring(folder, len) + L"\\" + Name).c_str());
    }
    return module;
}

template <typename TFunction> TFunction SystemFunction(const wchar_t* Library, const char* Name) {
    HMODULE module = SystemLibrary(Library);
    return module ? reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(module, Name)))
                  : nullptr;
}

bool RealIsWindows8OrLater() {
    // GetVersionEx lies to programs without a matching manifest entry;
    // RtlGetVersion reports the real version.
    struct TVersionInfo {
        ULONG Size, Major, Minor, Build, Platform;
        WCHAR ServicePack[128];
    };
    using TRtlGetVersion = LONG(WINAPI*)(TVersionInfo*);
    static const TRtlGetVersion rtlGetVersion = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll ? reinterpret_cast<TRtlGetVersion>(
                           reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                     : nullptr;
    }();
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

std::atomic<TWindowsVersionCheck> VersionCheckOverride{nullptr};

} // namespace

bool VersionIsWindows8OrLater(uint32_t Major, uint32_t Minor) {
    return Major > 6 || (Major == 6 && Minor >= 2);
}

TWindowsVersionCheck SetWindowsVersionCheck(TWindowsVersionCheck Check) {
    return VersionCheckOverride.exchange(Check);
}

bool IsWindows8OrLater() {
    TWindowsVersionCheck check = VersionCheckOverride.load();
    return check ? check() : RealIsWindows8OrLater();
}

bool AppIsThemed() {
    using TIsAppThemed = BOOL(WINAPI*)();
    static const TIsAppThemed isAppThemed = SystemFunction<TIsAppThemed>(L"uxtheme.dll", "IsAppThemed");
    return isAppThemed && isAppThemed() != FALSE;
}

uint64_t FileSizeByName(const std::wstring& Path) {
    WIN32_FIND_DATAW data{};
    TFindHandle find(FindFirstFileW(Path.c_str(), &data));
    if (!find)
        return 0;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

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

uint64_t GetFreeEngineMemory() {
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
    if (!Engine().OstraGetMemoryInformation(&freeBytes, &totalBytes))
        return 0;
    return freeBytes;
}

void OpenDocument(HWND Owner, const std::wstring& Path) {
    ShellExecuteW(Owner, nullptr, Path.c_str(), nullptr, nullptr, SW_SHOWDEFAULT);
}

namespace {

// Owners for the automation objects SetSystemRestore walks through.
class TDispatch {
public:
    TDispatch() = default;
    explicit TDispatch(IDispatch* p) : FPtr(p) {}
    ~TDispatch() {
        if (FPtr)
            FPtr->Release();
    }
    TDispatch(const TDispatch&) = delete;
    TDispatch& operator=(const TDispatch&) = delete;
    IDispatch* Get() const { return FPtr; }
    IDispatch** Put() { return &FPtr; }

private:
    IDispatch* FPtr = nullptr;
};

class TVariant {
public:
    TVariant() { VariantInit(&FValue); }
    ~TVariant() { VariantClear(&FValue); }
    TVariant(const TVariant&) = delete;
    TVariant& operator=(const TVariant&) = delete;
    VARIANT* Get() { return &FValue; }
    // Takes the object out of a VT_DISPATCH result; empty for any other kind.
    IDispatch* TakeDispatch() {
        if (FValue.vt != VT_DISPATCH || !FValue.pdispVal)
            return nullptr;
        IDispatch* p = FValue.pdispVal;
        FValue.vt = VT_EMPTY;
        FValue.pdispVal = nullptr;
        return p;
    }

private:
    VARIANT FValue;
};

// Calls Name on Object by name, with string arguments in their written order.
bool CallByName(IDispatch* Object, const wchar_t* Name, const std::vector<std::wstring>& Args,
                TVariant& Result) {
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(Name);
    if (FAILED(Object->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id)))
        return false;

    // Automation takes its arguments last to first.
    std::vector<VARIANT> args(Args.size());
    bool made = true;
    for (size_t i = 0; i < Args.size(); ++i) {
        VARIANT& v = args[Args.size() - 1 - i];
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocStringLen(Args[i].data(), static_cast<UINT>(Args[i].size()));
        if (!v.bstrVal)
            made = false;
    }
    HRESULT hr = E_OUTOFMEMORY;
    if (made) {
        DISPPARAMS params{};
        params.rgvarg = args.empty() ? nullptr : args.data();
        params.cArgs = static_cast<UINT>(args.size());
        // A call whose result is used, as scripting clients make it.
        hr = Object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                            &params, Result.Get(), nullptr, nullptr);
    }
    for (VARIANT& v : args)
        VariantClear(&v);
    return SUCCEEDED(hr);
}

bool CallForObject(IDispatch* Object, const wchar_t* Name, const std::vector<std::wstring>& Args,
                   TDispatch& Out) {
    TVariant result;
    if (!CallByName(Object, Name, Args, result))
        return false;
    *Out.Put() = result.TakeDispatch();
    return Out.Get() != nullptr;
}

} // namespace

bool SetSystemRestore(wchar_t Letter, bool Enable) {
    CLSID locatorClass{};
    if (FAILED(CLSIDFromProgID(L"WbemScripting.SWbemLocator", &locatorClass)))
        return false;
    TDispatch locator;
    if (FAILED(CoCreateInstance(locatorClass, nullptr, CLSCTX_ALL, IID_IDispatch,
                                reinterpret_cast<void**>(locator.Put()))) ||
        !locator.Get())
        return false;

    TDispatch services;
    if (!CallForObject(locator.Get(), L"ConnectServer", {L"", L"Root\\Default"}, services))
        return false;
    TDispatch systemRestore;
    if (!CallForObject(services.Get(), L"Get", {L"SystemRestore"}, systemRestore))
        return false;

    TVariant result;
    if (!CallByName(systemRestore.Get(), Enable ? L"Enable" : L"Disable", {std::wstring(1, Letter) + L":\\"},
                    result))
        return false;
    if (FAILED(VariantChangeType(result.Get(), result.Get(), 0, VT_I4)))
        return false;
    return result.Get()->lVal >= 0;
}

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
