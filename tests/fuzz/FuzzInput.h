// Shared by the fuzz targets: how raw input becomes the program's wide text,
// and a check that aborts (so libFuzzer keeps the input) when an invariant
// fails.
#pragma once

#include "base/Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// Input starting with the UTF-16LE byte order mark is taken as UTF-16 code
// units, so any unit (a lone surrogate too) can reach the code; anything else
// is UTF-8, which keeps the seeds readable.
inline std::wstring FuzzWide(const uint8_t* Data, size_t Size) {
    if (Size >= 2 && Data[0] == 0xFF && Data[1] == 0xFE) {
        std::wstring out;
        for (size_t i = 2; i + 1 < Size; i += 2)
            out.push_back(static_cast<wchar_t>(Data[i] | (Data[i + 1] << 8)));
        return out;
    }
    return Utf8ToWide(std::string_view(reinterpret_cast<const char*>(Data), Size));
}

inline std::string FuzzBytes(const uint8_t* Data, size_t Size) {
    return std::string(reinterpret_cast<const char*>(Data), Size);
}

#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition);           \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)
