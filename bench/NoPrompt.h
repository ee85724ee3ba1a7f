// The prompt of the benchmark and stress programs: a box would stop the run,
// so its text goes to the error output and the answer is Cancel.
#pragma once

#include "ui/Prompt.h"

#include <cstdio>

class TNoPrompt : public IPrompt {
public:
    int ShowMessageBox(HWND, const std::wstring& Text, const std::wstring&, UINT) override {
        std::fwprintf(stderr, L"box: %ls\n", Text.c_str());
        return IDCANCEL;
    }
    void MessageWithCheckBox(HWND, const std::wstring& Text, const std::wstring&, UINT, const std::wstring&,
                             bool& Checked) override {
        std::fwprintf(stderr, L"box: %ls\n", Text.c_str());
        Checked = false;
    }
    bool OpenFileDialog(HWND, const TFileDialogSpec&, std::wstring&) override { return false; }
    bool SaveFileDialog(HWND, const TFileDialogSpec&, std::wstring&) override { return false; }
};
