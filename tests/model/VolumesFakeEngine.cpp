/*
 * Implements the scripted engine declared in the header. Each engine function writes its call as
 * text into the single ModelFake() record and answers from the fields a test has set there.
 * Through Log, a test can fail calls either by operation name or by exact call text.
 * TModelFakeTest::SetUp resets the record, saves the current engine table, installs one that
 * points at these functions, and sets a version check answering Windows 8; TearDown restores both.
 * Every buffer handed out comes from ::operator new, so Free can release it with ::operator delete
 * and count it.
 */
#include "model/VolumesFakeEngine.h"

#include <windows.h>

#include <cstring>
#include <memory>

namespace {

// Upper-case hex with a 0x prefix, e.g. 257 gives "0x101", the form the handles take in the
// recorded calls.
std::wstring Hex(uint64_t v) {
    wchar_t buf[32];
    swprintf(buf, 32, L"0x%llX", static_cast<unsigned long long>(v));
    return buf;
}

// The call is recorded even when it is made to fail. Failing matches the name alone, so {"Save"}
// fails every SaveImage. FailingCalls matches the whole text, so {"Save(0x101)"} fails only the
// save of handle 0x101.
bool Log(const std::wstring& Name, const std::wstring& Args) {
    const std::wstring call = Name + L"(" + Args + L")";
    ModelFake().Calls.push_back(call);
    return ModelFake().Failing.count(Name) == 0 && ModelFake().FailingCalls.count(call) == 0;
}

// One fixed code for every failure, whichever call failed.
uint32_t __stdcall GetErrorCode() {
    return 5;
}

// Counts each release so a test can see that a buffer it was given went back. The pointer is
// nulled after deletion.
void __stdcall Free(void** Buffer) {
    ++ModelFake().FreeCount;
    ::operator delete(*Buffer);
    *Buffer = nullptr;
}

// Recorded but never failed: the answer comes only from UsedLetters.
OSTRA_BOOL __stdcall IsLetterUsed(wchar_t Letter) {
    Log(L"IsLetterUsed", std::wstring(1, Letter));
    return ModelFake().UsedLetters.count(Letter) ? 1 : 0;
}

// Recorded but never failed: the answer comes only from MemoryLetters.
OSTRA_BOOL __stdcall IsMemoryVolume(wchar_t Letter) {
    Log(L"IsMemoryVolume", std::wstring(1, Letter));
    return ModelFake().MemoryLetters.count(Letter) ? 1 : 0;
}

// On a failed call *Handle is left as the caller passed it.
OSTRA_BOOL __stdcall FindVolumeByLetter(wchar_t Letter, uint64_t* Handle) {
    if (!Log(L"FindVolumeByLetter", std::wstring(1, Letter)))
        return 0;
    *Handle = FakeFoundHandle(Letter);
    return 1;
}

// The label is widened byte by byte, each char read as unsigned char. The unnamed fifth argument
// is not recorded, and the call is logged as CreateMemoryVolume. Info is filled only on success,
// so a failed creation uses no handle: the first success gets 0x101, the next 0x102.
OSTRA_BOOL __stdcall CreateMemoryVolumeEx(uint32_t Alg, uint64_t Size, const wchar_t* Image, const wchar_t*,
                                          uint32_t Props, uint32_t Numa, uint32_t Fs, uint32_t Flags,
                                          const char* Label, OSTRA_MOUNT_INFORMATION* Info) {
    std::wstring label;
    for (const char* p = Label; p && *p; ++p)
        label += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    if (!Log(L"CreateMemoryVolume", L"alg=" + std::to_wstring(Alg) + L",size=" + std::to_wstring(Size) +
                                        L",image=" + (Image ? Image : L"null") + L",props=" + Hex(Props) +
                                        L",numa=" + std::to_wstring(Numa) + L",fs=" + std::to_wstring(Fs) +
                                        L",flags=" + std::to_wstring(Flags) + L",label=" + label))
        return 0;
    *Info = OSTRA_MOUNT_INFORMATION{ModelFake().MountStatus, ModelFake().NextHandle++,
                                    ModelFake().OpenImageResult};
    return 1;
}

OSTRA_BOOL __stdcall CreateLink(uint64_t Handle, uint32_t, wchar_t Letter, OSTRA_BOOL SessionOnly) {
    return Log(L"CreateLink",
               Hex(Handle) + L"," + std::wstring(1, Letter) + L",session=" + std::to_wstring(SessionOnly));
}

// Logged as "Unmount", while the plain Unmount below is logged as "UnmountOpen". Failing
// {"Unmount"} therefore hits only this call.
OSTRA_BOOL __stdcall UnmountEx(uint64_t Handle, OSTRA_BOOL Force, OSTRA_BOOL Wipe) {
    return Log(L"Unmount",
               Hex(Handle) + L",force=" + std::to_wstring(Force) + L",wipe=" + std::to_wstring(Wipe));
}

OSTRA_BOOL __stdcall Unmount(uint64_t Handle, OSTRA_BOOL Force) {
    return Log(L"UnmountOpen", Hex(Handle) + L",force=" + std::to_wstring(Force));
}

// The second argument is not recorded.
OSTRA_BOOL __stdcall SaveImage(uint64_t Handle, uint32_t) {
    return Log(L"Save", Hex(Handle));
}

OSTRA_BOOL __stdcall SetFlushState(uint64_t Handle, uint32_t Seconds, uint32_t) {
    return Log(L"SetFlushState", Hex(Handle) + L"," + std::to_wstring(Seconds));
}

OSTRA_BOOL __stdcall SetProperties(uint64_t Handle, uint32_t Set, uint32_t Clear) {
    return Log(L"SetProperties",
               Hex(Handle) + L",set=" + std::to_wstring(Set) + L",clear=" + std::to_wstring(Clear));
}

// The call is recorded before the unreadable check, so a failed read still shows in Calls.
// OpenStates[Handle] inserts 0 for a handle never arranged, which then reports State 0.
OSTRA_BOOL __stdcall QueryVolumeInformation(uint64_t Handle, OSTRA_VOLUME_INFORMATION* Info) {
    if (!Log(L"QueryVolumeInformation", Hex(Handle)) || ModelFake().UnreadableHandles.count(Handle))
        return 0;
    *Info = OSTRA_VOLUME_INFORMATION{};
    Info->Handle = Handle;
    Info->State = ModelFake().OpenStates[Handle];
    return 1;
}

// A null ImagePath still answers success, with a null path. The copy includes the terminator, and
// the caller releases it through Free.
OSTRA_BOOL __stdcall GetImageFilePath(uint64_t Handle, wchar_t** Path) {
    if (!Log(L"GetImageFilePath", Hex(Handle)))
        return 0;
    *Path = nullptr;
    if (const wchar_t* image = ModelFake().ImagePath) {
        size_t bytes = (wcslen(image) + 1) * sizeof(wchar_t);
        *Path = static_cast<wchar_t*>(::operator new(bytes));
        std::memcpy(*Path, image, bytes);
    }
    return 1;
}

// The record is filled before Log but stored only on success. A null label is kept as "<null>" so
// it stays apart from an empty one. FolderCount is kept as passed even when Folders is null.
OSTRA_BOOL __stdcall AddAutoVolumeEx(wchar_t Letter, uint32_t R1, uint32_t R2, uint32_t MountFlags,
                                     uint32_t Numa, uint32_t Properties, uint64_t Size, uint32_t Fs,
                                     const char* Label, const wchar_t* Image, const wchar_t* const* Folders,
                                     uint32_t FolderCount, uint32_t FlushFlags, uint32_t FlushPeriod) {
    TFakeRegistration r;
    r.Letter = Letter;
    r.Reserved1 = R1;
    r.Reserved2 = R2;
    r.MountFlags = MountFlags;
    r.NumaNode = Numa;
    r.Properties = Properties;
    r.Size = Size;
    r.FileSystem = Fs;
    r.Label = Label ? Label : "<null>";
    r.ImageIsNull = Image == nullptr;
    r.Image = Image ? Image : L"";
    r.FoldersIsNull = Folders == nullptr;
    for (uint32_t i = 0; Folders && i < FolderCount; ++i)
        r.Folders.push_back(Folders[i]);
    r.FolderCount = FolderCount;
    r.AutoFlushFlags = FlushFlags;
    r.AutoFlushPeriod = FlushPeriod;
    if (!Log(L"AddAuto", std::wstring(1, Letter)))
        return 0;
    ModelFake().Registrations.push_back(r);
    return 1;
}

OSTRA_BOOL __stdcall DeleteAutoVolume(wchar_t Letter) {
    return Log(L"DeleteAuto", std::wstring(1, Letter));
}

OSTRA_BOOL __stdcall DeleteAllAutoVolumes() {
    return Log(L"DeleteAllAuto", L"");
}

// Out values are cleared before Log, so a failure leaves them null and zero. On success the count
// stays 0, yet there is a buffer the caller must still Free.
OSTRA_BOOL __stdcall GetAutoVolumes(OSTRA_AUTO_VOLUME_DATA** First, uint32_t* Count) {
    *First = nullptr;
    *Count = 0;
    if (!Log(L"GetAutoVolumes", L""))
        return 0;
    // An empty buffer of the engine's: a terminating all-zero record.
    *First = static_cast<OSTRA_AUTO_VOLUME_DATA*>(::operator new(sizeof(OSTRA_AUTO_VOLUME_DATA)));
    std::memset(*First, 0, sizeof(OSTRA_AUTO_VOLUME_DATA));
    return 1;
}

// The record argument is ignored; every record answers with the same image path.
const wchar_t* __stdcall GetAutoVolumeImagePath(OSTRA_AUTO_VOLUME_DATA*) {
    return ModelFake().RecordImage;
}

const char* __stdcall GetAutoVolumeLabel(OSTRA_AUTO_VOLUME_DATA*) {
    return ModelFake().RecordLabel;
}

// Pointers and texts share one block: the pointer array comes first and the strings follow it, so
// one Free releases everything. For {"a","bc"}, the block holds two pointers plus 2 + 3 wide
// characters. An empty list answers success without allocating.
OSTRA_BOOL __stdcall GetInitialFolders(OSTRA_AUTO_VOLUME_DATA*, wchar_t*** Folders, uint32_t* Count) {
    *Folders = nullptr;
    *Count = 0;
    if (!Log(L"GetInitialFolders", L""))
        return 0;
    const auto& folders = ModelFake().RecordFolders;
    if (folders.empty())
        return 1;
    size_t bytes = folders.size() * sizeof(wchar_t*);
    for (const auto& f : folders)
        bytes += (f.size() + 1) * sizeof(wchar_t);
    auto* array = static_cast<wchar_t**>(::operator new(bytes));
    auto* text = reinterpret_cast<wchar_t*>(array + folders.size());
    for (size_t i = 0; i < folders.size(); ++i) {
        array[i] = text;
        std::memcpy(text, folders[i].c_str(), (folders[i].size() + 1) * sizeof(wchar_t));
        text += folders[i].size() + 1;
    }
    *Folders = array;
    *Count = static_cast<uint32_t>(folders.size());
    return 1;
}

// An empty OpenHandles answers success with a null buffer and a count of 0, and nothing to Free.
OSTRA_BOOL __stdcall GetVolumes(uint32_t* Count, uint64_t** Handles) {
    *Count = 0;
    *Handles = nullptr;
    if (!Log(L"GetVolumes", L""))
        return 0;
    const auto& open = ModelFake().OpenHandles;
    if (open.empty())
        return 1;
    *Handles = static_cast<uint64_t*>(::operator new(open.size() * sizeof(uint64_t)));
    std::memcpy(*Handles, open.data(), open.size() * sizeof(uint64_t));
    *Count = static_cast<uint32_t>(open.size());
    return 1;
}

bool Windows8() {
    return true;
}
bool Windows7() {
    return false;
}

} // namespace

// compare(0, n, Prefix) on a call shorter than the prefix compares the whole call and fails, so no
// short call matches. "Unmount" matches both "Unmount(...)" and "UnmountOpen(...)".
std::vector<std::wstring> TModelFake::CallsStartingWith(const std::wstring& Prefix) const {
    std::vector<std::wstring> out;
    for (const auto& call : Calls)
        if (call.compare(0, Prefix.size(), Prefix) == 0)
            out.push_back(call);
    return out;
}

// One record for the process; SetUp reassigns it, so nothing carries over between tests.
TModelFake& ModelFake() {
    static TModelFake fake;
    return fake;
}

// 0x9000 plus the letter's code, so each letter gets its own handle: 'R' (0x52) gives 0x9052.
uint64_t FakeFoundHandle(wchar_t Letter) {
    return 0x9000 + static_cast<uint64_t>(Letter);
}

void TModelFakeTest::SetUp() {
    // The reset comes first, so counters, scripted failures and NextHandle all start from their
    // defaults.
    ModelFake() = TModelFake();
    FSaved = Engine();
    // Every operation not scripted here stays unreachable rather than real,
    // so a test can never touch the stand-in's state by accident.
    TEngineApi api{};
    api.OstraGetErrorCode = &GetErrorCode;
    api.OstraFree = &Free;
    api.OstraIsLetterUsed = &IsLetterUsed;
    api.OstraIsMemoryVolume = &IsMemoryVolume;
    api.OstraFindVolumeByLetter = &FindVolumeByLetter;
    api.OstraCreateMemoryVolumeEx = &CreateMemoryVolumeEx;
    api.OstraCreateLink = &CreateLink;
    api.OstraUnmount = &Unmount;
    api.OstraUnmountEx = &UnmountEx;
    api.OstraSaveImage = &SaveImage;
    api.OstraSetFlushState = &SetFlushState;
    api.OstraSetProperties = &SetProperties;
    api.OstraQueryVolumeInformation = &QueryVolumeInformation;
    api.OstraGetImageFilePath = &GetImageFilePath;
    api.OstraAddAutoVolumeEx = &AddAutoVolumeEx;
    api.OstraDeleteAutoVolume = &DeleteAutoVolume;
    api.OstraDeleteAllAutoVolumes = &DeleteAllAutoVolumes;
    api.OstraGetAutoVolumes = &GetAutoVolumes;
    api.OstraGetAutoVolumeImagePath = &GetAutoVolumeImagePath;
    api.OstraGetAutoVolumeLabel = &GetAutoVolumeLabel;
    api.OstraGetInitialFolders = &GetInitialFolders;
    api.OstraGetVolumes = &GetVolumes;
    SetEngineApi(&api);
    // The previous check is kept so TearDown can put it back.
    FSavedCheck = SetWindowsVersionCheck(&Windows8);
}

// Restores in the reverse order of SetUp.
void TModelFakeTest::TearDown() {
    SetWindowsVersionCheck(FSavedCheck);
    SetEngineApi(&FSaved);
}

void TModelFakeTest::PretendWindows8(bool Windows8OrLater) {
    SetWindowsVersionCheck(Windows8OrLater ? &Windows8 : &Windows7);
}
