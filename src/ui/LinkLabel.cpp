/*
 * Implements the link label as a registered window class. LinkProc keeps one TLinkState per window
 * in GWLP_USERDATA from WM_NCCREATE until WM_NCDESTROY. It follows hovering through
 * TrackMouseEvent, paints the text itself, and turns a click or Enter or Space into WM_COMMAND
 * with STN_CLICKED to the parent. TLinkLabel reads the hover flag only through the private
 * LLM_GETHOT message.
 */
#include "ui/LinkLabel.h"

#include "base/Handles.h"

#include <commctrl.h>

namespace {

// Private message in the class's own WM_USER range; it answers 1 while the mouse is over the
// label.
constexpr UINT LLM_GETHOT = WM_USER + 1;

// Font is the HFONT given by WM_SETFONT and is not owned; Underlined is an owned underlined copy
// of it, used for drawing.
struct TLinkState {
    bool Hot = false;
    bool Pressed = false;
    HFONT Font = nullptr;
    TFontHandle Underlined;
};

// Null for messages that arrive before WM_NCCREATE, such as WM_GETMINMAXINFO, and after
// WM_NCDESTROY.
TLinkState* State(HWND Wnd) {
    return reinterpret_cast<TLinkState*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
}

// Repaints only on a change, so a stream of mouse moves does not trigger repeated redraws.
void SetHot(HWND Wnd, TLinkState& S, bool Value) {
    if (S.Hot == Value)
        return;
    S.Hot = Value;
    InvalidateRect(Wnd, nullptr, TRUE);
}

void Paint(HWND Wnd, TLinkState& S) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Wnd, &ps);
    RECT r;
    GetClientRect(Wnd, &r);
    HWND parent = GetParent(Wnd);
    // Asks the parent for the background brush, as a static control does, so the label matches the
    // parent's colour; a zero answer falls back to the button-face colour.
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(Wnd)));
    FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    int length = GetWindowTextLengthW(Wnd);
    // Room for the terminator; the string is then cut to the count actually copied.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(Wnd, text.data(), length + 1)));
    {
        // The inner scope puts the old font back before EndPaint. Until an underlined copy exists,
        // the text is drawn in DEFAULT_GUI_FONT without an underline.
        TSelectObject font(dc, S.Underlined ? static_cast<HGDIOBJ>(S.Underlined.Get())
                                            : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, S.Hot ? LinkHotColor : LinkColor);
        // DT_NOPREFIX draws "&" literally instead of as a mnemonic underline.
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                  DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (GetFocus() == Wnd)
        DrawFocusRect(dc, &r);
    EndPaint(Wnd, &ps);
}

LRESULT CALLBACK LinkProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
    // State is created on the first message this code handles; earlier messages see a null state
    // and go to DefWindowProcW.
    if (Msg == WM_NCCREATE)
        SetWindowLongPtrW(Wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new TLinkState));
    TLinkState* s = State(Wnd);
    if (!s)
        return DefWindowProcW(Wnd, Msg, W, L);
    switch (Msg) {
    case WM_NCDESTROY:
        // Userdata is cleared before the delete, so any later message finds null rather than freed
        // state.
        SetWindowLongPtrW(Wnd, GWLP_USERDATA, 0);
        delete s;
        return 0;
    case WM_SETFONT: {
        // Each new font rebuilds the underlined copy from its LOGFONT; Reset deletes the previous
        // copy.
        s->Font = reinterpret_cast<HFONT>(W);
        LOGFONTW lf{};
        if (s->Font && GetObjectW(s->Font, sizeof(lf), &lf)) {
            lf.lfUnderline = TRUE;
            s->Underlined.Reset(CreateFontIndirectW(&lf));
        }
        // The low word of lParam is WM_SETFONT's redraw flag.
        if (LOWORD(L))
            InvalidateRect(Wnd, nullptr, TRUE);
        return 0;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->Font);
    case WM_SETTEXT: {
        // DefWindowProcW stores the text; the label must then repaint itself because it draws its
        // own text.
        LRESULT r = DefWindowProcW(Wnd, Msg, W, L);
        InvalidateRect(Wnd, nullptr, TRUE);
        return r;
    }
    case WM_PAINT:
        Paint(Wnd, *s);
        return 0;
    // Paint fills the whole background itself, so skipping the separate erase avoids flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)));
        return TRUE;
    case WM_MOUSEMOVE:
        // TME_LEAVE delivers only one WM_MOUSELEAVE, so tracking is requested again each time the
        // label becomes hot.
        if (!s->Hot) {
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, Wnd, 0};
            TrackMouseEvent(&track);
            SetHot(Wnd, *s, true);
        }
        return 0;
    case WM_MOUSELEAVE:
        SetHot(Wnd, *s, false);
        return 0;
    case WM_LBUTTONDOWN:
        s->Pressed = true;
        return 0;
    case WM_LBUTTONUP:
        // A click counts only when the button also went down on the label.
        if (s->Pressed) {
            s->Pressed = false;
            SendMessageW(GetParent(Wnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Wnd), STN_CLICKED),
                         reinterpret_cast<LPARAM>(Wnd));
        }
        return 0;
    // From the keyboard the link is a tab stop that Enter or Space follows.
    case WM_GETDLGCODE: {
        // L points to the message being processed and can be null. Claiming Enter stops the dialog
        // keyboard handling from taking it as the default button, so the WM_KEYDOWN below receives
        // it.
        const MSG* msg = reinterpret_cast<const MSG*>(L);
        return msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN ? DLGC_WANTMESSAGE : 0;
    }
    case WM_KEYDOWN:
        if (W == VK_RETURN || W == VK_SPACE)
            SendMessageW(GetParent(Wnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Wnd), STN_CLICKED),
                         reinterpret_cast<LPARAM>(Wnd));
        return 0;
    // Repaints to draw or remove the focus rectangle.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(Wnd, nullptr, TRUE);
        return 0;
    case LLM_GETHOT:
        return s->Hot ? 1 : 0;
    default:
        return DefWindowProcW(Wnd, Msg, W, L);
    }
}

} // namespace

const wchar_t* LinkLabelClassName() {
    return L"NorvaxaLinkLabel";
}

void RegisterLinkLabelClass() {
    // The lambda runs only on the first call; done records whether RegisterClassExW succeeded.
    static bool done = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &LinkProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND));
        wc.lpszClassName = LinkLabelClassName();
        return RegisterClassExW(&wc) != 0;
    }();
    (void)done;
}

bool TLinkLabel::Hot() const {
    // A window of another class answers 0 through DefWindowProc, so Hot is then false.
    return Send(LLM_GETHOT) != 0;
}

COLORREF TLinkLabel::TextColor() const {
    return Hot() ? LinkHotColor : LinkColor;
}

void TLinkLabel::FitToText() const {
    std::wstring text = Text();
    HDC dc = GetDC(Handle());
    SIZE size{};
    {
        // Same fallback as Paint, so the measured size matches the drawn text; an underline does
        // not change the width.
        TSelectObject font(dc, Font() ? static_cast<HGDIOBJ>(Font()) : GetStockObject(DEFAULT_GUI_FONT));
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    }
    // A DC from GetDC must go back through ReleaseDC, after the scope above has restored its old
    // font.
    ReleaseDC(Handle(), dc);
    RECT r = RectInParent();
    // Keeps the label's top-left corner in parent coordinates and changes only its size.
    Move(r.left, r.top, size.cx, size.cy);
}
