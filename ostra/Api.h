// Shared by the exported operations: turning the engine's internal failures
// into a false result and a per-thread error code. No exception ever leaves
// the library.
#pragma once

#ifndef OSTRA_BUILDING_ENGINE
#define OSTRA_BUILDING_ENGINE
#endif
#include "engine/VirtualVolumeSDK.h"

#include "EngineCore.h"
#include "EngineState.h"
#include "ErrorCodes.h"
#include "ImageFormat.h"
#include "StateStore.h"

#include <new>

namespace ostra {

template <typename TBody> OSTRA_BOOL Guarded(TBody&& Body) {
    try {
        return Body() ? 1 : 0;
    } catch (const TEngineFailure& failure) {
        SetLastEngineError(failure.Code);
    } catch (const std::bad_alloc&) {
        SetLastEngineError(ErrNotEnoughMemory);
    } catch (...) {
        SetLastEngineError(ErrInternalError);
    }
    return 0;
}

inline void Require(bool Condition, uint32_t Code = ErrInvalidParameter) {
    if (!Condition)
        throw TEngineFailure{Code};
}

inline TVolume& VolumeOf(TEngineState& State, uint64_t Handle) {
    TVolume* v = State.FindVolume(Handle);
    Require(v != nullptr, ErrInvalidHandle);
    return *v;
}

} // namespace ostra
