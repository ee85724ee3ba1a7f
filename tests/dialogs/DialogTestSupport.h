// What the dialog tests share: a fixture at 96 dpi in English with the
// recording prompt cleared (and one with the scripted engine besides), and
// user-like steps on controls.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "base/Units.h"
#include "localisation/LangClass.h"
#include "support/ScriptedEngine.h"
#include "support/TestSupport.h"
#include "ui/Controls.h"
#include "ui/Dpi.h"
#include "ui/Form.h"
#include "ui/MessageLoop.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct DialogTest : testing::Test {
    void SetUp() override {
        SetScreenDpiForTests(96);
        Lang().SetCurrLang(L"English");
        TestPrompt().Clear();
    }
    void TearDown() override {
        TestPrompt().Clear();
        Lang().SetCurrLang(L"English");
        SetScreenDpiForTests(0);
    }
    TRecordingPrompt& Prompt() { return TestPrompt(); }
};

// With the scripted engine (8000 MB free unless a test says otherwise) and a
// temporary folder for image files.
struct ScriptedDialogTest : DialogTest {
    TScriptedEngine Engine;
    TTempDir Temp;

    void SetUp() override {
        DialogTest::SetUp();
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&icc);
        Engine.FreeMemory = 8000 * MegaByte;
    }

    // The texts of the message boxes shown so far.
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

// Selects an item as the user does: the parent hears of the change.
inline void SelectItem(TComboBox Box, int Index) {
    Box.SetItemIndex(Index);
    SendMessageW(Box.Parent(), WM_COMMAND, MAKEWPARAM(Box.Id(), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Box.Handle()));
}

// The texts of a combo box's items.
inline std::vector<std::wstring> Items(TComboBox Box) {
    std::vector<std::wstring> items;
    for (int i = 0; i < Box.Count(); ++i)
        items.push_back(Box.ItemText(i));
    return items;
}

// The dialog of class TDialog that is up now on this thread, or nullptr.
template <typename TDialog> TDialog* OpenDialog(const wchar_t* ClassName) {
    HWND wnd = FindWindowW(ClassName, nullptr);
    return wnd && IsWindowVisible(wnd) ? dynamic_cast<TDialog*>(TForm::FromHandle(wnd)) : nullptr;
}

// Runs its steps one per idle moment of whatever modal loop is running (a
// dialog opened by the code under test). Once the steps are done, a dialog
// still modal after a while is cancelled, so a broken test fails instead of
// hanging.
class TModalScript {
public:
    explicit TModalScript(std::vector<std::function<void()>> Steps)
        : FSteps(std::move(Steps)), FIdle([this] { Step(); }) {
        FTimer = SetTimer(nullptr, 0, 20, nullptr);
    }
    ~TModalScript() { KillTimer(nullptr, FTimer); }
    bool Done() const { return FNext == FSteps.size(); }

private:
    static BOOL CALLBACK CancelModal(HWND Wnd, LPARAM) {
        if (TForm* form = TForm::FromHandle(Wnd); form && form->IsModal())
            form->SetModalResult(mrCancel);
        return TRUE;
    }
    void Step() {
        if (FNext < FSteps.size())
            FSteps[FNext++]();
        else if (++FSpare > 200)
            EnumThreadWindows(GetCurrentThreadId(), &CancelModal, 0);
    }

    std::vector<std::function<void()>> FSteps;
    size_t FNext = 0;
    int FSpare = 0;
    UINT_PTR FTimer = 0;
    TIdleHandler FIdle;
};
