// The manager's main window: one per desktop, most of the time hidden.
#pragma once

#include <windows.h>
#include <string>

#include "ui/Form.h"

class TNvMainGUIForm : public TForm {
public:
    static constexpr const wchar_t* ClassName = L"TNvMainGUIForm";

    TNvMainGUIForm() = default;
    ~TNvMainGUIForm() override;

    // Creates the window; shown unless the start is hidden.
    void Create(bool Show);

    // Restores from minimised, shows and brings the window to the front.
    void ShowMainWindow();

    // Runs a command line handed over by a second start.
    void ProcessCommandLine(const std::wstring& CommandLine);

    // The command lines received so far, newest last.
    const std::wstring& LastCommandLine() const { return FLastCommandLine; }
    int CommandLineCount() const { return FCommandLineCount; }

    // Whether closing ends the message loop (and the process).
    void SetQuitOnDestroy(bool Value) { FQuitOnDestroy = Value; }

protected:
    LRESULT WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) override;

private:
    void FormCreate();
    void WMCopyData(HWND Sender, const COPYDATASTRUCT& Record);
    void FormDestroy();

    std::wstring FLastCommandLine;
    int FCommandLineCount = 0;
    bool FQuitOnDestroy = true;
};
