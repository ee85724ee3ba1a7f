// Base of every top-level window of the program: the main window, the
// dialogs and the busy window. One window procedure serves them all: it
// keeps `this` with the window, unpacks each message once into a typed
// handler, and catches every exception (shown once through the default
// error report). A form built in code creates its controls from tables at
// 96-dpi pixels, scaled to the screen's dpi.
#pragma once

#include <windows.h>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ui/Controls.h"
#include "base/Handles.h"
#include "ui/Layout.h"
#include "ui/Messages.h"
#include "ui/Window.h"

class TActionList;
class TTimer;

// Modal results, as the buttons' ids of a message box.
constexpr int mrNone = 0;
constexpr int mrOk = IDOK;
constexpr int mrCancel = IDCANCEL;

enum class TFormPosition {
    fpDefault,      // where Windows puts a new window
    fpScreenCenter, // centred on the primary monitor's work area
    fpOwnerCenter,  // centred on the owner; on the screen when there is no visible owner
};

struct TFormSpec {
    const wchar_t* ClassName;
    std::wstring Caption;
    DWORD Style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    DWORD ExStyle = WS_EX_DLGMODALFRAME;
    int ClientWidth = 0; // client size at 96 dpi
    int ClientHeight = 0;
    TFormPosition Position = TFormPosition::fpOwnerCenter;
    HMENU Menu = nullptr; // becomes the window's, destroyed with it
    HICON Icon = nullptr;
};

class TForm {
public:
    TForm() = default;
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    HWND Handle() const { return FHandle; }
    TWindow Window() const { return FHandle; }
    bool Visible() const { return FHandle && IsWindowVisible(FHandle); }
    // The form of a window of this program, nullptr for any other window.
    static TForm* FromHandle(HWND Wnd);

    // The dpi this form was created for, and 96-dpi pixels scaled to it.
    int Dpi() const { return FDpi; }
    int Scale(int Pixels) const { return MulDiv(Pixels, FDpi, 96); }
    HFONT Font() const { return FFont.Get(); }

    // Modal showing: disables the owner, runs the message loop until the
    // modal result is set (by a button, Esc, closing, or the code), then
    // hides the form and enables the owner again. Returns the result.
    int ShowModal();
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value) { FModalResult = Value; }
    bool IsModal() const { return FModal; }

    // Closes as the window's close button does.
    void Close() { SendMessageW(FHandle, WM_CLOSE, 0, 0); }

    template <typename TView = TWindow> TView Item(int Id) const { return TView(GetDlgItem(FHandle, Id)); }
    // Presses a push button as the user does: its modal result first, then the click handler.
    void ClickButton(int Id) { Item<TButton>(Id).Click(); }

    // Commands of menus, accelerators and tool bar buttons not handled by
    // OnCommand go to this list's actions; the tool bar's hints come from it.
    void SetActionList(TActionList* Actions) { FActions = Actions; }

    // Creates the controls of a table at an offset (96-dpi pixels), in
    // table order; embedded frames add their sub-tables this way.
    void AddControls(std::span<const TControlSpec> Descs, int OffsetX = 0, int OffsetY = 0);

    // Keyboard handling of the message loop for this form: Enter and Esc,
    // then Tab, arrows and mnemonics. True when the message was used.
    bool PreTranslateMessage(MSG& Msg);

protected:
    // Creates the window (not shown) and sets the form's dpi and font.
    void CreateForm(const TFormSpec& Desc, HWND Owner);
    void CenterOn(HWND Owner);

    // Typed handlers; the defaults do what Windows does.
    virtual void OnCreate() {} // after the window exists, before it is shown
    // True when handled; otherwise the command goes to the action list.
    virtual bool OnCommand(const TCommandArgs&) { return false; }
    virtual LRESULT OnNotify(const NMHDR&) { return 0; }
    virtual void OnSize(const TSizeArgs&) {}
    virtual void OnTimer(UINT_PTR) {}
    virtual void OnContextMenu(const TContextMenuArgs&) {}
    // The answer to the sender.
    virtual LRESULT OnCopyData(const TCopyDataArgs&) { return FALSE; }
    virtual void OnTrayIcon(const TTrayArgs&) {}
    virtual void OnTaskbarCreated() {}
    virtual void OnPaint(HDC, const RECT&) {}
    // True to let the window close (a modal form then ends with mrCancel).
    virtual bool OnClose() { return true; }
    // True when the key was used (Windows does not see it then).
    virtual bool OnKeyDown(const TKeyArgs&) { return false; }
    virtual void OnShow(bool) {}
    virtual void OnDestroy() {}
    // Any other message; true when handled, with its result in Result.
    virtual bool OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

    // Every message; the default unpacks and calls the handlers above.
    virtual LRESULT WndProc(UINT Msg, WPARAM WParam, LPARAM LParam);
    LRESULT DefaultHandler(UINT Msg, WPARAM WParam, LPARAM LParam);
    // Called after WM_NCDESTROY; the handle is gone.
    virtual void HandleDestroyed() {}

private:
    friend class TTimer;
    static LRESULT CALLBACK StaticWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    void HandleCommand(const TCommandArgs& Args);
    LRESULT HandleNotify(const NMHDR& Header);
    bool HandleActivate(bool Active);
    void FocusFirstControl();
    void FocusNextControl(WPARAM WParam, LPARAM LParam);
    bool PressEnter();
    bool PressEscape();
    int ButtonResult(int Id) const;

    HWND FHandle = nullptr;
    int FDpi = 96;
    TFontHandle FFont;
    int FModalResult = mrNone;
    bool FModal = false;
    int FDefaultButton = 0;
    int FCancelButton = 0;
    std::vector<std::pair<int, int>> FButtonResults; // control id, modal result
    HWND FLastFocus = nullptr;
    TActionList* FActions = nullptr;
    std::vector<TTimer*> FTimers;
};
