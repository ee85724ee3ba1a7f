// The stand-in's image header, read from the start of any file a user names
// as an image. The input is the whole file. Each input is read twice: as it
// is, and with a correct checksum, so the fields behind the checksum are
// reached too.
#include "FuzzInput.h"

#include "ImageFormat.h"

#include <cstring>
#include <vector>

using namespace ostra;

namespace {

constexpr size_t ChecksumOffset = 508;

// CRC-32 (IEEE) of the header before the checksum field, as the format has it.
uint32_t Crc32(const uint8_t* Bytes, size_t Length) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < Length; ++i) {
        crc ^= Bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void Check(const uint8_t* Data, size_t Size) {
    TImageHeader header;
    if (DecodeImageHeader(Data, Size, Size, header) != isOk)
        return;
    // An accepted header writes back to one that reads back the same.
    const TImageHeaderBytes written = EncodeImageHeader(header);
    TImageHeader again;
    FUZZ_CHECK(DecodeImageHeader(written.data(), written.size(), Size, again) == isOk);
    FUZZ_CHECK(again.Version == header.Version && again.ImageType == header.ImageType);
    FUZZ_CHECK(again.VolumeSize == header.VolumeSize && again.FileSystem == header.FileSystem);
    FUZZ_CHECK(again.AlgorithmId == header.AlgorithmId && again.BlockSize == header.BlockSize);
    FUZZ_CHECK(again.Formatted == header.Formatted && again.Label == header.Label);
    FUZZ_CHECK(again.ContentLength == header.ContentLength && again.HasPassword == header.HasPassword);
    FUZZ_CHECK(again.Salt == header.Salt && again.PasswordHash == header.PasswordHash);
    FUZZ_CHECK(header.Label.size() <= ImageLabelBytes);
    FUZZ_CHECK(header.ContentLength <= Size - ImageHeaderSize);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // A heap copy of exactly Size bytes, so any read past the end is caught.
    std::vector<uint8_t> file(Data, Data + Size);
    Check(file.empty() ? nullptr : file.data(), file.size());
    if (Size >= ImageHeaderSize) {
        const uint32_t crc = Crc32(file.data(), ChecksumOffset);
        for (int i = 0; i < 4; ++i)
            file[ChecksumOffset + i] = static_cast<uint8_t>(crc >> (8 * i));
        Check(file.data(), file.size());
    }
    return 0;
}
