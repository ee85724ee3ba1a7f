#include "ui/ButtonedEdit.h"

#include <commctrl.h>

namespace {

const wchar_t* const LeftProperty = L"NorvaxaLeftButton";
const wchar_t* const RightProperty = L"NorvaxaRightButton";

HWND MakeButton(HWND Edit, int Id, const std::wstring& Caption, const RECT& Place) {
    HWND button = CreateWindowExW(0, WC_BUTTONW, Caption.c_str(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                  Place.left, Place.top, Place.right - Place.left, Place.bottom - Place.top,
                                  GetParent(Edit), reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)),
                                  GetModuleHandleW(nullptr), nullptr);
    SendMessageW(button, WM_SETFONT, SendMessageW(Edit, WM_GETFONT, 0, 0), FALSE);
    // Right after the edit in the window order, out of the way of the tab order.
    SetWindowPos(button, Edit, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return button;
}

} // namespace

void TButtonedEdit::AddButtons(int LeftId, const std::wstring& LeftCaption, int RightId,
                               const std::wstring& RightCaption) const {
    RECT r = RectInParent();
    int side = r.bottom - r.top;
    if (LeftId) {
        SetPropW(Handle(), LeftProperty,
                 MakeButton(Handle(), LeftId, LeftCaption, {r.left, r.top, r.left + side, r.bottom}));
        r.left += side;
    }
    if (RightId) {
        SetPropW(Handle(), RightProperty,
                 MakeButton(Handle(), RightId, RightCaption, {r.right - side, r.top, r.right, r.bottom}));
        r.right -= side;
    }
    Move(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

TButton TButtonedEdit::LeftButton() const {
    return TButton(static_cast<HWND>(GetPropW(Handle(), LeftProperty)));
}

TButton TButtonedEdit::RightButton() const {
    return TButton(static_cast<HWND>(GetPropW(Handle(), RightProperty)));
}
