// The replaceable engine table and the engine buffer owner.
#include <gtest/gtest.h>

#include "engine/EngineApi.h"

namespace {

std::vector<void*> FreedBuffers;
void __stdcall RecordingFree(void** Buffer) {
    FreedBuffers.push_back(*Buffer);
    *Buffer = nullptr;
}
OSTRA_BOOL __stdcall NeverUsed(wchar_t) {
    return 1;
}

TEST(EngineApiTest, ReplacementsNeverTouchTheRealTable) {
    // The imported function may be reached through a thunk, so the table is
    // compared with itself rather than with the function's address here.
    const auto real = RealEngineApi().OstraIsLetterUsed;
    ASSERT_NE(real, nullptr);
    ASSERT_EQ(Engine().OstraIsLetterUsed, real);

    Engine().OstraIsLetterUsed = &NeverUsed;
    EXPECT_EQ(RealEngineApi().OstraIsLetterUsed, real);
    SetEngineApi(nullptr);
    EXPECT_EQ(Engine().OstraIsLetterUsed, real);

    TEngineApi replacement = RealEngineApi();
    replacement.OstraIsLetterUsed = &NeverUsed;
    {
        TScopedEngineApi scoped(replacement);
        // A copy: changing the caller's table afterwards does not leak in.
        replacement.OstraIsLetterUsed = real;
        EXPECT_EQ(Engine().OstraIsLetterUsed, &NeverUsed);
        EXPECT_EQ(Engine().OstraCreateLink, RealEngineApi().OstraCreateLink);
    }
    EXPECT_EQ(Engine().OstraIsLetterUsed, real);
}

TEST(EngineApiTest, EngineBufferIsReleasedExactlyOnce) {
    TEngineApi api = RealEngineApi();
    api.OstraFree = &RecordingFree;
    TScopedEngineApi scoped(api);
    FreedBuffers.clear();
    int a = 0, b = 0;
    {
        TEngineBuffer<int> first;
        *first.Put() = &a;
        TEngineBuffer<int> second(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_EQ(second.Get(), &a);
        *second.Put() = &b; // releases a before taking b
        EXPECT_EQ(FreedBuffers, std::vector<void*>{&a});
        TEngineBuffer<int> empty;
    }
    EXPECT_EQ(FreedBuffers, (std::vector<void*>{&a, &b}));
}

} // namespace
