// The program's only way into the engine: a table of the engine's operations.
// By default it holds the functions imported from ostra.dll; tests swap in a
// table of their own to force results the real engine rarely gives.
#pragma once

#include <utility>

#include "engine/VirtualVolumeSDK.h"

// Every engine operation, once; the table and its default filling both
// come from this list, so neither can miss or misplace one.
#define NORVAXA_ENGINE_OPERATIONS(X)                                                                         \
    X(OstraInitialize)                                                                                       \
    X(OstraGetErrorCode)                                                                                     \
    X(OstraFree)                                                                                             \
    X(OstraIsLetterUsed)                                                                                     \
    X(OstraCreateMemoryVolumeEx)                                                                             \
    X(OstraMountImage)                                                                                       \
    X(OstraCreateLink)                                                                                       \
    X(OstraUnmount)                                                                                          \
    X(OstraUnmountEx)                                                                                        \
    X(OstraSaveImage)                                                                                        \
    X(OstraSaveImageEx)                                                                                      \
    X(OstraSetFlushState)                                                                                    \
    X(OstraSetProperties)                                                                                    \
    X(OstraQueryVolumeInformation)                                                                           \
    X(OstraFindVolumeByLetter)                                                                               \
    X(OstraIsMemoryVolume)                                                                                   \
    X(OstraGetVolumes)                                                                                       \
    X(OstraGetImageFilePath)                                                                                 \
    X(OstraCreateImage)                                                                                      \
    X(OstraAddAutoVolumeEx)                                                                                  \
    X(OstraDeleteAutoVolume)                                                                                 \
    X(OstraDeleteAllAutoVolumes)                                                                             \
    X(OstraGetAutoVolumes)                                                                                   \
    X(OstraGetNextAutoVolume)                                                                                \
    X(OstraGetAutoVolumeImagePath)                                                                           \
    X(OstraGetAutoVolumeLabel)                                                                               \
    X(OstraGetInitialFolders)                                                                                \
    X(OstraGetMemoryInformation)                                                                             \
    X(OstraInstallEngine)                                                                                    \
    X(OstraUninstallEngine)

struct TEngineApi {
#define NORVAXA_ENGINE_FIELD(Name) decltype(&::Name) Name;
    NORVAXA_ENGINE_OPERATIONS(NORVAXA_ENGINE_FIELD)
#undef NORVAXA_ENGINE_FIELD
};

// The table every engine call goes through. It is a copy, so changing one
// entry (Engine().OstraIsLetterUsed = ...) never touches the real table.
TEngineApi& Engine();

// The functions imported from ostra.dll.
const TEngineApi& RealEngineApi();

// Replaces the whole table with a copy of *Api; nullptr restores the real one.
void SetEngineApi(const TEngineApi* Api);

// Installs a table for one scope and restores the previous one at its end.
class TScopedEngineApi {
public:
    explicit TScopedEngineApi(const TEngineApi& Api) : FPrevious(Engine()) { SetEngineApi(&Api); }
    ~TScopedEngineApi() { SetEngineApi(&FPrevious); }
    TScopedEngineApi(const TScopedEngineApi&) = delete;
    TScopedEngineApi& operator=(const TScopedEngineApi&) = delete;

private:
    TEngineApi FPrevious;
};

// Owner of a buffer the engine handed out: released with OstraFree exactly once.
template <typename T> class TEngineBuffer {
public:
    TEngineBuffer() noexcept = default;
    ~TEngineBuffer() { Reset(); }
    TEngineBuffer(TEngineBuffer&& o) noexcept : FBuffer(std::exchange(o.FBuffer, nullptr)) {}
    TEngineBuffer& operator=(TEngineBuffer&& o) noexcept {
        if (this != &o) {
            Reset();
            FBuffer = std::exchange(o.FBuffer, nullptr);
        }
        return *this;
    }
    TEngineBuffer(const TEngineBuffer&) = delete;
    TEngineBuffer& operator=(const TEngineBuffer&) = delete;

    T* Get() const noexcept { return FBuffer; }
    explicit operator bool() const noexcept { return FBuffer != nullptr; }
    // For the engine's out-parameters; releases what was held before.
    T** Put() noexcept {
        Reset();
        return &FBuffer;
    }
    void Reset() noexcept {
        if (FBuffer) {
            void* p = FBuffer;
            Engine().OstraFree(&p);
            FBuffer = nullptr;
        }
    }

private:
    T* FBuffer = nullptr;
};
