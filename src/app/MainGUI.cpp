#include "app/MainGUI.h"

#include "app/StartUp.h"
#include "res/resource.h"

TNvMainGUIForm::~TNvMainGUIForm() = default;

void TNvMainGUIForm::Create(bool Show) {
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAINICON));
    CreateHandle(ClassName, ProductName, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_APPWINDOW, Scale(640),
                 Scale(420), icon);
    FormCreate();
    if (Show) {
        ShowWindow(Handle(), SW_SHOWNORMAL);
        UpdateWindow(Handle());
    }
}

void TNvMainGUIForm::FormCreate() {}

void TNvMainGUIForm::FormDestroy() {
    if (FQuitOnDestroy)
        PostQuitMessage(0);
}

void TNvMainGUIForm::ShowMainWindow() {
    if (IsIconic(Handle()))
        ShowWindow(Handle(), SW_RESTORE);
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
}

void TNvMainGUIForm::ProcessCommandLine(const std::wstring& CommandLine) {
    FLastCommandLine = CommandLine;
    ++FCommandLineCount;
}

void TNvMainGUIForm::WMCopyData(HWND, const COPYDATASTRUCT& Record) {
    switch (static_cast<uint32_t>(Record.dwData)) {
    case CD_COMMAND_LINE:
        // cbData is not trusted: the text ends at its zero, within the bytes sent.
        if (Record.lpData && Record.cbData >= sizeof(wchar_t)) {
            const auto* text = static_cast<const wchar_t*>(Record.lpData);
            size_t maxChars = Record.cbData / sizeof(wchar_t);
            size_t len = 0;
            while (len < maxChars && text[len] != L'\0')
                ++len;
            ProcessCommandLine(std::wstring(text, len));
        }
        break;
    case CD_SHOW_WINDOW:
        ShowMainWindow();
        FlashWindow(Handle(), TRUE);
        break;
    default:
        break;
    }
}

LRESULT TNvMainGUIForm::WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
    switch (Msg) {
    case WM_COPYDATA: {
        const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(LParam);
        if (record)
            WMCopyData(reinterpret_cast<HWND>(WParam), *record);
        return DefaultHandler(Msg, WParam, LParam);
    }
    case WM_DESTROY:
        FormDestroy();
        return 0;
    default:
        return DefaultHandler(Msg, WParam, LParam);
    }
}
