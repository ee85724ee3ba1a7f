// Every message box and prompt of the program goes through one interface, so
// tests can answer them and no test can hang on a modal box.
#pragma once

#include <windows.h>
#include <string>

// What an open or save dialog offers: one file type with its pattern, and
// for saving the extension added to a name typed without one.
struct TFileDialogSpec {
    std::wstring FilterName;    // the translated file type, e.g. the image files' name
    std::wstring FilterPattern; // "*.img"
    std::wstring DefaultExt;    // "img", without the dot
};

class IPrompt {
public:
    virtual ~IPrompt() = default;
    // A modal message box; returns the button pressed (IDOK, IDCANCEL, ...).
    // An empty caption gives the system's default title.
    virtual int ShowMessageBox(HWND Owner, const std::wstring& Text, const std::wstring& Caption,
                               UINT Flags) = 0;
    // An OK box with one check box; Checked receives the box's final state.
    virtual void MessageWithCheckBox(HWND Owner, const std::wstring& Text, const std::wstring& Caption,
                                     UINT IconFlags, const std::wstring& CheckText, bool& Checked) = 0;
    // Lets the user pick an existing file. True with the path in FileName when
    // confirmed; false (FileName untouched) when cancelled.
    virtual bool OpenFileDialog(HWND Owner, const TFileDialogSpec& Desc, std::wstring& FileName) = 0;
    // Lets the user name a file to write; asks before an existing file is
    // overwritten. Results as for OpenFileDialog.
    virtual bool SaveFileDialog(HWND Owner, const TFileDialogSpec& Desc, std::wstring& FileName) = 0;
};

// The prompt in use: the real one unless a test installed its own.
IPrompt& Prompt();
// Installs a replacement (nullptr restores the real prompt). Returns the previous one.
IPrompt* SetPrompt(IPrompt* Replacement);

// The program's default error report: an error box with the exception's text.
void ShowErrorReport(HWND Owner, const std::wstring& Text);
