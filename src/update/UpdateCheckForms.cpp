/*
 * Builds and lays out the version check's two windows from control tables: the wait window and the
 * "update found" dialog. Each form's OnCreate adds its controls, sets the outer size from the
 * 96-dpi constants through Scale, reads the resulting client area and moves every control into
 * place, so the tables' coordinates never reach the screen. While the wait window shows, it
 * disables the thread's other visible, enabled windows and remembers them in FPointer; HideWait
 * re-enables that same list. TProgressWindow ties this to one object's lifetime, and the dialog
 * reports a click on its button through a callback.
 */
#include "update/UpdateCheckForms.h"

#include "res/resource.h"
#include "ui/MessageLoop.h"

namespace UpdateCheck {

namespace {

using enum TControlKind;

// Window sizes and the inner border, at 96 dpi.
constexpr int WaitWidth = 200;
constexpr int WaitHeight = 60;
constexpr int DialogWidth = 300;
constexpr int DialogHeight = 190;
constexpr int BorderWidth = 10;
constexpr int IconSize = 32;

// The positions and sizes in these tables are overwritten by Move in OnCreate once the scaled
// client area is known.
const TControlSpec WaitControls[] = {
    {ckLabel, TOnlineVersionCheckWaitForm::IconId, 0, 0, IconSize, IconSize, L"", SS_ICON | SS_CENTERIMAGE},
    {ckLabel, TOnlineVersionCheckWaitForm::InfoId, 0, 0, 10, 10, L"",
     SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX},
};

const TControlSpec DialogControls[] = {
    {ckButton, TUpdateFoundForm::DownloadButtonId, 0, 0, 10, 25, L"", 0, 0, mrOk},
    {ckLabel, TUpdateFoundForm::IconId, 0, 0, IconSize, IconSize, L"", SS_ICON | SS_CENTERIMAGE},
    {ckLabel, TUpdateFoundForm::InfoId, 0, 0, 10, 10, L"", SS_NOPREFIX},
    {ckGroupBox, TUpdateFoundForm::GroupId, 0, 0, 10, 10},
};

// Sets the window's outer size, then centres it as its form position says.
void SetOuterSize(HWND Wnd, int Width, int Height) {
    // SWP_NOMOVE, SWP_NOZORDER and SWP_NOACTIVATE leave position, stacking order and focus
    // untouched, so only the size changes.
    SetWindowPos(Wnd, nullptr, 0, 0, Width, Height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetIcon(HWND Static, HICON Icon) {
    // The form keeps the icon handle in its FIcon member for as long as the form exists, so the
    // static never shows a destroyed icon.
    SendMessageW(Static, STM_SETICON, reinterpret_cast<WPARAM>(Icon), 0);
}

// Callback for EnumThreadWindows; returning TRUE keeps the enumeration going over every top-level
// window of the thread. Only windows that are visible and enabled are collected, so HideWait never
// enables a window that was already disabled or hidden.
BOOL CALLBACK CollectEnabled(HWND Wnd, LPARAM List) {
    if (IsWindowVisible(Wnd) && IsWindowEnabled(Wnd))
        reinterpret_cast<std::vector<HWND>*>(List)->push_back(Wnd);
    return TRUE;
}

} // namespace

TIconHandle LoadApplicationIcon(int Size) {
    TIconHandle icon(static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAINICON), IMAGE_ICON, Size, Size, 0)));
    // LoadIconW returns a shared system icon; CopyIcon makes a handle of its own that TIconHandle
    // may destroy just like the loaded one.
    if (!icon)
        icon.Reset(CopyIcon(LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION))));
    return icon;
}

void TOnlineVersionCheckWaitForm::Create(HWND AOwner) {
    TFormSpec desc{L"TOnlineVersionCheckWaitForm", L""};
    desc.Style = WS_POPUP | WS_DLGFRAME;
    desc.ExStyle = 0;
    desc.ClientWidth = WaitWidth - 6;
    desc.ClientHeight = WaitHeight - 6;
    desc.Position = TFormPosition::fpOwnerCenter;
    CreateForm(desc, AOwner);
    CenterOn(AOwner);
}

void TOnlineVersionCheckWaitForm::OnCreate() {
    AddControls(WaitControls);
    // The outer size is set first and the client rectangle is read after it, so the layout below
    // uses the client area the window really has at its DPI.
    SetOuterSize(Handle(), Scale(WaitWidth), Scale(WaitHeight));
    RECT client = Window().ClientRect();
    int border = Scale(BorderWidth), icon = Scale(IconSize);
    // The icon and the text both span the client height minus a border at the top and the bottom.
    int innerTop = border, innerHeight = client.bottom - 2 * border;
    FIcon = LoadApplicationIcon(icon);
    TWindow picture = Item(IconId);
    SetIcon(picture.Handle(), FIcon.Get());
    picture.Move(border, innerTop, icon, innerHeight);
    // The text starts right of the icon and fills the rest. For example, with a client width of
    // 190, border 10 and icon 32, it sits at x 42 and is 190 - 20 - 32 = 138 wide.
    Item(InfoId).Move(border + icon, innerTop, client.right - 2 * border - icon, innerHeight);
    // The wait window cannot be closed by the user.
    DeleteMenu(GetSystemMenu(Handle(), FALSE), SC_CLOSE, MF_BYCOMMAND);
}

void TOnlineVersionCheckWaitForm::ShowWait() {
    // Cleared so a repeated ShowWait does not keep the handles of an earlier one.
    FPointer.clear();
    // Collected while the wait window is still hidden, so CollectEnabled skips it and the wait
    // window itself stays enabled.
    EnumThreadWindows(GetCurrentThreadId(), &CollectEnabled, reinterpret_cast<LPARAM>(&FPointer));
    for (HWND wnd : FPointer)
        EnableWindow(wnd, FALSE);
    // SW_SHOWNOACTIVATE leaves the keyboard focus where it was.
    ShowWindow(Handle(), SW_SHOWNOACTIVATE);
}

void TOnlineVersionCheckWaitForm::HideWait() {
    for (HWND wnd : FPointer)
        if (IsWindow(wnd))
            EnableWindow(wnd, TRUE);
    FPointer.clear();
    // mrCancel is recorded only when no result was set, so an earlier result is kept.
    if (ModalResult() == mrNone)
        SetModalResult(mrCancel);
    ShowWindow(Handle(), SW_HIDE);
}

TProgressWindow::TProgressWindow(HWND AOwner) : FWaitForm(std::make_unique<TOnlineVersionCheckWaitForm>()) {
    // Always created; it is shown only in the case below.
    FWaitForm->Create(AOwner);
    // Over a hidden owner (the main window in the tray) the wait window never shows.
    if (AOwner && IsWindowVisible(AOwner)) {
        FWaitForm->ShowWait();
        // Handles the pending messages once, so the wait window is painted before the constructor
        // returns.
        ProcessMessages();
    }
}

TProgressWindow::~TProgressWindow() {
    // HideWait runs only for a window that was shown; one created over a hidden owner never was,
    // and its list is empty.
    if (FWaitForm->Visible())
        FWaitForm->HideWait();
}

void TProgressWindow::SetLabelText(const std::wstring& S) {
    FWaitForm->FInfo().SetText(S);
    ProcessMessages();
}

TUpdateFoundForm::TUpdateFoundForm(std::wstring Caption, std::wstring Info, std::wstring ButtonCaption,
                                   std::function<void()> OnDownload)
    : FCaption(std::move(Caption)), FInfoText(std::move(Info)), FButtonCaption(std::move(ButtonCaption)),
      FOnDownload(std::move(OnDownload)) {}

void TUpdateFoundForm::Create(HWND AOwner) {
    TFormSpec desc{L"TUpdateFoundForm", FCaption};
    // The group box paints only its frame: the form paints beneath it.
    desc.Style = WS_CAPTION | WS_SYSMENU;
    desc.ClientWidth = DialogWidth - 6;
    desc.ClientHeight = DialogHeight - 28;
    desc.Position = TFormPosition::fpOwnerCenter;
    CreateForm(desc, AOwner);
    CenterOn(AOwner);
}

int TUpdateFoundForm::Execute(HWND AOwner) {
    Create(AOwner);
    // Returns the result ShowModal gives.
    return ShowModal();
}

void TUpdateFoundForm::OnCreate() {
    AddControls(DialogControls);
    SetOuterSize(Handle(), Scale(DialogWidth), Scale(DialogHeight));
    RECT client = Window().ClientRect();
    int border = Scale(BorderWidth);
    // The group box fills the client area, less one border on every side.
    RECT group{border, border, client.right - border, client.bottom - border};
    Item(GroupId).Move(group.left, group.top, group.right - group.left, group.bottom - group.top);

    // The group box's inner area: a line of caption space at the top, its frame at the sides.
    RECT inner{group.left + 2, group.top + Scale(14), group.right - 2, group.bottom - 2};
    int icon = Scale(IconSize);
    FIcon = LoadApplicationIcon(icon);
    TWindow picture = Item(IconId);
    SetIcon(picture.Handle(), FIcon.Get());
    // The icon sits 10 units in from the group box's inner edge; the text starts 15 units past the
    // icon.
    int iconLeft = inner.left + Scale(10);
    picture.Move(iconLeft, inner.top, icon, icon);

    // The message wraps and is as high as its text.
    FBoldFont = CreateUiFont(Dpi(), 8, true);
    TLabel info = Item<TLabel>(InfoId);
    info.SetFont(FBoldFont.Get());
    info.SetText(FInfoText);
    int infoLeft = iconLeft + icon + Scale(15);
    // The width is fixed and the height starts at 0. DT_CALCRECT with DT_WORDBREAK makes DrawTextW
    // wrap the text to that width and write the needed height into bottom, without drawing
    // anything.
    RECT text{0, 0, inner.right - infoLeft, 0};
    {
        // The bold font is selected into the label's DC so that the height is measured in the font
        // the label shows. The block ends before Move, which deselects the font and releases the
        // DC first.
        TWindowDC dc(info.Handle());
        TSelectObject font(dc.Get(), FBoldFont.Get());
        DrawTextW(dc.Get(), FInfoText.c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    }
    info.Move(infoLeft, inner.top, inner.right - infoLeft, text.bottom);

    TButton button = Item<TButton>(DownloadButtonId);
    button.SetText(FButtonCaption);
    // The button is 30 units in from the group box's left edge, 100 units below its top and 25
    // high; its width is the inner width less 60, so it is nearly centred.
    button.Move(group.left + Scale(30), group.top + Scale(100), inner.right - inner.left - Scale(60),
                Scale(25));
    // The group box is last in the window order, so it does not hide what lies on it.
    SetWindowPos(Item(GroupId).Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool TUpdateFoundForm::OnCommand(const TCommandArgs& Args) {
    // Anything other than a click on the download button returns false, so it is not treated as
    // handled here.
    if (Args.Id != DownloadButtonId || Args.Code != BN_CLICKED)
        return false;
    // The callback may be empty; then the click is still reported as handled.
    if (FOnDownload)
        FOnDownload();
    return true;
}

} // namespace UpdateCheck
