// Layout of the stand-in's image files: a 512-byte header, then the volume's
// bytes (only the packed contents are written; the rest stays sparse).
// Portable: no Windows header.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ostra {

constexpr size_t ImageHeaderSize = 512;
constexpr uint32_t ImageVersion = 1;
constexpr uint32_t ImageBlockSize = 512;
constexpr size_t ImageLabelBytes = 32;
constexpr uint32_t MaxAlgorithmId = 11;

// Image status codes handed back in OpenImageResult.
enum TImageStatus : uint32_t {
    isOk = 0,
    isBadSignature = 1,
    isBadBlockSize = 2,
    isCorruptHeader = 3,
    isVersionMismatch = 4,
    isBadPassword = 5,
    isUnknownAlgorithm = 6,
    isCannotOpen = 7,
    isNotFormatted = 8,
    isTooBig = 9,
    isUnknown = 10,
};

struct TImageHeader {
    uint32_t Version = ImageVersion;
    uint32_t ImageType = 1; // 1 volume, 2 hard disk
    uint64_t VolumeSize = 0;
    uint32_t FileSystem = 0;
    uint32_t AlgorithmId = 1;
    uint32_t BlockSize = ImageBlockSize;
    bool Formatted = true;
    std::string Label;          // ANSI, at most ImageLabelBytes
    uint64_t ContentLength = 0; // packed contents right after the header
    bool HasPassword = false;
    std::array<uint8_t, 16> Salt{};
    std::array<uint8_t, 32> PasswordHash{}; // SHA-256 of salt and password; never the password
};

using TImageHeaderBytes = std::array<uint8_t, ImageHeaderSize>;

TImageHeaderBytes EncodeImageHeader(const TImageHeader& Header);

// Checks the first bytes of a file (Length of them are valid; FileLength is
// the whole file's) and fills Header; returns the image status code. The
// password is checked by the caller, which has the hash function.
uint32_t DecodeImageHeader(const uint8_t* Bytes, size_t Length, uint64_t FileLength, TImageHeader& Header);

} // namespace ostra
