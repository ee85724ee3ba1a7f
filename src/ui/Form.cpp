#include "ui/Form.h"

#include "base/Exception.h"
#include "base/Handles.h"
#include "base/Text.h"
#include "ui/Prompt.h"

TForm::~TForm() {
    if (FHandle) {
        SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
    }
}

int TForm::Scale(int Pixels) {
    static int dpi = [] {
        TWindowDC screen(nullptr);
        int value = screen ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
        return value > 0 ? value : 96;
    }();
    return MulDiv(Pixels, dpi, 96);
}

void TForm::CreateHandle(const wchar_t* ClassName, const std::wstring& Caption, DWORD Style, DWORD ExStyle,
                         int Width, int Height, HICON Icon) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    if (!GetClassInfoExW(instance, ClassName, &wc)) {
        wc = {};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &TForm::StaticWndProc;
        wc.hInstance = instance;
        wc.hIcon = Icon;
        wc.hIconSm = Icon;
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = ClassName;
        if (!RegisterClassExW(&wc))
            throw Exception(L"Cannot register the window class");
    }
    HWND wnd = CreateWindowExW(ExStyle, ClassName, Caption.c_str(), Style, CW_USEDEFAULT, CW_USEDEFAULT,
                               Width, Height, nullptr, nullptr, instance, this);
    if (!wnd)
        throw Exception(L"Cannot create the window");
}

LRESULT TForm::DefaultHandler(UINT Msg, WPARAM WParam, LPARAM LParam) {
    return DefWindowProcW(FHandle, Msg, WParam, LParam);
}

LRESULT TForm::WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
    return DefaultHandler(Msg, WParam, LParam);
}

LRESULT CALLBACK TForm::StaticWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    TForm* self = nullptr;
    if (Msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(LParam);
        self = static_cast<TForm*>(cs->lpCreateParams);
        if (self) {
            self->FHandle = Wnd;
            SetWindowLongPtrW(Wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
    } else {
        self = reinterpret_cast<TForm*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
    }
    if (!self)
        return DefWindowProcW(Wnd, Msg, WParam, LParam);
    LRESULT result = 0;
    try {
        result = self->WndProc(Msg, WParam, LParam);
    } catch (const Exception& e) {
        ShowErrorReport(Wnd, e.Message());
    } catch (const std::exception& e) {
        ShowErrorReport(Wnd, Utf8ToWide(e.what()));
    } catch (...) {
        ShowErrorReport(Wnd, L"Unexpected error");
    }
    if (Msg == WM_NCDESTROY) {
        SetWindowLongPtrW(Wnd, GWLP_USERDATA, 0);
        self->FHandle = nullptr;
        self->HandleDestroyed();
    }
    return result;
}
