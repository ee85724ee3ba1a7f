// Base of the program's top-level windows: registers its class once, keeps
// `this` with the window and routes every message through one virtual
// handler. No exception ever escapes into Windows: each is shown through the
// default error report.
#pragma once

#include <windows.h>
#include <string>

class TForm {
public:
    TForm() = default;
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    HWND Handle() const { return FHandle; }
    bool Visible() const { return FHandle && IsWindowVisible(FHandle); }

    // Pixels at 96 dpi turned into this screen's pixels.
    static int Scale(int Pixels);

protected:
    // Registers the class (first time) and creates the window, not shown.
    void CreateHandle(const wchar_t* ClassName, const std::wstring& Caption, DWORD Style, DWORD ExStyle,
                      int Width, int Height, HICON Icon);
    // Every message; call DefaultHandler for what is not handled.
    virtual LRESULT WndProc(UINT Msg, WPARAM WParam, LPARAM LParam);
    LRESULT DefaultHandler(UINT Msg, WPARAM WParam, LPARAM LParam);
    // Called after WM_NCDESTROY; the handle is gone.
    virtual void HandleDestroyed() {}

private:
    static LRESULT CALLBACK StaticWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    HWND FHandle = nullptr;
};
