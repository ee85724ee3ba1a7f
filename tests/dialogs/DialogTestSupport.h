// What the dialog tests share: a fixture at 96 dpi in English with the
// scripted engine and a clean recording prompt, and small file helpers.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>

#include "base/Units.h"
#include "localisation/LangClass.h"
#include "support/ScriptedEngine.h"
#include "support/TestSupport.h"
#include "ui/Dpi.h"
#include "ui/Form.h"

struct DialogTest : testing::Test {
    TScriptedEngine Engine;
    TTempDir Temp;

    void SetUp() override {
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&icc);
        SetScreenDpiForTests(96);
        Lang().SetCurrLang(L"English");
        TestPrompt().Clear();
        Engine.FreeMemory = 8000 * MegaByte;
    }
    void TearDown() override {
        Lang().SetCurrLang(L"English");
        SetScreenDpiForTests(0);
        TestPrompt().Clear();
    }

    // The message boxes shown so far, their texts only.
    static std::vector<std::wstring> Shown() {
        std::vector<std::wstring> texts;
        for (const auto& call : TestPrompt().Calls())
            texts.push_back(call.Text);
        return texts;
    }
};

// Shows a form without activating it, so its show handler runs.
inline void ShowForTest(const TForm& Form) {
    ShowWindow(Form.Handle(), SW_SHOWNOACTIVATE);
}

// A file of the given length (sparse: nothing is written).
inline std::wstring MakeFile(const std::wstring& Path, uint64_t Length) {
    HANDLE file =
        CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(Length);
    SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);
    return Path;
}
