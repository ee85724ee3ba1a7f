// The replaceable engine table, the engine buffer owner, and the scripted
// engine the unit tests install through the table.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "engine/EngineApi.h"
#include "support/ScriptedEngine.h"

namespace {

// Global, so it is cleared at the start of each test that reads it.
std::vector<void*> FreedBuffers;
// Replaces OstraFree. It records the pointer it was given and nulls the caller's copy.
void __stdcall RecordingFree(void** Buffer) {
    FreedBuffers.push_back(*Buffer);
    *Buffer = nullptr;
}
// Answers 1 for every letter. It is only installed and compared by address, never called.
OSTRA_BOOL __stdcall NeverUsed(wchar_t) {
    return 1;
}

// Engine() returns the active table. Writing through it changes only that active copy, never
// RealEngineApi().
TEST(EngineApiTest, ReplacementsNeverTouchTheRealTable) {
    // The imported function may be reached through a thunk, so the table is
    // compared with itself rather than with the function's address here.
    const auto real = RealEngineApi().OstraIsLetterUsed;
    ASSERT_NE(real, nullptr);
    ASSERT_EQ(Engine().OstraIsLetterUsed, real);

    Engine().OstraIsLetterUsed = &NeverUsed;
    EXPECT_EQ(RealEngineApi().OstraIsLetterUsed, real);
    // Passing nullptr puts the real table back.
    SetEngineApi(nullptr);
    EXPECT_EQ(Engine().OstraIsLetterUsed, real);

    TEngineApi replacement = RealEngineApi();
    replacement.OstraIsLetterUsed = &NeverUsed;
    {
        // The scoped object copies the table it is given and restores the previous one when the
        // block ends. Entries that were not replaced still match the real table.
        TScopedEngineApi scoped(replacement);
        // A copy: changing the caller's table afterwards does not leak in.
        replacement.OstraIsLetterUsed = real;
        EXPECT_EQ(Engine().OstraIsLetterUsed, &NeverUsed);
        EXPECT_EQ(Engine().OstraCreateLink, RealEngineApi().OstraCreateLink);
    }
    EXPECT_EQ(Engine().OstraIsLetterUsed, real);
}

// A TEngineBuffer frees its pointer through OstraFree when it takes a new one and when it is
// destroyed. A moved-from or empty buffer frees nothing, so the recorded list ends as exactly {&a,
// &b}.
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
        // After the move, first holds nothing and converts to false.
        EXPECT_FALSE(first);
        EXPECT_EQ(second.Get(), &a);
        *second.Put() = &b; // releases a before taking b
        EXPECT_EQ(FreedBuffers, std::vector<void*>{&a});
        // Destroyed while empty, so it adds no entry to the freed list.
        TEngineBuffer<int> empty;
    }
    EXPECT_EQ(FreedBuffers, (std::vector<void*>{&a, &b}));
}

// A test must not reach an operation it did not script, nor the stand-in behind it.
TEST(ScriptedEngineTest, UnscriptedCallFailsTheTestAndAnswersFailure) {
    // gtest requires exactly one nonfatal failure containing the given text. Any other failing
    // check inside the block, such as an unscripted call being recorded, would break that count.
    // The unscripted call answers 0.
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedEngine scripted;
            OSTRA_BOOL restart = 0;
            EXPECT_EQ(Engine().OstraInstallEngine(L"Engine", 1, L"a.sys", L"a.inf", 0, &restart), 0);
            EXPECT_TRUE(scripted.Calls().empty());
        },
        "unscripted engine call: OstraInstallEngine");
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedEngine scripted;
            OSTRA_AUTO_VOLUME_DATA record{};
            EXPECT_EQ(Engine().OstraGetNextAutoVolume(&record), nullptr);
        },
        "unscripted engine call: OstraGetNextAutoVolume");
    // The table it replaced is back afterwards.
    EXPECT_EQ(Engine().OstraInstallEngine, RealEngineApi().OstraInstallEngine);
}

// The scripted volume list hands out a buffer that nothing here releases. The scripted engine
// reports this when it is destroyed at the end of the block.
TEST(ScriptedEngineTest, BufferNeverReleasedFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedEngine scripted;
            scripted.OpenHandles = {0x20};
            uint32_t count = 0;
            uint64_t* handles = nullptr;
            EXPECT_TRUE(Engine().OstraGetVolumes(&count, &handles));
        },
        "1 engine buffer(s) never released");
}

// The fixture provides a scripted engine member named Engine.
class ScriptedFailureTest : public TScriptedEngineTest {};

// A rule with an argument, "(R)", matches only that call, while a bare name matches every call of
// that operation. With a count, the rule fails that many calls and then lets calls through.
// Without a count, it fails every matching call until StopFailing. Each failure sets the code that
// OstraGetErrorCode returns.
TEST_F(ScriptedFailureTest, AnOperationOrOneCallFailsAsOftenAsAskedWithItsCode) {
    Engine.Fail(L"OstraDeleteAutoVolume(R)", ERROR_ACCESS_DENIED);
    Engine.Fail(L"OstraUnmountEx", ERROR_SHARING_VIOLATION, 2);
    // Qualified, because the fixture's member Engine hides the global function.
    auto& api = ::Engine();
    EXPECT_TRUE(api.OstraDeleteAutoVolume(L'S'));
    EXPECT_FALSE(api.OstraDeleteAutoVolume(L'R'));
    EXPECT_EQ(api.OstraGetErrorCode(), static_cast<uint32_t>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(api.OstraUnmountEx(0x101, 1, 0));
    EXPECT_FALSE(api.OstraUnmountEx(0x102, 0, 1));
    EXPECT_EQ(api.OstraGetErrorCode(), static_cast<uint32_t>(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(api.OstraUnmountEx(0x101, 1, 0));
    EXPECT_FALSE(api.OstraDeleteAutoVolume(L'R'));
    Engine.StopFailing(L"OstraDeleteAutoVolume(R)");
    EXPECT_TRUE(api.OstraDeleteAutoVolume(L'R'));
    // Every call is recorded, including failed ones, as name(arguments), with handles in hex.
    EXPECT_EQ(Engine.Calls(),
              (std::vector<std::wstring>{L"OstraDeleteAutoVolume(S)", L"OstraDeleteAutoVolume(R)",
                                         L"OstraUnmountEx(0x101,1,0)", L"OstraUnmountEx(0x102,0,1)",
                                         L"OstraUnmountEx(0x101,1,0)", L"OstraDeleteAutoVolume(R)",
                                         L"OstraDeleteAutoVolume(R)"}));
    // Three UnmountEx calls were made, two of them failed, and all three are counted.
    EXPECT_EQ(Engine.CallsOf(L"OstraUnmountEx").size(), 3u);
}

} // namespace
