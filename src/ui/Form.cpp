/*
 * Runs a window class's messages through a TForm object. StaticWndProc links the window to the
 * object on WM_NCCREATE through the create parameter, keeps the pointer in the window's user data
 * and in a property, and forwards each later message to WndProc, which dispatches to the virtual
 * hooks and reports any exception. CreateForm must come first: it registers the class once per
 * name, creates the window at a size scaled from 96 dpi, places it, then calls OnCreate and
 * applies the timers. ShowModal runs its own message loop until a button result, a close or the
 * end of the program sets FModalResult, and PreTranslateMessage gives Enter and Escape the form's
 * own meaning.
 */
#include "ui/Form.h"

#include "ui/Actions.h"
#include "ui/Direction.h"
#include "ui/Dpi.h"
#include "ui/ErrorReport.h"
#include "ui/MessageLoop.h"
#include "ui/Timer.h"
#include "ui/TrayIcon.h"

#include <algorithm>
#include <stdexcept>

namespace {

const wchar_t* const FormProperty = L"NorvaxaForm";

} // namespace

TForm::~TForm() {
    // Timers that outlive the form must stop referring to it.
    for (TTimer* timer : FTimers)
        timer->FOwner = nullptr;
    if (FHandle) {
        // The link is cut before DestroyWindow, so the messages of this destruction reach only
        // DefWindowProc. Neither OnDestroy nor HandleDestroyed runs on this path.
        RemovePropW(FHandle, FormProperty);
        SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
    }
}

TForm* TForm::FromHandle(HWND Wnd) {
    // A window not linked to a form has no such property, which gives null.
    return Wnd ? static_cast<TForm*>(GetPropW(Wnd, FormProperty)) : nullptr;
}

void TForm::CreateForm(const TFormSpec& Desc, HWND Owner) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    // A class already registered under this name is reused as it stands, including the icon the
    // first form gave it.
    if (!GetClassInfoExW(instance, Desc.ClassName, &wc)) {
        wc = {};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &TForm::StaticWndProc;
        wc.hInstance = instance;
        wc.hIcon = Desc.Icon;
        wc.hIconSm = Desc.Icon;
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = Desc.ClassName;
        if (!RegisterClassExW(&wc))
            throw std::runtime_error("Cannot register a window class");
    }
    FDpi = ScreenDpi();
    FFont = CreateUiFont(FDpi);
    // Sizes are client sizes: the frame comes on top.
    RECT r{0, 0, Scale(Desc.ClientWidth), Scale(Desc.ClientHeight)};
    AdjustWindowRectEx(&r, Desc.Style, Desc.Menu != nullptr, Desc.ExStyle);
    // Owned forms are not mirrored by the process's default on their own.
    DWORD exStyle = Desc.ExStyle | (ProcessRightToLeft() ? WS_EX_LAYOUTRTL : 0);
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
    if (Desc.Position == TFormPosition::fpDefault && (Desc.Style & WS_POPUP))
        x = y = 0; // pop-ups take no default position
    // this travels as the create parameter, and StaticWndProc sets FHandle from it during
    // creation, before this call returns.
    HWND wnd = CreateWindowExW(exStyle, Desc.ClassName, Desc.Caption.c_str(), Desc.Style, x, y,
                               r.right - r.left, r.bottom - r.top, Owner, Desc.Menu, instance, this);
    if (!wnd)
        throw std::runtime_error("Cannot create a window");
    if (Desc.Position == TFormPosition::fpOwnerCenter)
        CenterOn(Owner);
    else if (Desc.Position == TFormPosition::fpScreenCenter)
        CenterOn(nullptr);
    OnCreate();
    // Timers are applied only once the window exists and OnCreate has run.
    for (TTimer* timer : FTimers)
        timer->Apply();
}

void TForm::CenterOn(HWND Owner) {
    RECT area{};
    if (Owner && IsWindowVisible(Owner) && !IsIconic(Owner))
        GetWindowRect(Owner, &area);
    else
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT self = Window().WindowRect();
    int w = self.right - self.left, h = self.bottom - self.top;
    // Example: a form 600 wide in a work area spanning 0..1920 gets x = 660. A form wider than the
    // area starts before the area's left edge.
    int x = area.left + (area.right - area.left - w) / 2;
    int y = area.top + (area.bottom - area.top - h) / 2;
    SetWindowPos(FHandle, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::AddControls(std::span<const TControlSpec> Descs, int OffsetX, int OffsetY) {
    for (const TControlSpec& desc : Descs) {
        CreateControl(FHandle, desc, OffsetX, OffsetY, FDpi, FFont.Get());
        if (desc.ModalResult != mrNone)
            FButtonResults.emplace_back(desc.Id, desc.ModalResult);
        // A later spec with the same role replaces an earlier one.
        if (desc.Role == TButtonRole::brDefault)
            FDefaultButton = desc.Id;
        else if (desc.Role == TButtonRole::brCancel)
            FCancelButton = desc.Id;
    }
}

int TForm::ButtonResult(int Id) const {
    auto it =
        std::find_if(FButtonResults.begin(), FButtonResults.end(), [Id](auto& p) { return p.first == Id; });
    // The first pairing recorded for an id wins, and ids without one give mrNone.
    return it == FButtonResults.end() ? mrNone : it->second;
}

int TForm::ShowModal() {
    HWND owner = GetWindow(FHandle, GW_OWNER);
    // Only an owner that was enabled is disabled here, so one that was already disabled stays
    // disabled afterwards.
    bool enableOwner = owner && IsWindowEnabled(owner);
    if (enableOwner)
        EnableWindow(owner, FALSE);
    FModalResult = mrNone;
    FModal = true;
    ShowWindow(FHandle, SW_SHOW);
    FocusFirstControl();
    // The loop also ends when the window is destroyed meanwhile. The result is then whatever was
    // set, or mrNone if nothing was.
    while (FModalResult == mrNone && IsWindow(FHandle)) {
        if (!HandleMessage()) {
            FModalResult = mrCancel; // the program is ending
            break;
        }
    }
    FModal = false;
    // The owner first, so that activation returns to it when the form hides.
    if (enableOwner)
        EnableWindow(owner, TRUE);
    // The form is hidden, not destroyed, so the caller can still read its controls.
    if (IsWindow(FHandle))
        ShowWindow(FHandle, SW_HIDE);
    return FModalResult;
}

void TForm::FocusFirstControl() {
    // Looks only at direct children, in window order. With no candidate the form itself gets the
    // focus.
    for (HWND child = GetWindow(FHandle, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) {
            SetFocus(child);
            return;
        }
    }
    SetFocus(FHandle);
}

// What the dialog manager asks of a dialog when Tab or a label's mnemonic moves the focus.
void TForm::FocusNextControl(WPARAM WParam, LPARAM LParam) {
    HWND target =
        LParam ? reinterpret_cast<HWND>(WParam) : GetNextDlgTabItem(FHandle, GetFocus(), WParam != 0);
    if (target)
        SetFocus(target);
}

bool TForm::PressEnter() {
    HWND focus = GetFocus();
    TButton focused(focus);
    // A focused push button is clicked even when it is not the default, but only if it is the
    // form's own child.
    if (focus && GetParent(focus) == FHandle && focused.IsPushButton()) {
        ClickButton(focused.Id());
        return true;
    }
    if (FDefaultButton) {
        TButton def = Item<TButton>(FDefaultButton);
        if (def.Enabled() && def.Visible()) {
            ClickButton(FDefaultButton);
            return true;
        }
    }
    return false;
}

bool TForm::PressEscape() {
    if (FCancelButton) {
        TButton cancel = Item<TButton>(FCancelButton);
        if (cancel.Enabled() && cancel.Visible()) {
            ClickButton(FCancelButton);
            return true;
        }
    }
    return false;
}

bool TForm::PreTranslateMessage(MSG& Msg) {
    if (Msg.message == WM_KEYDOWN && (Msg.wParam == VK_RETURN || Msg.wParam == VK_ESCAPE)) {
        // The focused control is asked first, and one that reports DLGC_WANTALLKEYS or
        // DLGC_WANTMESSAGE gets the key itself.
        LRESULT code = SendMessageW(Msg.hwnd, WM_GETDLGCODE, Msg.wParam, reinterpret_cast<LPARAM>(&Msg));
        if (!(code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))) {
            // Our own rules, the same on every system: the focused push
            // button, else the default button; Esc only with a cancel button.
            if (Msg.wParam == VK_RETURN)
                PressEnter();
            else
                PressEscape();
            // The key is consumed even when no button answered, so it never reaches the control.
            return true;
        }
    }
    // Everything else goes to the dialog manager, which handles Tab, arrows and mnemonics.
    return IsDialogMessageW(FHandle, &Msg) != 0;
}

void TForm::HandleCommand(const TCommandArgs& Args) {
    // Menu and accelerator commands carry no control, while a control's notification carries a
    // handle whose id matches. A tool bar button's click carries the bar's handle, so it counts as
    // a command unless the bar's own id equals the button's.
    bool fromControl = Args.Control && GetDlgCtrlID(Args.Control) == Args.Id;
    if (fromControl && Args.Code == BN_CLICKED) {
        int result = ButtonResult(Args.Id);
        // The result is set before OnCommand, so the handler can see it or override it.
        if (result != mrNone)
            FModalResult = result;
    }
    if (OnCommand(Args))
        return;
    // Control notifications never execute actions. An unhandled command with no matching action
    // does nothing.
    if (FActions && !fromControl)
        FActions->Execute(Args.Id);
}

LRESULT TForm::HandleNotify(const NMHDR& Header) {
    if (Header.code == TTN_GETDISPINFOW && FActions) {
        // For a tool tip, idFrom is the command id. The text points into the action's Hint, and
        // stays valid while the action and its hint are unchanged.
        auto& info = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(Header));
        if (const TAction* action = FActions->Find(static_cast<int>(Header.idFrom))) {
            info.lpszText = const_cast<wchar_t*>(action->Hint.c_str());
            return 0;
        }
    }
    return OnNotify(Header);
}

bool TForm::HandleActivate(bool Active) {
    // Focus returns to the control that had it, as in a dialog.
    if (!Active) {
        HWND focus = GetFocus();
        if (focus && IsChild(FHandle, focus))
            FLastFocus = focus;
        // On deactivation the focus is only remembered, and DefWindowProc still runs.
        return false;
    }
    // Returning true keeps DefWindowProc, which would focus the form itself, from running.
    if (FLastFocus && IsWindow(FLastFocus) && IsChild(FHandle, FLastFocus)) {
        SetFocus(FLastFocus);
        return true;
    }
    if (GetWindow(FHandle, GW_CHILD)) {
        FocusFirstControl();
        return true;
    }
    return false;
}

LRESULT TForm::DefaultHandler(UINT Msg, WPARAM WParam, LPARAM LParam) {
    return DefWindowProcW(FHandle, Msg, WParam, LParam);
}

LRESULT TForm::WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
    switch (Msg) {
    case WM_COMMAND:
        HandleCommand(CrackCommand(WParam, LParam));
        return 0;
    case WM_NOTIFY:
        return HandleNotify(CrackNotify(LParam));
    case WM_SIZE:
        OnSize(CrackSize(WParam, LParam));
        return 0;
    case WM_TIMER: {
        // Timers registered on the form claim their own ids first, and any other id reaches
        // OnTimer.
        for (TTimer* timer : FTimers)
            if (timer->Id() == WParam) {
                timer->Fire();
                return 0;
            }
        OnTimer(WParam);
        return 0;
    }
    case WM_CONTEXTMENU:
        OnContextMenu(CrackContextMenu(WParam, LParam));
        return 0;
    case WM_COPYDATA:
        // A WM_COPYDATA without data is refused.
        return LParam ? OnCopyData(CrackCopyData(WParam, LParam)) : FALSE;
    case WM_TRAYICON:
        OnTrayIcon(CrackTray(WParam, LParam));
        return 0;
    case WM_PAINT: {
        // Ends the paint whatever the handler does, so a failing paint does not come back at once.
        TPaintDC paint(FHandle);
        OnPaint(paint.Get(), paint.PaintStruct().rcPaint);
        return 0;
    }
    case WM_CLOSE:
        // An OnClose that returns false keeps the form open. A modal form only gets its result, so
        // ShowModal ends and hides it instead of it being destroyed.
        if (OnClose()) {
            if (FModal)
                FModalResult = mrCancel;
            else
                DestroyWindow(FHandle);
        }
        return 0;
    case WM_ACTIVATE:
        if (HandleActivate(LOWORD(WParam) != WA_INACTIVE))
            return 0;
        break;
    case WM_NEXTDLGCTL:
        FocusNextControl(WParam, LParam);
        return 0;
    case DM_GETDEFID:
        // The dialog manager asks for the default button here: the id goes in the low word and
        // DC_HASDEFID in the high word.
        return FDefaultButton ? MAKELRESULT(FDefaultButton, DC_HASDEFID) : 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (OnKeyDown(CrackKey(WParam, LParam)))
            return 0;
        break;
    case WM_SHOWWINDOW:
        // After the hook, the message still goes on to DefWindowProc.
        OnShow(WParam != FALSE);
        break;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    default:
        // The taskbar's message number is registered at run time, so it cannot be a case label.
        if (Msg == TTrayIcon::TaskbarCreatedMessage()) {
            OnTaskbarCreated();
            return 0;
        }
        if (LRESULT result = 0; OnMessage(Msg, WParam, LParam, result))
            return result;
        break;
    }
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
            SetPropW(Wnd, FormProperty, self);
        }
    } else {
        // Messages that arrive before WM_NCCREATE find no pointer and go to DefWindowProc.
        self = reinterpret_cast<TForm*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
    }
    if (!self)
        return DefWindowProcW(Wnd, Msg, WParam, LParam);
    LRESULT result = 0;
    try {
        result = self->WndProc(Msg, WParam, LParam);
    } catch (...) {
        // A paint that failed must not be asked for again and again.
        if (Msg == WM_PAINT)
            ValidateRect(Wnd, nullptr);
        // A message whose handler threw returns 0.
        ReportCurrentException(Wnd);
    }
    if (Msg == WM_NCDESTROY) {
        // The form is unlinked after WndProc, so the last message still reaches the hooks.
        // HandleDestroyed then sees FHandle already null.
        RemovePropW(Wnd, FormProperty);
        SetWindowLongPtrW(Wnd, GWLP_USERDATA, 0);
        self->FHandle = nullptr;
        self->HandleDestroyed();
    }
    return result;
}
