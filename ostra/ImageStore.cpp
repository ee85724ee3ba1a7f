/*
 * Reads and writes image files, which hold a fixed-size header followed by packed contents and are
 * sized to the header plus the volume size. It also turns a folder tree into one packed byte
 * string and back. ReadImage decodes the header and checks the password against a salted SHA-256
 * digest before it reads ContentLength bytes of contents. WriteImage seals a fresh salt and digest
 * when it is given a password, then writes the header and contents and extends the file.
 * PackFolder emits 'D' and 'F' records with little-endian lengths and UTF-16 names; UnpackFolder
 * reads those records back and refuses any name that is not a plain relative path. The readers
 * report problems through status codes or false, while the writers throw TEngineFailure.
 */
#include "ImageStore.h"

#include "EngineState.h"
#include "ErrorCodes.h"

#include <windows.h>
#include <bcrypt.h>
#include <winioctl.h>

#include <exception>
#include <vector>

#include "base/Handles.h"
#include "base/Text.h"

namespace ostra {

namespace {

// A zero code, such as GetLastError after a call that set none, becomes ErrInternalError, so a
// thrown failure never carries 0.
[[noreturn]] void FailWith(DWORD Code) {
    throw TEngineFailure{Code ? Code : ErrInternalError};
}

// Loops because ReadFile may return fewer bytes than asked for. Each request is capped at 1 GiB so
// it fits a DWORD, so 3 GiB takes three reads. A read that returns 0 bytes counts as failure, so a
// file shorter than Length yields false.
bool ReadAll(HANDLE File, void* Buffer, size_t Length) {
    auto* p = static_cast<uint8_t*>(Buffer);
    while (Length > 0) {
        DWORD chunk = Length > (1u << 30) ? (1u << 30) : static_cast<DWORD>(Length), got = 0;
        if (!ReadFile(File, p, chunk, &got, nullptr) || got == 0)
            return false;
        p += got;
        Length -= got;
    }
    return true;
}

// Uses the same 1 GiB chunking as ReadAll, but throws the Windows error instead of returning
// false.
void WriteAll(HANDLE File, const void* Buffer, size_t Length) {
    auto* p = static_cast<const uint8_t*>(Buffer);
    while (Length > 0) {
        DWORD chunk = Length > (1u << 30) ? (1u << 30) : static_cast<DWORD>(Length), written = 0;
        if (!WriteFile(File, p, chunk, &written, nullptr))
            FailWith(GetLastError());
        p += written;
        Length -= written;
    }
}

// Owns a CNG algorithm provider handle. A failed open leaves Get() null, and each caller checks
// for that before use.
class TAlgorithm {
public:
    explicit TAlgorithm(const wchar_t* Id) {
        if (BCryptOpenAlgorithmProvider(&FHandle, Id, nullptr, 0) != 0)
            FHandle = nullptr;
    }
    ~TAlgorithm() {
        if (FHandle)
            BCryptCloseAlgorithmProvider(FHandle, 0);
    }
    BCRYPT_ALG_HANDLE Get() const { return FHandle; }

private:
    BCRYPT_ALG_HANDLE FHandle = nullptr;
};

// SHA-256 over salt and the password's UTF-16 bytes.
std::array<uint8_t, 32> PasswordHash(const std::array<uint8_t, 16>& Salt, const std::wstring& Password) {
    // The salt is hashed first, then the password without its terminator, so L"ab" adds 4 bytes.
    // The same function both seals and checks, so changing the order or the encoding breaks the
    // password check of every existing image.
    std::array<uint8_t, 32> digest{};
    TAlgorithm sha(BCRYPT_SHA256_ALGORITHM);
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (!sha.Get() || BCryptCreateHash(sha.Get(), &hash, nullptr, 0, nullptr, 0, 0) != 0)
        FailWith(ErrInternalError);
    BCryptHashData(hash, const_cast<PUCHAR>(Salt.data()), static_cast<ULONG>(Salt.size()), 0);
    BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(Password.data())),
                   static_cast<ULONG>(Password.size() * sizeof(wchar_t)), 0);
    NTSTATUS status = BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
    // The hash handle is destroyed before the status is tested, so it is freed on failure too.
    BCryptDestroyHash(hash);
    if (status != 0)
        FailWith(ErrInternalError);
    return digest;
}

// Writes little-endian: 0x01020304 becomes bytes 04 03 02 01. UnpackFolder's get32 reverses this.
void Append32(std::string& Out, uint32_t V) {
    for (int i = 0; i < 4; ++i)
        Out += static_cast<char>(V >> (8 * i));
}
void Append64(std::string& Out, uint64_t V) {
    for (int i = 0; i < 8; ++i)
        Out += static_cast<char>(V >> (8 * i));
}
// Writes a 32-bit count of UTF-16 units, then each unit low byte first. L"a\\b" gives count 3
// followed by 6 bytes.
void AppendName(std::string& Out, const std::wstring& Name) {
    Append32(Out, static_cast<uint32_t>(Name.size()));
    for (wchar_t w : Name) {
        Out += static_cast<char>(w & 0xFF);
        Out += static_cast<char>((w >> 8) & 0xFF);
    }
}

// Folder ends with a backslash and Relative is empty or ends with one, so the pattern lists
// exactly one directory. A 'D' record precedes its children, so unpacking creates a folder before
// the files in it. A folder that cannot be listed contributes nothing.
void PackInto(std::string& Out, const std::wstring& Folder, const std::wstring& Relative) {
    WIN32_FIND_DATAW found;
    TFindHandle search(FindFirstFileW((Folder + Relative + L"*").c_str(), &found));
    if (!search)
        return;
    do {
        std::wstring name = found.cFileName;
        // Reparse points are skipped, so packing never follows a link or junction out of the tree
        // or around in a loop.
        if (name == L"." || name == L".." || (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        std::wstring relative = Relative + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            Out += 'D';
            AppendName(Out, relative);
            PackInto(Out, Folder, relative + L"\\");
            continue;
        }
        TFileHandle file(CreateFileW((Folder + relative).c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        LARGE_INTEGER size{};
        if (!file || !GetFileSizeEx(file.Get(), &size))
            FailWith(GetLastError());
        std::string data(static_cast<size_t>(size.QuadPart), '\0');
        // An empty file still gets an 'F' record of size 0. ReadAll is skipped for it because
        // ReadAll treats a 0-byte read as failure.
        if (!data.empty() && !ReadAll(file.Get(), data.data(), data.size()))
            FailWith(GetLastError());
        // Record layout: 'F', the name, a 64-bit length, then the raw bytes.
        Out += 'F';
        AppendName(Out, relative);
        Append64(Out, data.size());
        Out += data;
    } while (FindNextFileW(search.Get(), &found));
}

// CON, NUL, COM1 and the like name a device in any folder, also with an
// extension or trailing blanks.
bool DeviceName(const std::wstring& Part) {
    // Only the part before the first dot counts, and trailing blanks are dropped. So "com1.txt"
    // and "CON  .log" match, while "COM0" and "COM10" do not.
    std::wstring base = Part.substr(0, Part.find(L'.'));
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    for (auto& c : base)
        c = UpperAscii(c);
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL" || base == L"CONIN$" ||
        base == L"CONOUT$")
        return true;
    return base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) &&
           base[3] >= L'1' && base[3] <= L'9';
}

// A relative name of plain components only: no root, drive, "." or "..", no device.
bool SafeRelativeName(const std::wstring& Name) {
    // A colon could name a drive or a stream, and '/' would act as a second separator, so both are
    // rejected outright.
    if (Name.empty() || Name.find(L':') != std::wstring::npos || Name.find(L'/') != std::wstring::npos)
        return false;
    size_t start = 0;
    while (true) {
        size_t end = Name.find(L'\\', start);
        std::wstring part = Name.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        // Every part between backslashes must be non-empty, so a leading, trailing or doubled
        // backslash fails ("\\a", "a\\", "a\\\\b").
        if (part.empty() || part == L"." || part == L".." || DeviceName(part))
            return false;
        if (end == std::wstring::npos)
            return true;
        start = end + 1;
    }
}

} // namespace

uint32_t ReadImage(const std::wstring& Path, const std::wstring& Password, TImageHeader& Header,
                   std::string& Contents) {
    TFileHandle file(CreateFileW(Path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.Get(), &size))
        return isCannotOpen;
    uint8_t bytes[ImageHeaderSize] = {};
    // A file shorter than the header is still handed to DecodeImageHeader with its true length, so
    // the decoder picks the status rather than this becoming isCannotOpen.
    size_t length = size.QuadPart < static_cast<LONGLONG>(ImageHeaderSize)
                        ? static_cast<size_t>(size.QuadPart)
                        : ImageHeaderSize;
    if (length > 0 && !ReadAll(file.Get(), bytes, length))
        return isCannotOpen;
    uint32_t status = DecodeImageHeader(bytes, length, static_cast<uint64_t>(size.QuadPart), Header);
    if (status != isOk)
        return status;
    // With a seal, the salted digest must match. Without one, any non-empty password is refused.
    if (Header.HasPassword ? PasswordHash(Header.Salt, Password) != Header.PasswordHash : !Password.empty())
        return isBadPassword;
    Contents.assign(static_cast<size_t>(Header.ContentLength), '\0');
    // Reading continues right after the header, so a file shorter than header plus ContentLength
    // fails here as isCorruptHeader.
    if (!Contents.empty() && !ReadAll(file.Get(), Contents.data(), Contents.size()))
        return isCorruptHeader;
    return isOk;
}

bool ReadImageHeader(const std::wstring& Path, TImageHeader& Header) {
    TFileHandle file(CreateFileW(Path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    // Unlike ReadImage, a file shorter than the header is rejected before decoding, and no
    // password is checked.
    if (!file || !GetFileSizeEx(file.Get(), &size) || size.QuadPart < static_cast<LONGLONG>(ImageHeaderSize))
        return false;
    uint8_t bytes[ImageHeaderSize] = {};
    return ReadAll(file.Get(), bytes, ImageHeaderSize) &&
           DecodeImageHeader(bytes, ImageHeaderSize, static_cast<uint64_t>(size.QuadPart), Header) == isOk;
}

void WriteImage(const std::wstring& Path, TImageHeader Header, const std::string& Contents,
                const std::wstring& Password, bool Replace) {
    // Contents larger than the volume would not fit inside the file size set below.
    if (Contents.size() > Header.VolumeSize)
        FailWith(ErrDiskFull);
    Header.ContentLength = Contents.size();
    if (!Password.empty()) {
        Header.HasPassword = true;
        // A new salt is drawn on every write, so sealing the same password twice stores different
        // digests.
        TAlgorithm rng(BCRYPT_RNG_ALGORITHM);
        if (!rng.Get() ||
            BCryptGenRandom(rng.Get(), Header.Salt.data(), static_cast<ULONG>(Header.Salt.size()), 0))
            FailWith(ErrInternalError);
        Header.PasswordHash = PasswordHash(Header.Salt, Password);
    }
    // Replacing goes through a temporary file so a failed write never leaves
    // a half-written image in place of a good one.
    std::wstring target = Replace ? Path + L".ostra-tmp" : Path;
    // The exception is held rather than rethrown at once, so the handle closes at the end of the
    // block before DeleteFileW runs on the file.
    std::exception_ptr failure;
    {
        // CREATE_NEW fails with ERROR_ALREADY_EXISTS when Path exists, and that is mapped to
        // ErrFileExists. With Replace, the temporary file is always recreated.
        TFileHandle file(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                     Replace ? CREATE_ALWAYS : CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            DWORD code = GetLastError();
            FailWith(code == ERROR_ALREADY_EXISTS ? ErrFileExists : code);
        }
        try {
            DWORD ignored = 0;
            // The result is ignored; where sparse files are not supported, the file is simply
            // extended normally.
            DeviceIoControl(file.Get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
            TImageHeaderBytes bytes = EncodeImageHeader(Header);
            WriteAll(file.Get(), bytes.data(), bytes.size());
            WriteAll(file.Get(), Contents.data(), Contents.size());
            LARGE_INTEGER end;
            // The end is always header plus VolumeSize, whatever the contents length. A 1 MiB
            // volume with 10 KiB of contents still gives header + 1 MiB, and the gap is never
            // written.
            end.QuadPart = static_cast<LONGLONG>(ImageHeaderSize + Header.VolumeSize);
            if (!SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN) || !SetEndOfFile(file.Get()))
                FailWith(GetLastError());
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        DeleteFileW(target.c_str());
        std::rethrow_exception(failure);
    }
    // Only a complete write replaces the old image, and write-through makes the rename reach the
    // disk before the call returns.
    if (Replace &&
        !MoveFileExW(target.c_str(), Path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DWORD code = GetLastError();
        DeleteFileW(target.c_str());
        FailWith(code);
    }
}

std::string PackFolder(const std::wstring& Folder) {
    std::string out;
    // The trailing backslash is added here because PackInto appends names directly to Folder.
    PackInto(out, Folder + L"\\", L"");
    return out;
}

bool UnpackFolder(const std::string& Packed, const std::wstring& Folder) {
    // The result is ignored: an existing folder is fine, and an unusable one shows up when the
    // first file cannot be created.
    CreateDirectoryW(Folder.c_str(), nullptr);
    size_t pos = 0;
    // Compares n with the remaining byte count by subtraction, so a huge n cannot overflow the
    // check; pos never passes the end.
    auto need = [&](size_t n) { return Packed.size() - pos >= n; };
    auto get32 = [&] {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<uint8_t>(Packed[pos + i]);
        pos += 4;
        return v;
    };
    while (pos < Packed.size()) {
        char kind = Packed[pos++];
        // An unknown tag ends unpacking with false. Entries already written stay on disk.
        if ((kind != 'D' && kind != 'F') || !need(4))
            return false;
        uint32_t units = get32();
        // units is widened before doubling, so even 0xFFFFFFFF units cannot wrap on a 64-bit
        // size_t.
        if (!need(static_cast<size_t>(units) * 2))
            return false;
        std::wstring name;
        for (uint32_t i = 0; i < units; ++i, pos += 2)
            name += static_cast<wchar_t>(static_cast<uint8_t>(Packed[pos]) |
                                         (static_cast<uint8_t>(Packed[pos + 1]) << 8));
        if (!SafeRelativeName(name))
            return false;
        // The name has passed SafeRelativeName, so the path stays under Folder.
        std::wstring path = Folder + L"\\" + name;
        if (kind == 'D') {
            CreateDirectoryW(path.c_str(), nullptr);
            continue;
        }
        if (!need(8))
            return false;
        // The 64-bit size is read as two little-endian halves, low half first, matching Append64.
        uint64_t size = get32();
        size |= static_cast<uint64_t>(get32()) << 32;
        if (!need(size))
            return false;
        // CREATE_ALWAYS overwrites, so a later record with the same name replaces the earlier
        // file.
        TFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return false;
        // Unlike the surrounding checks, WriteAll throws TEngineFailure instead of returning
        // false.
        WriteAll(file.Get(), Packed.data() + pos, static_cast<size_t>(size));
        pos += static_cast<size_t>(size);
    }
    return true;
}

} // namespace ostra
