/*
 * Converts between TImageHeader and the fixed 512-byte little-endian header block of an image
 * file. EncodeImageHeader writes each field at its offset into a zeroed block, then stores a
 * CRC-32 of bytes 0 to 507 at offset 508. DecodeImageHeader checks, in this order: signature,
 * length, version, header size and checksum, block size, field ranges, type, algorithm,
 * formatting, and file length. It returns the status of the first check that fails, and header
 * fields filled before that check stay in Header.
 */
#include "ImageFormat.h"

#include <cstring>

namespace ostra {

namespace {

const char Signature[8] = {'O', 'S', 'T', 'R', 'A', 'I', 'M', 'G'};

// Offsets inside the header.
enum : size_t {
    // The label spans bytes 48 to 79, the salt 92 to 107 and the hash 108 to 139. Bytes 140 to 507
    // stay zero but still count toward the checksum.
    offSignature = 0,
    offVersion = 8,
    offHeaderSize = 12,
    offType = 16,
    offVolumeSize = 20,
    offFileSystem = 28,
    offAlgorithm = 32,
    offBlockSize = 36,
    offFormatted = 40,
    offLabelLength = 44,
    offLabel = 48,
    offContentLength = 80,
    offHasPassword = 88,
    offSalt = 92,
    offHash = 108,
    offChecksum = 508,
};

// Little-endian: 0x12345678 is stored as 78 56 34 12, and Get32 and Get64 read the same order
// back.
void Put32(uint8_t* P, uint32_t V) {
    for (int i = 0; i < 4; ++i)
        P[i] = static_cast<uint8_t>(V >> (8 * i));
}
void Put64(uint8_t* P, uint64_t V) {
    for (int i = 0; i < 8; ++i)
        P[i] = static_cast<uint8_t>(V >> (8 * i));
}
uint32_t Get32(const uint8_t* P) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | P[i];
    return v;
}
uint64_t Get64(const uint8_t* P) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | P[i];
    return v;
}

// CRC-32 (IEEE) of the header before the checksum field.
uint32_t Checksum(const uint8_t* Bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < offChecksum; ++i) {
        crc ^= Bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

} // namespace

TImageHeaderBytes EncodeImageHeader(const TImageHeader& H) {
    // The block starts zeroed so padding and any unused label tail are zero, which the checksum
    // depends on.
    TImageHeaderBytes b{};
    std::memcpy(&b[offSignature], Signature, sizeof(Signature));
    Put32(&b[offVersion], H.Version);
    Put32(&b[offHeaderSize], ImageHeaderSize);
    Put32(&b[offType], H.ImageType);
    Put64(&b[offVolumeSize], H.VolumeSize);
    Put32(&b[offFileSystem], H.FileSystem);
    Put32(&b[offAlgorithm], H.AlgorithmId);
    Put32(&b[offBlockSize], H.BlockSize);
    Put32(&b[offFormatted], H.Formatted ? 1 : 0);
    // A label longer than 32 bytes is cut to 32 without an error.
    size_t labelLength = H.Label.size() < ImageLabelBytes ? H.Label.size() : ImageLabelBytes;
    Put32(&b[offLabelLength], static_cast<uint32_t>(labelLength));
    std::memcpy(&b[offLabel], H.Label.data(), labelLength);
    Put64(&b[offContentLength], H.ContentLength);
    Put32(&b[offHasPassword], H.HasPassword ? 1 : 0);
    std::memcpy(&b[offSalt], H.Salt.data(), H.Salt.size());
    std::memcpy(&b[offHash], H.PasswordHash.data(), H.PasswordHash.size());
    Put32(&b[offChecksum], Checksum(b.data()));
    return b;
}

uint32_t DecodeImageHeader(const uint8_t* Bytes, size_t Length, uint64_t FileLength, TImageHeader& H) {
    // A 3-byte file that matches the first 3 signature bytes passes this check and is then
    // reported as a corrupt header.
    size_t compared = Length < sizeof(Signature) ? Length : sizeof(Signature);
    // An empty file may come with no buffer at all, which memcmp must not see.
    if (Length == 0 || std::memcmp(Bytes, Signature, compared) != 0)
        return isBadSignature;
    // Our signature, but cut short.
    if (Length < ImageHeaderSize)
        return isCorruptHeader;
    H.Version = Get32(Bytes + offVersion);
    if (H.Version != ImageVersion)
        return isVersionMismatch;
    if (Get32(Bytes + offHeaderSize) != ImageHeaderSize || Get32(Bytes + offChecksum) != Checksum(Bytes))
        return isCorruptHeader;
    H.BlockSize = Get32(Bytes + offBlockSize);
    if (H.BlockSize != ImageBlockSize)
        return isBadBlockSize;
    H.ImageType = Get32(Bytes + offType);
    H.VolumeSize = Get64(Bytes + offVolumeSize);
    H.FileSystem = Get32(Bytes + offFileSystem);
    H.AlgorithmId = Get32(Bytes + offAlgorithm);
    H.Formatted = Get32(Bytes + offFormatted) != 0;
    uint32_t labelLength = Get32(Bytes + offLabelLength);
    H.ContentLength = Get64(Bytes + offContentLength);
    H.HasPassword = Get32(Bytes + offHasPassword) != 0;
    std::memcpy(H.Salt.data(), Bytes + offSalt, H.Salt.size());
    std::memcpy(H.PasswordHash.data(), Bytes + offHash, H.PasswordHash.size());
    // The label length is checked before it is used, so reading the label never goes past the
    // 32-byte label area.
    if (labelLength > ImageLabelBytes || H.FileSystem > 3 || H.ContentLength > H.VolumeSize)
        return isCorruptHeader;
    H.Label.assign(reinterpret_cast<const char*>(Bytes + offLabel), labelLength);
    if (H.ImageType != 1 && H.ImageType != 2)
        return isUnknown;
    if (H.AlgorithmId > MaxAlgorithmId)
        return isUnknownAlgorithm;
    if (!H.Formatted)
        return isNotFormatted;
    // The file must hold at least the packed contents it claims; compared
    // without adding, so a huge claimed length cannot wrap around.
    if (FileLength < ImageHeaderSize || H.ContentLength > FileLength - ImageHeaderSize)
        return isCorruptHeader;
    return isOk;
}

} // namespace ostra
