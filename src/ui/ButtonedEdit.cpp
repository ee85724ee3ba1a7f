#include "ui/ButtonedEdit.h"

#include <commctrl.h>

namespace {

constexpr UINT_PTR SubclassId = 0x4E42; // any number unique to this subclass
const wchar_t* const LeftProperty = L"NorvaxaLeftButton";
const wchar_t* const RightProperty = L"NorvaxaRightButton";

HWND ButtonOf(HWND Edit, const wchar_t* Property) {
    return static_cast<HWND>(GetPropW(Edit, Property));
}

// Square buttons as high as the edit's client area, one at each end.
void PlaceButtons(HWND Edit) {
    RECT client;
    GetClientRect(Edit, &client);
    int side = client.bottom - client.top;
    HWND left = ButtonOf(Edit, LeftProperty);
    HWND right = ButtonOf(Edit, RightProperty);
    if (left)
        MoveWindow(left, 0, 0, side, side, TRUE);
    if (right)
        MoveWindow(right, client.right - side, 0, side, side, TRUE);
    // Two pixels between a button and the text.
    SendMessageW(Edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                 MAKELPARAM(left ? side + 2 : 1, right ? side + 2 : 1));
}

LRESULT CALLBACK EditProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam, UINT_PTR, DWORD_PTR) {
    switch (Msg) {
    case WM_COMMAND: {
        // A button's click goes on to the form, as if the button were its own.
        HWND from = reinterpret_cast<HWND>(LParam);
        if (from && (from == ButtonOf(Wnd, LeftProperty) || from == ButtonOf(Wnd, RightProperty)))
            return SendMessageW(GetParent(Wnd), WM_COMMAND, WParam, LParam);
        break;
    }
    case WM_SIZE:
    case WM_SETFONT: {
        LRESULT result = DefSubclassProc(Wnd, Msg, WParam, LParam);
        PlaceButtons(Wnd);
        return result;
    }
    case WM_NCDESTROY:
        RemovePropW(Wnd, LeftProperty);
        RemovePropW(Wnd, RightProperty);
        RemoveWindowSubclass(Wnd, &EditProc, SubclassId);
        break;
    }
    return DefSubclassProc(Wnd, Msg, WParam, LParam);
}

HWND MakeButton(HWND Edit, int Id, const std::wstring& Caption) {
    HWND button = CreateWindowExW(0, WC_BUTTONW, Caption.c_str(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0,
                                  1, 1, Edit, reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)),
                                  GetModuleHandleW(nullptr), nullptr);
    SendMessageW(button, WM_SETFONT, SendMessageW(Edit, WM_GETFONT, 0, 0), FALSE);
    return button;
}

} // namespace

void TButtonedEdit::AddButtons(int LeftId, const std::wstring& LeftCaption, int RightId,
                               const std::wstring& RightCaption) const {
    // The edit paints around its buttons instead of over them.
    SetStyle(Style() | WS_CLIPCHILDREN);
    if (LeftId)
        SetPropW(Handle(), LeftProperty, MakeButton(Handle(), LeftId, LeftCaption));
    if (RightId)
        SetPropW(Handle(), RightProperty, MakeButton(Handle(), RightId, RightCaption));
    SetWindowSubclass(Handle(), &EditProc, SubclassId, 0);
    PlaceButtons(Handle());
}

TButton TButtonedEdit::LeftButton() const {
    return TButton(ButtonOf(Handle(), LeftProperty));
}

TButton TButtonedEdit::RightButton() const {
    return TButton(ButtonOf(Handle(), RightProperty));
}
