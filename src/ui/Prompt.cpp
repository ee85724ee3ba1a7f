#include "ui/Prompt.h"

#include <commctrl.h>

#include "base/SystemLibrary.h"

namespace {

class TSystemPrompt final : public IPrompt {
public:
    int ShowMessageBox(HWND Owner, const std::wstring& Text, const std::wstring& Caption,
                       UINT Flags) override {
        // No caption: Windows shows its own "Error".
        return ::MessageBoxW(Owner, Text.c_str(), Caption.empty() ? nullptr : Caption.c_str(), Flags);
    }
    void MessageWithCheckBox(HWND Owner, const std::wstring& Text, const std::wstring& Caption,
                             UINT IconFlags, const std::wstring& CheckText, bool& Checked) override;
};

// A task dialog gives the check box without a hand-made dialog template; it
// is bound at run time because comctl32 version 6 is only present with the
// manifest, and falls back to a plain box without the check box otherwise.
void TSystemPrompt::MessageWithCheckBox(HWND Owner, const std::wstring& Text, const std::wstring& Caption,
                                        UINT IconFlags, const std::wstring& CheckText, bool& Checked) {
    Checked = false;
    using TTaskDialogIndirect = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);
    static const TTaskDialogIndirect indirect =
        LoadedModuleFunction<TTaskDialogIndirect>(L"comctl32.dll", "TaskDialogIndirect");
    if (!indirect) {
        ::MessageBoxW(Owner, Text.c_str(), Caption.c_str(), MB_OK | IconFlags);
        return;
    }
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof(config);
    config.hwndParent = Owner;
    config.dwCommonButtons = TDCBF_OK_BUTTON;
    config.pszWindowTitle = Caption.c_str();
    config.pszContent = Text.c_str();
    config.pszVerificationText = CheckText.c_str();
    switch (IconFlags & MB_ICONMASK) {
    case MB_ICONERROR:
        config.pszMainIcon = TD_ERROR_ICON;
        break;
    case MB_ICONWARNING:
        config.pszMainIcon = TD_WARNING_ICON;
        break;
    default:
        config.pszMainIcon = TD_INFORMATION_ICON;
        break;
    }
    BOOL verified = FALSE;
    if (SUCCEEDED(indirect(&config, nullptr, nullptr, &verified)))
        Checked = verified != FALSE;
}

TSystemPrompt SystemPrompt;
IPrompt* Current = &SystemPrompt;

} // namespace

IPrompt& Prompt() {
    return *Current;
}

IPrompt* SetPrompt(IPrompt* Replacement) {
    IPrompt* previous = Current;
    Current = Replacement ? Replacement : &SystemPrompt;
    return previous;
}

void ShowErrorReport(HWND Owner, const std::wstring& Text) {
    Prompt().ShowMessageBox(Owner, Text, L"Error", MB_OK | MB_ICONERROR);
}
