// The Windows error codes the stand-in reports, usable without <windows.h>.
#pragma once

#include <cstdint>

namespace ostra {
// Each value equals the Windows system error code of the matching ERROR_ name, so it can be passed
// to callers unchanged; for example, ErrFileCorrupt is ERROR_FILE_CORRUPT.
constexpr uint32_t ErrInvalidFunction = 1;
constexpr uint32_t ErrFileNotFound = 2;
constexpr uint32_t ErrAccessDenied = 5;
constexpr uint32_t ErrInvalidHandle = 6;
constexpr uint32_t ErrNotEnoughMemory = 8;
constexpr uint32_t ErrFileExists = 80;
constexpr uint32_t ErrInvalidParameter = 87;
constexpr uint32_t ErrDiskFull = 112;
constexpr uint32_t ErrAlreadyExists = 183;
constexpr uint32_t ErrNoMoreItems = 259;
constexpr uint32_t ErrServiceExists = 1073;
constexpr uint32_t ErrServiceDoesNotExist = 1060;
// Thrown by the state parser for any malformed text.
constexpr uint32_t ErrFileCorrupt = 1392;
constexpr uint32_t ErrInternalError = 1359;
} // namespace ostra
