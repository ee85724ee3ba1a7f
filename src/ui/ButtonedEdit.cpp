/*
 * Splits an edit's place between the edit and up to two square push buttons. The buttons are
 * created as the edit's siblings, so their clicks reach the parent as WM_COMMAND with the given
 * ids. Their handles are kept as window properties on the edit, and LeftButton and RightButton
 * read them back from there.
 */
#include "ui/ButtonedEdit.h"

#include <commctrl.h>

namespace {

const wchar_t* const LeftProperty = L"NorvaxaLeftButton";
const wchar_t* const RightProperty = L"NorvaxaRightButton";

HWND MakeButton(HWND Edit, HWND After, int Id, const std::wstring& Caption, const RECT& Place) {
    HWND button = CreateWindowExW(
        0, WC_BUTTONW, Caption.c_str(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, Place.left,
        Place.top, Place.right - Place.left, Place.bottom - Place.top, GetParent(Edit),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)), GetModuleHandleW(nullptr), nullptr);
    // The button takes the edit's font, so both show the same text size.
    SendMessageW(button, WM_SETFONT, SendMessageW(Edit, WM_GETFONT, 0, 0), FALSE);
    // Tab reaches the buttons right after the edit, left one first. They
    // come after it in the window order, so the label before the edit still
    // names the edit for a screen reader.
    SetWindowPos(button, After, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return button;
}

} // namespace

void TButtonedEdit::AddButtons(int LeftId, const std::wstring& LeftCaption, int RightId,
                               const std::wstring& RightCaption) const {
    RECT r = RectInParent();
    // Buttons are as wide as the edit is high. An edit spanning 10..210 and 20 high, given both
    // buttons, gets them at 10..30 and 190..210 and keeps 30..190.
    int side = r.bottom - r.top;
    HWND last = Handle();
    if (LeftId) {
        last = MakeButton(Handle(), last, LeftId, LeftCaption, {r.left, r.top, r.left + side, r.bottom});
        SetPropW(Handle(), LeftProperty, last);
        r.left += side;
    }
    if (RightId) {
        last = MakeButton(Handle(), last, RightId, RightCaption, {r.right - side, r.top, r.right, r.bottom});
        SetPropW(Handle(), RightProperty, last);
        r.right -= side;
    }
    Move(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

TButton TButtonedEdit::LeftButton() const {
    // Without a left button the property is absent and the view holds a null handle.
    return TButton(static_cast<HWND>(GetPropW(Handle(), LeftProperty)));
}

TButton TButtonedEdit::RightButton() const {
    return TButton(static_cast<HWND>(GetPropW(Handle(), RightProperty)));
}
