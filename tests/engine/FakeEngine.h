// A scripted engine for unit tests: records every call with its arguments as
// one line of text and answers as the test told it to.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Common.h"
#include "engine/EngineApi.h"

struct TFakeEngine {
    // "OstraUnmountEx(0x1234,1,0)" and so on, in call order. Error-code
    // queries are not recorded: every exception makes one.
    std::vector<std::wstring> Calls;
    // Operations that fail (by name), with the code OstraGetErrorCode reports.
    std::map<std::wstring, bool> Failing;
    uint32_t ErrorCode = 0;

    bool LetterUsed = false;
    OSTRA_MOUNT_INFORMATION MountResult{0, 0x1234, 0};
    uint64_t FoundHandle = 0x5678;
    uint32_t QueriedProperties = 0;
    uint64_t FreeBytes = 0;
    // Path handed out by OstraGetImageFilePath; null hands out none.
    const wchar_t* ImagePath = nullptr;
    OSTRA_EVENT_CALLBACK Callback = nullptr;
    std::vector<void*> Freed;

    // Calls whose text starts with Name.
    std::vector<std::wstring> CallsOf(const std::wstring& Name) const;
};

TFakeEngine& Fake();
TEngineApi FakeEngineApi();

// Fake engine and Windows 8 for every test; both restored afterwards.
class TFakeEngineTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static void PretendWindows(bool Windows8OrLater);

private:
    TEngineApi FSaved{};
    TWindowsVersionCheck FSavedCheck = nullptr;
};
