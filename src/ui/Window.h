// Non-owning view of any window: one-line passthroughs under the Win32
// names. A view never destroys its window; copying one is copying an HWND.
#pragma once

#include <windows.h>
#include <string>

class TWindow {
public:
    TWindow(HWND Handle = nullptr) noexcept : FHandle(Handle) {}
    HWND Handle() const noexcept { return FHandle; }
    explicit operator bool() const noexcept { return FHandle != nullptr; }

    LRESULT Send(UINT Msg, WPARAM W = 0, LPARAM L = 0) const { return SendMessageW(FHandle, Msg, W, L); }
    bool Post(UINT Msg, WPARAM W = 0, LPARAM L = 0) const { return PostMessageW(FHandle, Msg, W, L) != 0; }

    std::wstring Text() const;
    void SetText(const std::wstring& Text) const { SetWindowTextW(FHandle, Text.c_str()); }
    bool Enabled() const { return IsWindowEnabled(FHandle) != 0; }
    void SetEnabled(bool Value) const { EnableWindow(FHandle, Value ? TRUE : FALSE); }
    bool Visible() const { return FHandle && IsWindowVisible(FHandle); }
    void SetVisible(bool Value) const { ShowWindow(FHandle, Value ? SW_SHOW : SW_HIDE); }
    void SetFocus() const { ::SetFocus(FHandle); }
    bool Focused() const { return GetFocus() == FHandle; }
    int Id() const { return GetDlgCtrlID(FHandle); }
    HWND Item(int Id) const { return GetDlgItem(FHandle, Id); }
    HWND Parent() const { return GetParent(FHandle); }
    HWND Owner() const { return GetWindow(FHandle, GW_OWNER); }

    // Position in the parent's client coordinates (the screen's for a top-level window).
    void Move(int X, int Y, int Width, int Height, bool Repaint = true) const {
        MoveWindow(FHandle, X, Y, Width, Height, Repaint ? TRUE : FALSE);
    }
    RECT ClientRect() const;
    RECT WindowRect() const;
    // The window's rectangle in its parent's client coordinates.
    RECT RectInParent() const;

    HFONT Font() const { return reinterpret_cast<HFONT>(Send(WM_GETFONT)); }
    void SetFont(HFONT Font, bool Redraw = true) const {
        Send(WM_SETFONT, reinterpret_cast<WPARAM>(Font), Redraw ? TRUE : FALSE);
    }
    LONG_PTR Style() const { return GetWindowLongPtrW(FHandle, GWL_STYLE); }
    void SetStyle(LONG_PTR Value) const { SetWindowLongPtrW(FHandle, GWL_STYLE, Value); }
    LONG_PTR ExStyle() const { return GetWindowLongPtrW(FHandle, GWL_EXSTYLE); }

    void Invalidate(bool Erase = true) const { InvalidateRect(FHandle, nullptr, Erase ? TRUE : FALSE); }
    void Update() const { UpdateWindow(FHandle); }
    // Suspends and resumes painting, for rebuilding contents without flicker.
    void SetRedraw(bool Value) const { Send(WM_SETREDRAW, Value ? TRUE : FALSE); }

private:
    HWND FHandle;
};
