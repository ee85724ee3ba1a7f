/*
 * Replaces engine entry points with fakes that log each call as one text line in the single shared
 * TFakeEngine and answer from its fields. Each fake formats its arguments through the Text
 * overloads and Join, appends "Name(args)" to Calls, and reports failure when Failing holds true
 * for that name. FakeEngineApi starts from RealEngineApi and swaps in the fakes.
 * TFakeEngineTest::SetUp resets the shared state, saves the current table and version check, then
 * installs the fakes and a check that answers true; TearDown puts the saved pair back.
 */
#include "engine/FakeEngine.h"

#include <windows.h>

#include <cstring>

namespace {

// Values below 16 print in decimal and larger ones as upper-case hex with 0x, so kinds and flags
// stay readable while handles show as hex: 5 gives "5", 60 gives "0x3C".
std::wstring Text(uint64_t v) {
    wchar_t buf[32];
    if (v < 16)
        swprintf(buf, 32, L"%llu", static_cast<unsigned long long>(v));
    else
        swprintf(buf, 32, L"0x%llX", static_cast<unsigned long long>(v));
    return buf;
}
// The narrower integer types widen to 64 bits, so they follow the same decimal-or-hex rule.
std::wstring Text(uint32_t v) {
    return Text(static_cast<uint64_t>(v));
}
std::wstring Text(uint8_t v) {
    return Text(static_cast<uint64_t>(v));
}
// Wide strings get double quotes and narrow ones single quotes, so a log line shows which kind was
// passed; null prints as a bare null.
std::wstring Text(const wchar_t* s) {
    return s ? L"\"" + std::wstring(s) + L"\"" : L"null";
}
std::wstring Text(const char* s) {
    if (!s)
        return L"null";
    std::wstring w;
    // Each char goes through unsigned char first, so bytes above 0x7F become code points 0x80 to
    // 0xFF rather than negative values.
    for (const char* p = s; *p; ++p)
        w += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return L"'" + w + L"'";
}
// A character prints bare, so drive letter R logs as R.
std::wstring Text(wchar_t c) {
    return std::wstring(1, c);
}

// Base case that ends the recursion of the variadic Join.
std::wstring Join() {
    return std::wstring();
}
template <typename T, typename... TRest> std::wstring Join(T First, TRest... Rest) {
    // The rest is joined first, so a comma is added only when something follows: Join(0x1234, 1,
    // 0) gives "0x1234,1,0", and a single argument gets no trailing comma.
    std::wstring tail = Join(Rest...);
    return Text(First) + (tail.empty() ? L"" : L"," + tail);
}

// Records the call; false when the test made this operation fail.
template <typename... TArgs> bool Record(const wchar_t* Name, TArgs... Args) {
    // Fake() returns one function-local static, so every fake logs into the same record.
    Fake().Calls.push_back(std::wstring(Name) + L"(" + Join(Args...) + L")");
    // The map's operator[] inserts false for a name not yet listed, so an operation succeeds
    // unless a test marked it as failing.
    return !Fake().Failing[Name];
}

// The callback is stored only on success, so a failing start leaves the earlier callback in place.
OSTRA_BOOL __stdcall FakeInitialize(OSTRA_EVENT_CALLBACK Callback) {
    Fake().Calls.push_back(L"OstraInitialize()");
    if (Fake().Failing[L"OstraInitialize"])
        return 0;
    Fake().Callback = Callback;
    return 1;
}
uint32_t __stdcall FakeGetErrorCode() {
    return Fake().ErrorCode;
}
// Only records the pointer and clears the caller's copy; nothing is released, which matters
// because FakeGetImageFilePath hands out the test's own ImagePath.
void __stdcall FakeFree(void** Buffer) {
    Fake().Calls.push_back(L"OstraFree()");
    Fake().Freed.push_back(*Buffer);
    *Buffer = nullptr;
}
OSTRA_BOOL __stdcall FakeIsLetterUsed(wchar_t Letter) {
    // The result of Record is ignored, so this fake answers LetterUsed even when the operation is
    // marked as failing.
    Record(L"OstraIsLetterUsed", Letter);
    return Fake().LetterUsed;
}
OSTRA_BOOL __stdcall FakeCreateMemoryVolumeEx(uint32_t Alg, uint64_t Size, const wchar_t* Image,
                                              const wchar_t* Password, uint32_t Props, uint32_t Numa,
                                              uint32_t Fs, uint32_t Flags, const char* Label,
                                              OSTRA_MOUNT_INFORMATION* Info) {
    // On failure Info is left untouched.
    if (!Record(L"OstraCreateMemoryVolumeEx", Alg, Size, Image, Password, Props, Numa, Fs, Flags, Label))
        return 0;
    *Info = Fake().MountResult;
    return 1;
}
OSTRA_BOOL __stdcall FakeMountImage(const wchar_t* Image, const wchar_t* Password, uint32_t Props,
                                    OSTRA_MOUNT_INFORMATION* Info) {
    if (!Record(L"OstraMountImage", Image, Password, Props))
        return 0;
    *Info = Fake().MountResult;
    return 1;
}
OSTRA_BOOL __stdcall FakeCreateLink(uint64_t Handle, uint32_t Kind, wchar_t Letter, OSTRA_BOOL SessionOnly) {
    return Record(L"OstraCreateLink", Handle, Kind, Letter, SessionOnly);
}
OSTRA_BOOL __stdcall FakeUnmount(uint64_t Handle, OSTRA_BOOL Force) {
    return Record(L"OstraUnmount", Handle, Force);
}
OSTRA_BOOL __stdcall FakeUnmountEx(uint64_t Handle, OSTRA_BOOL Force, OSTRA_BOOL Wipe) {
    return Record(L"OstraUnmountEx", Handle, Force, Wipe);
}
OSTRA_BOOL __stdcall FakeSaveImage(uint64_t Handle, uint32_t Mode) {
    return Record(L"OstraSaveImage", Handle, Mode);
}
OSTRA_BOOL __stdcall FakeSaveImageEx(uint64_t Handle, uint32_t Mode, const wchar_t* Path) {
    return Record(L"OstraSaveImageEx", Handle, Mode, Path);
}
OSTRA_BOOL __stdcall FakeSetFlushState(uint64_t Handle, uint32_t Seconds, uint32_t Mode) {
    return Record(L"OstraSetFlushState", Handle, Seconds, Mode);
}
OSTRA_BOOL __stdcall FakeSetProperties(uint64_t Handle, uint32_t Set, uint32_t Clear) {
    return Record(L"OstraSetProperties", Handle, Set, Clear);
}
OSTRA_BOOL __stdcall FakeQueryVolumeInformation(uint64_t Handle, OSTRA_VOLUME_INFORMATION* Info) {
    if (!Record(L"OstraQueryVolumeInformation", Handle))
        return 0;
    // The handle is echoed back; only Properties comes from the test.
    Info->Handle = Handle;
    Info->Properties = Fake().QueriedProperties;
    return 1;
}
OSTRA_BOOL __stdcall FakeFindVolumeByLetter(wchar_t Letter, uint64_t* Handle) {
    if (!Record(L"OstraFindVolumeByLetter", Letter))
        return 0;
    *Handle = Fake().FoundHandle;
    return 1;
}
OSTRA_BOOL __stdcall FakeGetImageFilePath(uint64_t Handle, wchar_t** Path) {
    if (!Record(L"OstraGetImageFilePath", Handle))
        return 0;
    *Path = const_cast<wchar_t*>(Fake().ImagePath);
    return 1;
}
OSTRA_BOOL __stdcall FakeCreateImage(const wchar_t* Path, OSTRA_BOOL Overwrite, uint32_t Type, uint64_t Size,
                                     const wchar_t* Password, uint32_t Alg, uint32_t Fs, const char* Label) {
    return Record(L"OstraCreateImage", Path, Overwrite, Type, Size, Password, Alg, Fs, Label);
}
OSTRA_BOOL __stdcall FakeGetMemoryInformation(uint64_t* FreeBytes, uint64_t* TotalBytes) {
    if (!Record(L"OstraGetMemoryInformation"))
        return 0;
    *FreeBytes = Fake().FreeBytes;
    *TotalBytes = Fake().FreeBytes * 2;
    return 1;
}

} // namespace

// Matching Name plus "(" as a prefix keeps OstraUnmount from also picking up OstraUnmountEx calls.
std::vector<std::wstring> TFakeEngine::CallsOf(const std::wstring& Name) const {
    std::vector<std::wstring> out;
    for (const std::wstring& call : Calls)
        if (call.compare(0, Name.size() + 1, Name + L"(") == 0)
            out.push_back(call);
    return out;
}

TFakeEngine& Fake() {
    static TFakeEngine fake;
    return fake;
}

TEngineApi FakeEngineApi() {
    // Operations no test here needs stay the real ones.
    TEngineApi api = RealEngineApi();
    api.OstraInitialize = &FakeInitialize;
    api.OstraGetErrorCode = &FakeGetErrorCode;
    api.OstraFree = &FakeFree;
    api.OstraIsLetterUsed = &FakeIsLetterUsed;
    api.OstraCreateMemoryVolumeEx = &FakeCreateMemoryVolumeEx;
    api.OstraMountImage = &FakeMountImage;
    api.OstraCreateLink = &FakeCreateLink;
    api.OstraUnmount = &FakeUnmount;
    api.OstraUnmountEx = &FakeUnmountEx;
    api.OstraSaveImage = &FakeSaveImage;
    api.OstraSaveImageEx = &FakeSaveImageEx;
    api.OstraSetFlushState = &FakeSetFlushState;
    api.OstraSetProperties = &FakeSetProperties;
    api.OstraQueryVolumeInformation = &FakeQueryVolumeInformation;
    api.OstraFindVolumeByLetter = &FakeFindVolumeByLetter;
    api.OstraGetImageFilePath = &FakeGetImageFilePath;
    api.OstraCreateImage = &FakeCreateImage;
    api.OstraGetMemoryInformation = &FakeGetMemoryInformation;
    return api;
}

namespace {
// Version checks with fixed answers: the first reports Windows 8 or later, the second does not.
bool PretendWindows8() {
    return true;
}
bool PretendWindows7() {
    return false;
}
} // namespace

void TFakeEngineTest::SetUp() {
    // The shared fake is reset first, so calls, failures and answers from an earlier test cannot
    // leak into this one.
    Fake() = TFakeEngine();
    // The installed table is saved before it is replaced, so TearDown can restore it.
    FSaved = Engine();
    TEngineApi api = FakeEngineApi();
    SetEngineApi(&api);
    FSavedCheck = SetWindowsVersionCheck(&PretendWindows8);
}

void TFakeEngineTest::TearDown() {
    // Restores the two pieces in the reverse order of SetUp.
    SetWindowsVersionCheck(FSavedCheck);
    SetEngineApi(&FSaved);
}

// Switches the check in the middle of a test; TearDown still restores the check saved in SetUp.
void TFakeEngineTest::PretendWindows(bool Windows8OrLater) {
    SetWindowsVersionCheck(Windows8OrLater ? &PretendWindows8 : &PretendWindows7);
}
