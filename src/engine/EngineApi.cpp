#include "engine/EngineApi.h"

const TEngineApi& RealEngineApi() {
    // Built on first use so no other static initialiser can see it half made.
    static const TEngineApi Real = {
#define NORVAXA_ENGINE_IMPORT(Name) .Name = &::Name,
        NORVAXA_ENGINE_OPERATIONS(NORVAXA_ENGINE_IMPORT)
#undef NORVAXA_ENGINE_IMPORT
    };
    return Real;
}

TEngineApi& Engine() {
    static TEngineApi Current = RealEngineApi();
    return Current;
}

void SetEngineApi(const TEngineApi* Api) {
    Engine() = Api ? *Api : RealEngineApi();
}
