// Helpers of the window layer's tests: a form built from a table, and a
// script of steps that runs inside a modal loop, one step per idle moment.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "ui/Form.h"
#include "ui/MessageLoop.h"

// A form whose controls come from the table it is given.
class TTableForm : public TForm {
public:
    std::function<bool(const TCommandArgs&)> Command;
    std::function<void()> Paint;

    void Create(std::span<const TControlSpec> Descs, int ClientWidth, int ClientHeight,
                HWND Owner = nullptr) {
        FSpecs = Descs;
        TFormSpec desc{L"TTableForm", L"Test form"};
        desc.ClientWidth = ClientWidth;
        desc.ClientHeight = ClientHeight;
        CreateForm(desc, Owner);
    }
    using TForm::WndProc;

protected:
    void OnCreate() override { AddControls(FSpecs); }
    bool OnCommand(const TCommandArgs& Args) override { return Command ? Command(Args) : false; }
    void OnPaint(HDC, const RECT&) override {
        if (Paint)
            Paint();
    }

private:
    std::span<const TControlSpec> FSpecs;
};

// Runs its steps one per idle moment of whatever loop is running; a thread
// timer keeps idle moments coming. Once the steps are done, a form still
// modal after a while is ended with result -1, so a broken test fails
// instead of hanging.
class TIdleScript {
public:
    TIdleScript(TForm& Form, std::vector<std::function<void()>> Steps)
        : FForm(Form), FSteps(std::move(Steps)), FIdle([this] { Step(); }) {
        FTimer = SetTimer(nullptr, 0, 20, nullptr);
    }
    ~TIdleScript() { KillTimer(nullptr, FTimer); }

private:
    void Step() {
        if (FNext < FSteps.size())
            FSteps[FNext++]();
        else if (++FSpare > 100 && FForm.IsModal())
            FForm.SetModalResult(-1);
    }

    TForm& FForm;
    std::vector<std::function<void()>> FSteps;
    size_t FNext = 0;
    int FSpare = 0;
    UINT_PTR FTimer = 0;
    TIdleHandler FIdle;
};

// Posts a key press to the window that has the focus, as the keyboard does.
inline void PressKey(UINT Key) {
    HWND focus = GetFocus();
    PostMessageW(focus, WM_KEYDOWN, Key, 1);
    PostMessageW(focus, WM_KEYUP, Key, 0xC0000001);
}
