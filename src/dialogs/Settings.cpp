#include "dialogs/Settings.h"

#include "dialogs/AddDiskChecks.h"
#include "dialogs/WiderForm.h"
#include "localisation/LangClass.h"

namespace {

using enum TControlKind;
using S = TSettingsForm;

// Table order is tab order: the five boxes top down, then the button frame.
// A caption too long for one line (some languages' texts) wraps to a second.
const TControlSpec Controls[] = {
    {ckGroupBox, S::GroupBoxGeneralId, 10, 10, 302, 200, L"General"},
    {ckCheckBox, S::CheckBoxLoadWithWindowsId, 22, 28, 278, 28, L"Launch automatically with Windows",
     BS_MULTILINE},
    {ckCheckBox, S::CheckBoxAllowNonAdminModifyId, 22, 62, 278, 28,
     L"Allow non-privileged users to modify settings", BS_MULTILINE},
    {ckCheckBox, S::CheckBoxAllowEjectId, 22, 96, 278, 28,
     L"Allows users to eject removable RAM disks in Explorer", BS_MULTILINE},
    {ckCheckBox, S::CheckBoxSystemWideLinksId, 22, 130, 278, 28, L"Global drive letters for RAM volumes ",
     BS_MULTILINE},
    {ckCheckBox, S::CheckBoxShowTrayIconId, 22, 164, 278, 28, L"Show icon in the system tray", BS_MULTILINE},
};
// The frame sits below the group box at the right edge.
constexpr int FrameX = S::ClientWidth - 10 - 167;
constexpr int FrameY = S::ClientHeight - 10 - 28;

// Spanning the dialog: they grow when a language widens it.
const int Stretched[] = {
    S::GroupBoxGeneralId,    S::CheckBoxLoadWithWindowsId, S::CheckBoxAllowNonAdminModifyId,
    S::CheckBoxAllowEjectId, S::CheckBoxSystemWideLinksId, S::CheckBoxShowTrayIconId};
const int Moved[] = {IDOK, IDCANCEL};

std::wstring Tr(const wchar_t* Text) {
    return Lang().GetItemName(Text);
}

} // namespace

void TSettingsForm::Create(HWND Owner) {
    TFormSpec desc{L"TSettingsForm", L"Settings"};
    // Group boxes paint no inside of their own: the form paints under them.
    desc.Style = WS_CAPTION | WS_SYSMENU;
    desc.ClientWidth = ClientWidth;
    desc.ClientHeight = ClientHeight;
    desc.Position = TFormPosition::fpOwnerCenter;
    CreateForm(desc, Owner);
}

void TSettingsForm::OnCreate() {
    AddControls(Controls);
    FModalCtlFrame.Create(*this, FrameX, FrameY);
    FormCreate();
}

void TSettingsForm::FormCreate() {
    Window().SetText(Tr(L"Settings"));
    Item(GroupBoxGeneralId).SetText(Tr(L"General"));
    CheckBoxLoadWithWindows().SetText(Tr(L"Launch automatically with Windows"));
    CheckBoxAllowNonAdminModify().SetText(Tr(L"Allow non-privileged users to modify settings"));
    CheckBoxAllowEject().SetText(Tr(L"Allows users to eject removable RAM disks in Explorer"));
    // The key has no trailing blank, so the shown caption loses it.
    CheckBoxSystemWideLinks().SetText(Tr(L"Global drive letters for RAM volumes"));
    CheckBoxShowTrayIcon().SetText(Tr(L"Show icon in the system tray"));
    FModalCtlFrame.Translate();
    if (!Lang().IsEnglish()) {
        RECT r = Window().WindowRect();
        int width = r.right - r.left;
        int wider = static_cast<int>(RoundHalfEven(width * 1.25));
        SetWindowPos(Handle(), nullptr, 0, 0, wider, r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        WidenControls(*this, wider - width, Stretched, Moved);
        CenterOn(Window().Owner());
    }
}
