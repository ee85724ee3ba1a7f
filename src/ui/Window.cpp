/*
 * Out-of-line reads of a window's text and rectangles.
 */
#include "ui/Window.h"

std::wstring TWindow::Text() const {
    int length = GetWindowTextLengthW(FHandle);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    int got = GetWindowTextW(FHandle, text.data(), length + 1);
    // The text may change between the two calls; sizing to what was copied keeps the length exact,
    // and a failed read gives an empty string.
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

RECT TWindow::ClientRect() const {
    RECT r{};
    GetClientRect(FHandle, &r);
    return r;
}

RECT TWindow::WindowRect() const {
    RECT r{};
    GetWindowRect(FHandle, &r);
    return r;
}

RECT TWindow::RectInParent() const {
    RECT r = WindowRect();
    HWND parent = GetParent(FHandle);
    // A top-level window's rectangle stays in screen coordinates.
    if (parent && (Style() & WS_CHILD))
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}
