// Every message box and prompt of the program goes through one interface, so
// tests can answer them and no test can hang on a modal box.
#pragma once

#include <windows.h>
#include <string>

class IPrompt {
public:
    virtual ~IPrompt() = default;
    // A modal message box; returns the button pressed (IDOK, IDCANCEL, ...).
    virtual int ShowMessageBox(HWND Owner, const std::wstring& Text, const std::wstring& Caption,
                               UINT Flags) = 0;
    // An OK box with one check box; Checked receives the box's final state.
    virtual void MessageWithCheckBox(HWND Owner, const std::wstring& Text, const std::wstring& Caption,
                                     UINT IconFlags, const std::wstring& CheckText, bool& Checked) = 0;
};

// The prompt in use: the real one unless a test installed its own.
IPrompt& Prompt();
// Installs a replacement (nullptr restores the real prompt). Returns the previous one.
IPrompt* SetPrompt(IPrompt* Replacement);

// The program's default error report: an error box with the exception's text.
void ShowErrorReport(HWND Owner, const std::wstring& Text);
