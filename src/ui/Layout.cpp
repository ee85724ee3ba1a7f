/*
 * Turns one row of a control table into a child window. KindInfo maps the row's kind to a window
 * class and the styles that kind always has. CreateControl adds the row's own styles, scales
 * position and size from 96 dpi, creates the window and hands it the form's font. CreateUiFont
 * builds the Tahoma interface font for a given dpi.
 */
#include "ui/Layout.h"

#include "ui/Direction.h"
#include "ui/Dpi.h"
#include "ui/LinkLabel.h"

#include <commctrl.h>
#include <stdexcept>

namespace {

// The window class and base styles of one control kind; a spec's Style and ExStyle are OR'd on
// top, so a spec can add bits but never remove these.
struct TKindInfo {
    const wchar_t* ClassName;
    DWORD Style;
    DWORD ExStyle;
};

TKindInfo KindInfo(TControlKind Kind) {
    switch (Kind) {
    case TControlKind::ckButton:
        return {WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, 0};
    case TControlKind::ckCheckBox:
        return {WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP, 0};
    case TControlKind::ckRadioButton:
        // Radio buttons get no WS_TABSTOP from their kind; a table marks where a group starts
        // through the spec's Style.
        return {WC_BUTTONW, BS_AUTORADIOBUTTON, 0};
    case TControlKind::ckGroupBox:
        return {WC_BUTTONW, BS_GROUPBOX, 0};
    case TControlKind::ckLabel:
        return {WC_STATICW, SS_LEFT, 0};
    case TControlKind::ckEdit:
        return {WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case TControlKind::ckComboList:
        return {WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0};
    case TControlKind::ckComboEdit:
        return {WC_COMBOBOXW, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 0};
    case TControlKind::ckListBox:
        return {WC_LISTBOXW, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case TControlKind::ckUpDown:
        return {UPDOWN_CLASSW,
                UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0};
    case TControlKind::ckListView:
        return {WC_LISTVIEWW, LVS_REPORT | LVS_SHOWSELALWAYS | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case TControlKind::ckToolBar:
        return {TOOLBARCLASSNAMEW, TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP, 0};
    case TControlKind::ckStatusBar:
        return {STATUSCLASSNAMEW, CCS_BOTTOM, 0};
    case TControlKind::ckLinkLabel:
        return {LinkLabelClassName(), WS_TABSTOP, 0};
    case TControlKind::ckPicture:
        return {WC_STATICW, SS_BITMAP | SS_CENTERIMAGE, 0};
    case TControlKind::ckPanel:
        return {WC_STATICW, SS_ETCHEDFRAME, 0};
    }
    // Reached only for a value outside the listed kinds, such as one cast from an int; such a
    // control becomes a plain static with no styles.
    return {WC_STATICW, 0, 0};
}

} // namespace

HWND CreateControl(HWND Parent, const TControlSpec& Desc, int OffsetX, int OffsetY, int Dpi, HFONT Font) {
    TKindInfo info = KindInfo(Desc.Kind);
    // Registration runs once per process, so calling it for every link label costs nothing after
    // the first.
    if (Desc.Kind == TControlKind::ckLinkLabel)
        RegisterLinkLabelClass();
    // Every control is a visible child; WS_CHILD also makes the id passed as hMenu below count as
    // the control id.
    DWORD style = WS_CHILD | WS_VISIBLE | info.Style | Desc.Style;
    // Clearing BS_TYPEMASK first turns the kind's BS_PUSHBUTTON into BS_DEFPUSHBUTTON instead of
    // OR-ing two type values together; brCancel changes no style here.
    if (Desc.Role == TButtonRole::brDefault)
        style = (style & ~BS_TYPEMASK) | BS_DEFPUSHBUTTON;
    // The offset is added before scaling, so an embedded frame and its sub-table's coordinates
    // scale as one value and do not drift apart by rounding.
    int x = ScaleForDpi(Desc.X + OffsetX, Dpi);
    int y = ScaleForDpi(Desc.Y + OffsetY, Dpi);
    int w = ScaleForDpi(Desc.Width, Dpi);
    int h = ScaleForDpi(Desc.Height, Dpi);
    // A combo box's window includes its drop-down list.
    if (Desc.Kind == TControlKind::ckComboList || Desc.Kind == TControlKind::ckComboEdit)
        h += ScaleForDpi(160, Dpi);
    // For a child window the hMenu argument carries the control id, cast through INT_PTR to the
    // pointer type; GetDlgItem later finds the control by it.
    HWND wnd = CreateWindowExW(info.ExStyle | Desc.ExStyle, info.ClassName, Desc.Caption, style, x, y, w, h,
                               Parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(Desc.Id)),
                               GetModuleHandleW(nullptr), nullptr);
    // Controls created earlier from the same table stay on Parent when this throws.
    if (!wnd)
        throw std::runtime_error("Cannot create a control");
    // FALSE skips an immediate redraw; WM_SETFONT does not take ownership, so the HFONT must
    // outlive the control.
    if (Font)
        SendMessageW(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
    // A mirrored form's pictures would show mirrored too: they keep their orientation.
    if (IsMirrored(wnd) && KeepsOrientation(wnd))
        SetWindowLongPtrW(wnd, GWL_EXSTYLE, GetWindowLongPtrW(wnd, GWL_EXSTYLE) & ~WS_EX_LAYOUTRTL);
    return wnd;
}

TFontHandle CreateUiFont(int Dpi, int PointSize, bool Bold, bool Underline) {
    LOGFONTW lf{};
    // A negative height asks for that character height rather than cell height: 8 points at 96 dpi
    // is -MulDiv(8, 96, 72) = -11, and at 144 dpi it is -16.
    lf.lfHeight = -MulDiv(PointSize, Dpi, 72);
    lf.lfWeight = Bold ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = Underline ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    wcscpy_s(lf.lfFaceName, L"Tahoma");
    // CreateFontIndirectW returns null on failure; the returned handle then tests false.
    return TFontHandle(CreateFontIndirectW(&lf));
}
