/*
 * Replaces every function in the engine table with scripted versions for as long as a
 * TScriptedEngine exists. Each scripted operation formats its name and arguments into one log text
 * through the Arg overloads and CallText, then asks Log whether the test scripted a failure. Only
 * when none is scripted does the operation fill its out-parameters from the TEngineScript fields.
 * Buffers given to the program come from HandOut and stay tracked until Free passes them back to
 * Release. The table functions reach the object through the file-wide Installed pointer, which the
 * constructor sets and the destructor clears, so one instance at a time serves calls.
 */
#include "support/ScriptedEngine.h"

#include <cstring>
#include <cwchar>
#include <type_traits>

#include "base/Text.h"

namespace {

// The instance the constructor installed; every table function reaches it through Current, and the
// destructor sets it back to null.
TScriptedEngine* Installed = nullptr;

// --- Arguments as the log writes them ------------------------------------------

std::wstring Arg(uint64_t v) {
    // Each integer width goes through Number, so 7 logs as 7 and 257 as 0x101.
    return TScriptedEngine::Number(v);
}
std::wstring Arg(uint32_t v) {
    return TScriptedEngine::Number(v);
}
std::wstring Arg(uint8_t v) {
    return TScriptedEngine::Number(v);
}
// A letter is logged bare: 'R' gives R.
std::wstring Arg(wchar_t c) {
    return std::wstring(1, c);
}
// Wide texts are put in double quotes and a null pointer is written as the word null, so the two
// are told apart in the log.
std::wstring Arg(const wchar_t* s) {
    return s ? L"\"" + std::wstring(s) + L"\"" : L"null";
}
std::wstring Arg(const char* s) {
    if (!s)
        return L"null";
    std::wstring w;
    // Each byte becomes one wide character of the same value; going through unsigned char maps
    // bytes from 0x80 up to 0x80..0xFF instead of negative values.
    for (const char* p = s; *p; ++p)
        w += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return L"'" + w + L"'";
}
// A boot record logs only its Letter, and a null record logs null.
std::wstring Arg(OSTRA_AUTO_VOLUME_DATA* Record) {
    return Record ? Arg(Record->Letter) : L"null";
}
// A folder array, with its count.
struct TFolders {
    const wchar_t* const* Items;
    uint32_t Count;
};
// Logs the first Count items in braces, each quoted by the wide-text overload, as {"A","B"}; a
// null array logs null whatever Count says.
std::wstring Arg(TFolders f) {
    if (!f.Items)
        return L"null";
    std::wstring out = L"{";
    for (uint32_t i = 0; i < f.Count; ++i)
        out += (i ? L"," : L"") + Arg(f.Items[i]);
    return out + L"}";
}

// Joins the formatted arguments with commas and no spaces, in parameter order, through a fold:
// CallText(L"OstraIsLetterUsed", L'R') gives OstraIsLetterUsed(R).
template <typename... TArgs> std::wstring CallText(const wchar_t* Name, TArgs... Args) {
    std::wstring args;
    ((args += (args.empty() ? L"" : L",") + Arg(Args)), ...);
    return std::wstring(Name) + L"(" + args + L")";
}

TScriptedEngine& E() {
    return TScriptedEngine::Current();
}

// Logs the call; false when the test made it fail.
template <typename... TArgs> bool Called(const wchar_t* Name, TArgs... Args) {
    return E().Log(CallText(Name, Args...));
}

wchar_t* HandOutText(const std::wstring& Text) {
    // The size counts the terminator, so "ab" needs three characters (6 bytes with the two-byte
    // wchar_t of Windows) and the copy ends in a null.
    const size_t bytes = (Text.size() + 1) * sizeof(wchar_t);
    // The copy is a tracked buffer: the program must give it back through OstraFree, or the
    // destructor reports it.
    wchar_t* copy = E().HandOut<wchar_t>(bytes);
    std::memcpy(copy, Text.c_str(), bytes);
    return copy;
}

// Fills the mount result from the script and takes NextHandle before incrementing it, so with the
// default the first mount gets 0x101 and the next 0x102.
void FillMountInformation(OSTRA_MOUNT_INFORMATION* Info) {
    *Info = OSTRA_MOUNT_INFORMATION{E().MountStatus, E().NextHandle++, E().OpenImageResult};
}

// --- The scripted operations ----------------------------------------------------

OSTRA_BOOL __stdcall Initialize(OSTRA_EVENT_CALLBACK Callback) {
    // A scripted failure keeps the earlier callback; only success stores the new one.
    if (!Called(L"OstraInitialize"))
        return 0;
    E().SetCallback(Callback);
    return 1;
}

uint32_t __stdcall GetErrorCode() {
    return E().ErrorCode();
}

void __stdcall Free(void** Buffer) {
    // Release checks that *Buffer came from HandOut; the caller's pointer is set to null either
    // way.
    E().Release(*Buffer);
    *Buffer = nullptr;
}

OSTRA_BOOL __stdcall IsLetterUsed(wchar_t Letter) {
    // The letter is logged before the lookup, and a scripted failure answers 0 even when the
    // letter is in UsedLetters.
    return Called(L"OstraIsLetterUsed", Letter) && E().UsedLetters.count(Letter) ? 1 : 0;
}

OSTRA_BOOL __stdcall IsMemoryVolume(wchar_t Letter) {
    return Called(L"OstraIsMemoryVolume", Letter) && E().MemoryLetters.count(Letter) ? 1 : 0;
}

OSTRA_BOOL __stdcall CreateMemoryVolumeEx(uint32_t Alg, uint64_t Size, const wchar_t* Image,
                                          const wchar_t* Password, uint32_t Props, uint32_t Numa, uint32_t Fs,
                                          uint32_t Flags, const char* Label, OSTRA_MOUNT_INFORMATION* Info) {
    if (!Called(L"OstraCreateMemoryVolumeEx", Alg, Size, Image, Password, Props, Numa, Fs, Flags, Label))
        return 0;
    // Info is filled only after the call succeeds; on failure it stays as the caller passed it.
    FillMountInformation(Info);
    return 1;
}

OSTRA_BOOL __stdcall MountImage(const wchar_t* Image, const wchar_t* Password, uint32_t Props,
                                OSTRA_MOUNT_INFORMATION* Info) {
    if (!Called(L"OstraMountImage", Image, Password, Props))
        return 0;
    FillMountInformation(Info);
    return 1;
}

OSTRA_BOOL __stdcall CreateLink(uint64_t Handle, uint32_t Kind, wchar_t Letter, OSTRA_BOOL SessionOnly) {
    return Called(L"OstraCreateLink", Handle, Kind, Letter, SessionOnly);
}

OSTRA_BOOL __stdcall Unmount(uint64_t Handle, OSTRA_BOOL Force) {
    return Called(L"OstraUnmount", Handle, Force);
}

OSTRA_BOOL __stdcall UnmountEx(uint64_t Handle, OSTRA_BOOL Force, OSTRA_BOOL Wipe) {
    return Called(L"OstraUnmountEx", Handle, Force, Wipe);
}

OSTRA_BOOL __stdcall SaveImage(uint64_t Handle, uint32_t Mode) {
    return Called(L"OstraSaveImage", Handle, Mode);
}

OSTRA_BOOL __stdcall SaveImageEx(uint64_t Handle, uint32_t Mode, const wchar_t* Path) {
    return Called(L"OstraSaveImageEx", Handle, Mode, Path);
}

OSTRA_BOOL __stdcall SetFlushState(uint64_t Handle, uint32_t Seconds, uint32_t Mode) {
    return Called(L"OstraSetFlushState", Handle, Seconds, Mode);
}

OSTRA_BOOL __stdcall SetProperties(uint64_t Handle, uint32_t Set, uint32_t Clear) {
    return Called(L"OstraSetProperties", Handle, Set, Clear);
}

OSTRA_BOOL __stdcall QueryVolumeInformation(uint64_t Handle, OSTRA_VOLUME_INFORMATION* Info) {
    if (!Called(L"OstraQueryVolumeInformation", Handle))
        return 0;
    *Info = OSTRA_VOLUME_INFORMATION{};
    // The record was zeroed first, so a handle missing from Volumes still succeeds, echoes its
    // Handle and reports State and Properties of 0.
    Info->Handle = Handle;
    auto volume = E().Volumes.find(Handle);
    if (volume != E().Volumes.end()) {
        Info->State = volume->second.State;
        Info->Properties = volume->second.Properties;
    }
    return 1;
}

OSTRA_BOOL __stdcall FindVolumeByLetter(wchar_t Letter, uint64_t* Handle) {
    // Any letter succeeds with HandleOfLetter: 'R' (0x52) gives 0x9052, and UsedLetters is not
    // consulted.
    if (!Called(L"OstraFindVolumeByLetter", Letter))
        return 0;
    *Handle = TScriptedEngine::HandleOfLetter(Letter);
    return 1;
}

OSTRA_BOOL __stdcall GetVolumes(uint32_t* Count, uint64_t** Handles) {
    *Count = 0;
    *Handles = nullptr;
    // Count and Handles were cleared above, so a scripted failure returns 0 with 0 and null.
    if (!Called(L"OstraGetVolumes"))
        return 0;
    const auto& open = E().OpenHandles;
    // No open handles means no buffer, so the program has nothing to free in that case.
    if (open.empty())
        return 1;
    *Handles = E().HandOut<uint64_t>(open.size() * sizeof(uint64_t));
    std::memcpy(*Handles, open.data(), open.size() * sizeof(uint64_t));
    *Count = static_cast<uint32_t>(open.size());
    return 1;
}

OSTRA_BOOL __stdcall GetImageFilePath(uint64_t Handle, wchar_t** Path) {
    *Path = nullptr;
    if (!Called(L"OstraGetImageFilePath", Handle))
        return 0;
    // Without ImagePath the call still succeeds, with a null path and no buffer to free.
    if (E().ImagePath)
        *Path = HandOutText(*E().ImagePath);
    return 1;
}

OSTRA_BOOL __stdcall CreateImage(const wchar_t* Path, OSTRA_BOOL Overwrite, uint32_t Type, uint64_t Size,
                                 const wchar_t* Password, uint32_t Alg, uint32_t Fs, const char* Label) {
    return Called(L"OstraCreateImage", Path, Overwrite, Type, Size, Password, Alg, Fs, Label);
}

OSTRA_BOOL __stdcall AddAutoVolumeEx(wchar_t Letter, uint32_t R1, uint32_t R2, uint32_t MountFlags,
                                     uint32_t Numa, uint32_t Properties, uint64_t Size, uint32_t Fs,
                                     const char* Label, const wchar_t* Image, const wchar_t* const* Folders,
                                     uint32_t FolderCount, uint32_t FlushFlags, uint32_t FlushPeriod) {
    // FolderCount appears twice in the log: once as the length of the braced list and once as its
    // own argument.
    if (!Called(L"OstraAddAutoVolumeEx", Letter, R1, R2, MountFlags, Numa, Properties, Size, Fs, Label, Image,
                TFolders{Folders, FolderCount}, FolderCount, FlushFlags, FlushPeriod))
        return 0;
    // A registration is kept only after a successful log, so calls scripted to fail never appear
    // in Registrations.
    TScriptedRegistration r;
    r.Letter = Letter;
    r.Reserved1 = R1;
    r.Reserved2 = R2;
    r.MountFlags = MountFlags;
    r.NumaNode = Numa;
    r.Properties = Properties;
    r.Size = Size;
    r.FileSystem = Fs;
    // A null label is stored as the text <null>, and null image or folder pointers are flagged in
    // the IsNull fields so they can be told from empty ones.
    r.Label = Label ? Label : "<null>";
    r.ImageIsNull = Image == nullptr;
    r.Image = Image ? Image : L"";
    r.FoldersIsNull = Folders == nullptr;
    // Folders gets FolderCount entries only from a non-null array; FolderCount itself is stored as
    // passed even when Folders is null.
    for (uint32_t i = 0; Folders && i < FolderCount; ++i)
        r.Folders.push_back(Folders[i]);
    r.FolderCount = FolderCount;
    r.AutoFlushFlags = FlushFlags;
    r.AutoFlushPeriod = FlushPeriod;
    E().MutableRegistrations().push_back(r);
    return 1;
}

OSTRA_BOOL __stdcall DeleteAutoVolume(wchar_t Letter) {
    return Called(L"OstraDeleteAutoVolume", Letter);
}

OSTRA_BOOL __stdcall DeleteAllAutoVolumes() {
    return Called(L"OstraDeleteAllAutoVolumes");
}

OSTRA_BOOL __stdcall GetAutoVolumes(OSTRA_AUTO_VOLUME_DATA** First, uint32_t* Count) {
    *First = nullptr;
    *Count = 0;
    if (!Called(L"OstraGetAutoVolumes"))
        return 0;
    // An empty buffer of the engine's: a terminating all-zero record.
    *First = E().HandOut<OSTRA_AUTO_VOLUME_DATA>(sizeof(OSTRA_AUTO_VOLUME_DATA));
    // HandOut returns raw memory, so the record is zeroed here; the program must still release it.
    std::memset(*First, 0, sizeof(OSTRA_AUTO_VOLUME_DATA));
    return 1;
}

const wchar_t* __stdcall GetAutoVolumeImagePath(OSTRA_AUTO_VOLUME_DATA* Record) {
    // The returned text belongs to the script's RecordImage and not to HandOut, so it is not
    // released and stays valid until that field changes.
    if (!Called(L"OstraGetAutoVolumeImagePath", Record) || !E().RecordImage)
        return nullptr;
    return E().RecordImage->c_str();
}

// Works like the image path: RecordLabel's own text, or null when there is none or the call fails.
const char* __stdcall GetAutoVolumeLabel(OSTRA_AUTO_VOLUME_DATA* Record) {
    if (!Called(L"OstraGetAutoVolumeLabel", Record) || !E().RecordLabel)
        return nullptr;
    return E().RecordLabel->c_str();
}

OSTRA_BOOL __stdcall GetInitialFolders(OSTRA_AUTO_VOLUME_DATA* Record, wchar_t*** Folders, uint32_t* Count) {
    *Folders = nullptr;
    *Count = 0;
    if (!Called(L"OstraGetInitialFolders", Record))
        return 0;
    const auto& folders = E().RecordFolders;
    // No folders means success with null and 0, and no buffer.
    if (folders.empty())
        return 1;
    // One buffer: the pointer array, then the texts.
    size_t bytes = folders.size() * sizeof(wchar_t*);
    // Each text's size includes its terminator; folders "A" and "BC" add 2 and 3 characters after
    // the two pointers.
    for (const auto& f : folders)
        bytes += (f.size() + 1) * sizeof(wchar_t);
    auto* array = E().HandOut<wchar_t*>(bytes);
    // The texts start right after the pointer array, so one OstraFree on the array releases the
    // pointers and the texts together.
    auto* text = reinterpret_cast<wchar_t*>(array + folders.size());
    for (size_t i = 0; i < folders.size(); ++i) {
        // Each pointer aims at its text inside the same buffer; text then moves past the copied
        // terminator.
        array[i] = text;
        std::memcpy(text, folders[i].c_str(), (folders[i].size() + 1) * sizeof(wchar_t));
        text += folders[i].size() + 1;
    }
    *Folders = array;
    *Count = static_cast<uint32_t>(folders.size());
    return 1;
}

OSTRA_BOOL __stdcall GetMemoryInformation(uint64_t* FreeBytes, uint64_t* TotalBytes) {
    // The figures are written only when the call is not scripted to fail.
    if (!Called(L"OstraGetMemoryInformation"))
        return 0;
    *FreeBytes = E().FreeMemory;
    *TotalBytes = E().TotalMemory;
    return 1;
}

// --- Operations without a script ------------------------------------------------

template <typename TFunction> struct TUnscripted;
// The primary template is only declared; this specialization splits a function pointer type into
// its result and parameters so Call matches each operation's signature.
template <typename TResult, typename... TArgs> struct TUnscripted<TResult (*)(TArgs...)> {
    // Name is a template argument, so each operation gets its own instantiation that knows which
    // name to report.
    template <const wchar_t* Name> static TResult __stdcall Call(TArgs...) {
        // ADD_FAILURE marks the test failed and carries on; Call then returns a value-initialized
        // result (zero, false or null), or nothing for void operations.
        ADD_FAILURE() << "unscripted engine call: " << WideToUtf8(Name);
        if constexpr (!std::is_void_v<TResult>)
            return TResult{};
    }
};

// For each operation, defines a wide constant named after it with Text appended and holding its
// name; the L prefix is pasted onto the stringized name.
#define NORVAXA_OPERATION_NAME(Name) constexpr wchar_t Name##Text[] = L## #Name;
NORVAXA_ENGINE_OPERATIONS(NORVAXA_OPERATION_NAME)
#undef NORVAXA_OPERATION_NAME

TEngineApi ScriptedApi() {
    TEngineApi api{};
// decltype(&::Name) takes each operation's signature from its global declaration, and every table
// slot first points at the unscripted stub.
#define NORVAXA_UNSCRIPTED(Name) api.Name = &TUnscripted<decltype(&::Name)>::template Call<Name##Text>;
    NORVAXA_ENGINE_OPERATIONS(NORVAXA_UNSCRIPTED)
#undef NORVAXA_UNSCRIPTED
    api.OstraInitialize = &Initialize;
    api.OstraGetErrorCode = &GetErrorCode;
    api.OstraFree = &Free;
    api.OstraIsLetterUsed = &IsLetterUsed;
    api.OstraCreateMemoryVolumeEx = &CreateMemoryVolumeEx;
    api.OstraMountImage = &MountImage;
    api.OstraCreateLink = &CreateLink;
    api.OstraUnmount = &Unmount;
    api.OstraUnmountEx = &UnmountEx;
    api.OstraSaveImage = &SaveImage;
    api.OstraSaveImageEx = &SaveImageEx;
    api.OstraSetFlushState = &SetFlushState;
    api.OstraSetProperties = &SetProperties;
    api.OstraQueryVolumeInformation = &QueryVolumeInformation;
    api.OstraFindVolumeByLetter = &FindVolumeByLetter;
    api.OstraIsMemoryVolume = &IsMemoryVolume;
    api.OstraGetVolumes = &GetVolumes;
    api.OstraGetImageFilePath = &GetImageFilePath;
    api.OstraCreateImage = &CreateImage;
    api.OstraAddAutoVolumeEx = &AddAutoVolumeEx;
    api.OstraDeleteAutoVolume = &DeleteAutoVolume;
    api.OstraDeleteAllAutoVolumes = &DeleteAllAutoVolumes;
    api.OstraGetAutoVolumes = &GetAutoVolumes;
    api.OstraGetAutoVolumeImagePath = &GetAutoVolumeImagePath;
    api.OstraGetAutoVolumeLabel = &GetAutoVolumeLabel;
    api.OstraGetInitialFolders = &GetInitialFolders;
    api.OstraGetMemoryInformation = &GetMemoryInformation;
    return api;
}

// The two version checks this engine can install; Windows8 is the default, and Windows7 comes only
// through PretendWindows8.
bool Windows8() {
    return true;
}
bool Windows7() {
    return false;
}

} // namespace

TScriptedEngine::TScriptedEngine() {
    // A second instance is reported but still takes over Installed.
    if (Installed)
        ADD_FAILURE() << "a scripted engine is already installed";
    Installed = this;
    // The table and version check in force are saved before being replaced, so the destructor can
    // restore them.
    FSavedApi = Engine();
    const TEngineApi api = ScriptedApi();
    SetEngineApi(&api);
    FSavedCheck = SetWindowsVersionCheck(&Windows8);
}

TScriptedEngine::~TScriptedEngine() {
    // Restores in the reverse order of installation.
    SetWindowsVersionCheck(FSavedCheck);
    SetEngineApi(&FSavedApi);
    Installed = nullptr;
    // Buffers still tracked are reported, then deleted so they do not outlive the test.
    if (!FBuffers.empty())
        ADD_FAILURE() << FBuffers.size() << " engine buffer(s) never released with OstraFree";
    for (void* buffer : FBuffers)
        ::operator delete(buffer);
}

TScriptedEngine& TScriptedEngine::Current() {
    // Reached only through the table the constructor installed.
    return *Installed;
}

void TScriptedEngine::Fail(const std::wstring& What, uint32_t Code, int Times) {
    // Times 0 does nothing; any other value replaces an earlier failure scripted under the same
    // key.
    if (Times != 0)
        FFailures[What] = TFailure{Code, Times};
}

void TScriptedEngine::StopFailing(const std::wstring& What) {
    if (What.empty())
        FFailures.clear();
    else
        FFailures.erase(What);
}

bool TScriptedEngine::Log(const std::wstring& Call) {
    // Every call is logged, failing or not, before the failure lookup.
    FCalls.push_back(Call);
    // The exact call first: it is the narrower script.
    for (const std::wstring& key : {Call, Call.substr(0, Call.find(L'('))}) {
        auto failure = FFailures.find(key);
        if (failure == FFailures.end())
            continue;
        // The code stays for OstraGetErrorCode until the next failure or SetErrorCode.
        FErrorCode = failure->second.Code;
        // Always (-1) is never counted down, and a count that reaches 0 removes the entry:
        // Fail(L"OstraUnmount", 5, 1) fails the next OstraUnmount with code 5, then lets later
        // calls succeed.
        if (failure->second.Times != Always && --failure->second.Times == 0)
            FFailures.erase(failure);
        return false;
    }
    return true;
}

void TScriptedEngine::Release(void* Buffer) {
    // erase returns 0 for a pointer not in FBuffers, so an unknown or already released buffer is
    // reported and not deleted.
    if (!FBuffers.erase(Buffer)) {
        ADD_FAILURE() << "OstraFree of a buffer the engine did not hand out (or released twice)";
        return;
    }
    ::operator delete(Buffer);
    ++FFreeCount;
}

std::vector<std::wstring>
TScriptedEngine::CallsOf(std::initializer_list<std::wstring_view> Operations) const {
    std::vector<std::wstring> out;
    for (const std::wstring& call : FCalls) {
        // Matching uses the whole name before '(', so asking for OstraUnmount does not pick up
        // OstraUnmountEx calls; an operation listed twice copies each of its calls twice.
        const std::wstring_view name = std::wstring_view(call).substr(0, call.find(L'('));
        for (std::wstring_view operation : Operations)
            if (name == operation)
                out.push_back(call);
    }
    return out;
}

void TScriptedEngine::Reset() {
    // Assigning a default TEngineScript to the base part restores every script field, with
    // NextHandle back at 0x101; tracked buffers, the saved table and the version check are left as
    // they are.
    static_cast<TEngineScript&>(*this) = TEngineScript();
    FCalls.clear();
    FFailures.clear();
    FErrorCode = 0;
    FRegistrations.clear();
    FCallback = nullptr;
    FFreeCount = 0;
}

void TScriptedEngine::PretendWindows8(bool Windows8OrLater) {
    // Changes the process-wide check until the destructor puts back the saved one.
    SetWindowsVersionCheck(Windows8OrLater ? &Windows8 : &Windows7);
}

std::wstring TScriptedEngine::Number(uint64_t Value) {
    wchar_t text[32];
    // Values below 10 print as one decimal digit and others as uppercase hex with 0x: 9 gives 9,
    // and 10 gives 0xA.
    swprintf(text, 32, Value < 10 ? L"%llu" : L"0x%llX", static_cast<unsigned long long>(Value));
    return text;
}
