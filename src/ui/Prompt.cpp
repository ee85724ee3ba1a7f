/*
 * Provides the system implementation of IPrompt, the message boxes and file dialogs the program
 * shows, behind a replaceable current instance that Prompt returns. A file dialog tries the COM
 * item dialog first. It falls back to the classic common dialog only when the COM one cannot be
 * created or set up, and never after the user has cancelled it. Boxes follow the process's reading
 * direction. SetPrompt swaps in another IPrompt and returns the old one; passing nullptr restores
 * the system prompt.
 */
#include "ui/Prompt.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shobjidl.h>

#include <vector>

#include "base/ComPtr.h"
#include "base/SystemLibrary.h"
#include "ui/Direction.h"

namespace {

// A right-to-left language's boxes read and align right to left.
UINT ReadingOrder() {
    return ProcessRightToLeft() ? MB_RTLREADING | MB_RIGHT : 0;
}

class TSystemPrompt final : public IPrompt {
public:
    int ShowMessageBox(HWND Owner, const std::wstring& Text, const std::wstring& Caption,
                       UINT Flags) override {
        // No caption: Windows shows its own "Error".
        return ::MessageBoxW(Owner, Text.c_str(), Caption.empty() ? nullptr : Caption.c_str(),
                             Flags | ReadingOrder());
    }
    void MessageWithCheckBox(HWND Owner, const std::wstring& Text, const std::wstring& Caption,
                             UINT IconFlags, const std::wstring& CheckText, bool& Checked) override;
    bool OpenFileDialog(HWND Owner, const TFileDialogSpec& Desc, std::wstring& FileName) override {
        return RunFileDialog(Owner, Desc, FileName, false);
    }
    bool SaveFileDialog(HWND Owner, const TFileDialogSpec& Desc, std::wstring& FileName) override {
        return RunFileDialog(Owner, Desc, FileName, true);
    }

private:
    static bool RunFileDialog(HWND Owner, const TFileDialogSpec& Desc, std::wstring& FileName, bool Save);
};

// Chosen and cancelled both end the request; only unavailable sends RunFileDialog on to the
// classic dialog.
enum class TDialogOutcome { doChosen, doCancelled, doUnavailable };

// The file dialog of Windows Vista and later, through COM.
TDialogOutcome RunItemDialog(HWND Owner, const TFileDialogSpec& Desc, std::wstring& FileName, bool Save) {
    TComInit com;
    if (!com.Succeeded())
        return TDialogOutcome::doUnavailable; // another apartment kind: the dialog needs a single-threaded
                                              // one
    TComPtr<IFileDialog> dialog;
    // Any failure before Show means the item dialog cannot be used here, so the classic one is
    // tried instead.
    if (FAILED(CoCreateInstance(Save ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr,
                                CLSCTX_INPROC_SERVER, IID_IFileDialog, dialog.PutVoid())))
        return TDialogOutcome::doUnavailable;
    COMDLG_FILTERSPEC filter{Desc.FilterName.c_str(), Desc.FilterPattern.c_str()};
    DWORD options = 0;
    if (FAILED(dialog->SetFileTypes(1, &filter)) || FAILED(dialog->GetOptions(&options)))
        return TDialogOutcome::doUnavailable;
    // These options are added to the defaults read by GetOptions: file-system paths only, plus an
    // overwrite prompt when saving or an existing file when opening.
    options |= FOS_FORCEFILESYSTEM | (Save ? FOS_OVERWRITEPROMPT : FOS_FILEMUSTEXIST);
    dialog->SetOptions(options);
    if (!Desc.DefaultExt.empty())
        dialog->SetDefaultExtension(Desc.DefaultExt.c_str());
    HRESULT shown = dialog->Show(Owner);
    // A cancel by the user counts as cancelled, so no second, classic dialog appears.
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED))
        return TDialogOutcome::doCancelled;
    TComPtr<IShellItem> item;
    // A failed Show or result also counts as cancelled rather than unavailable, because the user
    // has already been shown a dialog.
    if (FAILED(shown) || FAILED(dialog->GetResult(item.Put())))
        return TDialogOutcome::doCancelled;
    wchar_t* path = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path)
        return TDialogOutcome::doCancelled;
    FileName = path;
    // GetDisplayName allocated the path with the COM task allocator, so it is freed once it has
    // been copied.
    CoTaskMemFree(path);
    return TDialogOutcome::doChosen;
}

// The classic dialog, where the newer one cannot be made.
bool RunClassicDialog(HWND Owner, const TFileDialogSpec& Desc, std::wstring& FileName, bool Save) {
    // The classic filter is name, NUL, pattern, NUL, and one more NUL ends the list. For example,
    // "Text" and "*.txt" give "Text\0*.txt\0\0".
    std::wstring filter = Desc.FilterName + L'\0' + Desc.FilterPattern + L'\0';
    filter.push_back(L'\0');
    // The buffer holds a path of up to 32767 characters plus the terminator, and starts empty so
    // the dialog shows no initial name.
    std::vector<wchar_t> buffer(32768, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = Owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrDefExt = Desc.DefaultExt.empty() ? nullptr : Desc.DefaultExt.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING |
                (Save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    // False covers both a cancel and a failure; the caller treats both as nothing chosen.
    if (!(Save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn)))
        return false;
    FileName = buffer.data();
    return true;
}

bool TSystemPrompt::RunFileDialog(HWND Owner, const TFileDialogSpec& Desc, std::wstring& FileName,
                                  bool Save) {
    // The result goes into a local string, so FileName is left untouched unless a file was
    // actually chosen.
    std::wstring chosen;
    TDialogOutcome outcome = RunItemDialog(Owner, Desc, chosen, Save);
    if (outcome == TDialogOutcome::doUnavailable)
        outcome = RunClassicDialog(Owner, Desc, chosen, Save) ? TDialogOutcome::doChosen
                                                              : TDialogOutcome::doCancelled;
    if (outcome != TDialogOutcome::doChosen)
        return false;
    FileName = chosen;
    return true;
}

// A task dialog gives the check box without a hand-made dialog template; it
// is bound at run time because comctl32 version 6 is only present with the
// manifest, and falls back to a plain box without the check box otherwise.
void TSystemPrompt::MessageWithCheckBox(HWND Owner, const std::wstring& Text, const std::wstring& Caption,
                                        UINT IconFlags, const std::wstring& CheckText, bool& Checked) {
    // Cleared first, so the fallback box and a failed task dialog both report the box as
    // unchecked.
    Checked = false;
    using TTaskDialogIndirect = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);
    // A static local, looked up on the first call only and reused afterwards; null means the task
    // dialog is unavailable.
    static const TTaskDialogIndirect indirect =
        LoadedModuleFunction<TTaskDialogIndirect>(L"comctl32.dll", "TaskDialogIndirect");
    if (!indirect) {
        ::MessageBoxW(Owner, Text.c_str(), Caption.c_str(), MB_OK | IconFlags | ReadingOrder());
        return;
    }
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof(config);
    config.hwndParent = Owner;
    config.dwCommonButtons = TDCBF_OK_BUTTON;
    config.pszWindowTitle = Caption.c_str();
    config.pszContent = Text.c_str();
    config.pszVerificationText = CheckText.c_str();
    if (ProcessRightToLeft())
        config.dwFlags |= TDF_RTL_LAYOUT;
    // Only the icon bits are mapped. Error and warning keep their icons, and any other value,
    // including none or a question mark, shows the information icon.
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
    // verified receives the check box state when the dialog closes; on failure Checked stays
    // false.
    if (SUCCEEDED(indirect(&config, nullptr, nullptr, &verified)))
        Checked = verified != FALSE;
}

TSystemPrompt SystemPrompt;
// Current starts at the system prompt and is never null, because SetPrompt replaces null with the
// system prompt.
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
    // This goes through Prompt, so a replacement set by SetPrompt also receives error reports.
    Prompt().ShowMessageBox(Owner, Text, L"Error", MB_OK | MB_ICONERROR);
}
