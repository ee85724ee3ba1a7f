/*
 * TWaitForm is a frameless popup that the user cannot close. TProgressWindow owns one for the span
 * of a long operation: it centres the window over its owner and, through ShowBusy, disables the
 * thread's other windows. Its destructor enables them again through HideBusy. The work runs on
 * this thread, so Update pumps the pending messages for the window to paint and for a new text to
 * appear.
 */
#include "dialogs/BusyDialog.h"

#include "res/resource.h"
#include "ui/MessageLoop.h"
#include "ui/Pictures.h"

namespace {

// Window size 160 x 50; the thin dialog frame takes 3 pixels a side.
constexpr int FormWidth = 160;
constexpr int FormHeight = 50;
// The picture: 24 pixels wide at the left edge inside the border of 7, centred.
constexpr RECT ImageRect{7, 10, 31, 34};

using enum TControlKind;
// The text starts where the picture ends (x 31) and ends at x 147, the border of 7 inside the
// 154-pixel-wide client area.
const TControlSpec Controls[] = {
    {ckLabel, TWaitForm::InfoId, 31, 0, 116, 44, L"", SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX},
};

// EnumThreadWindows callback. It keeps the thread's top-level windows that are both visible and
// enabled, and returns TRUE so the enumeration goes on.
BOOL CALLBACK CollectEnabled(HWND Wnd, LPARAM List) {
    if (IsWindowVisible(Wnd) && IsWindowEnabled(Wnd))
        reinterpret_cast<std::vector<HWND>*>(List)->push_back(Wnd);
    return TRUE;
}

} // namespace

void TWaitForm::Create(HWND Owner) {
    TFormSpec desc{L"TWaitForm", L""};
    desc.Style = WS_POPUP | WS_DLGFRAME;
    desc.ExStyle = 0;
    // The client area is the window less the 3-pixel frame on each side: 154 x 44.
    desc.ClientWidth = FormWidth - 6;
    desc.ClientHeight = FormHeight - 6;
    desc.Position = TFormPosition::fpDefault;
    CreateForm(desc, Owner);
}

void TWaitForm::OnCreate() {
    AddControls(Controls);
    FPicture = LoadPicture(IDB_BUSY);
    // The busy window cannot be closed by the user.
    DeleteMenu(GetSystemMenu(Handle(), FALSE), SC_CLOSE, MF_BYCOMMAND);
}

void TWaitForm::OnPaint(HDC DC, const RECT&) {
    DrawPicture(
        DC, FPicture.Get(),
        {Scale(ImageRect.left), Scale(ImageRect.top), Scale(ImageRect.right), Scale(ImageRect.bottom)});
}

bool TWaitForm::OnKeyDown(const TKeyArgs& Key) {
    // Alt+F4 is reported as handled, so the key does not close the window.
    return Key.Key == VK_F4 && Key.Alt;
}

void TWaitForm::ShowBusy() {
    P.clear();
    EnumThreadWindows(GetCurrentThreadId(), &CollectEnabled, reinterpret_cast<LPARAM>(&P));
    for (HWND wnd : P)
        EnableWindow(wnd, FALSE);
    // SW_SHOWNOACTIVATE leaves the activation where it was.
    ShowWindow(Handle(), SW_SHOWNOACTIVATE);
}

void TWaitForm::HideBusy() {
    for (HWND wnd : P)
        if (IsWindow(wnd))
            EnableWindow(wnd, TRUE);
    P.clear();
    if (ModalResult() == mrNone)
        SetModalResult(mrCancel);
    ShowWindow(Handle(), SW_HIDE);
}

TProgressWindow::TProgressWindow(HWND Owner) : WaitForm(std::make_unique<TWaitForm>()) {
    WaitForm->Create(Owner);
    RECT owner{};
    GetWindowRect(Owner, &owner);
    // The window is centred on the owner's screen rectangle. Example: an owner spanning x 100 to
    // 900, with Scale(80) = 80, gives left = 100 + 400 - 80 = 420.
    int left = owner.left + (owner.right - owner.left) / 2 - WaitForm->Scale(FormWidth / 2);
    int top = owner.top + (owner.bottom - owner.top) / 2 - WaitForm->Scale(FormHeight / 2);
    SetWindowPos(WaitForm->Handle(), nullptr, left, top, WaitForm->Scale(FormWidth),
                 WaitForm->Scale(FormHeight), SWP_NOZORDER | SWP_NOACTIVATE);
    // Over a hidden owner (the main window in the tray) the busy window never shows.
    if (Owner && IsWindowVisible(Owner)) {
        WaitForm->ShowBusy();
        // Pumps the messages once so the window paints before the caller's work holds the thread.
        Update();
    }
}

TProgressWindow::~TProgressWindow() {
    // Only a window that was shown has disabled windows to give back.
    if (WaitForm->Visible())
        WaitForm->HideBusy();
}

void TProgressWindow::SetLabelText(const std::wstring& S) {
    WaitForm->Info().SetText(S);
    Update();
}

void TProgressWindow::Update() {
    ProcessMessages();
}
