/*
 * Turns windows and menus between left-to-right and right-to-left layout. MirrorWindow walks the
 * window tree, flipping each window's WS_EX_LAYOUTRTL style and putting its children back at the
 * places read before the flip. It then lays out the frame again and repaints everything once. Menu
 * items get MFT_RIGHTORDER set or cleared one by one through their submenus, and a popup's
 * alignment follows whether its owner is mirrored.
 */
#include "ui/Direction.h"

#include "ui/Window.h"

#include <commctrl.h>

#include <vector>

bool ProcessRightToLeft() {
    DWORD layout = 0;
    // A failing query counts as left to right.
    return GetProcessDefaultLayout(&layout) && (layout & LAYOUT_RTL) != 0;
}

bool IsMirrored(HWND Wnd) {
    return (GetWindowLongPtrW(Wnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
}

bool KeepsOrientation(HWND Control) {
    wchar_t cls[16] = {};
    // Class names longer than the buffer are cut short and so never match the static class.
    GetClassNameW(Control, cls, 16);
    if (lstrcmpiW(cls, WC_STATICW) != 0)
        return false;
    // The static type is a value in the low style bits, not a set of flags, so it is compared
    // whole after masking.
    const LONG_PTR type = GetWindowLongPtrW(Control, GWL_STYLE) & SS_TYPEMASK;
    return type == SS_BITMAP || type == SS_ICON || type == SS_ENHMETAFILE;
}

namespace {

std::vector<HWND> Children(HWND Wnd) {
    std::vector<HWND> children;
    // Collected first because the caller moves and restyles the windows this walk lists.
    for (HWND child = GetWindow(Wnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

void SetMirrored(HWND Wnd, bool RightToLeft) {
    LONG_PTR ex = GetWindowLongPtrW(Wnd, GWL_EXSTYLE);
    LONG_PTR wanted = RightToLeft ? (ex | WS_EX_LAYOUTRTL) : (ex & ~static_cast<LONG_PTR>(WS_EX_LAYOUTRTL));
    if (wanted != ex)
        SetWindowLongPtrW(Wnd, GWL_EXSTYLE, wanted);
}

void MirrorTree(HWND Wnd, bool RightToLeft) {
    // Window positions are kept on the screen: the children's places from the
    // leading edge are read before the parent turns and given back after.
    std::vector<HWND> children = Children(Wnd);
    std::vector<RECT> places;
    for (HWND child : children)
        places.push_back(TWindow(child).RectInParent());
    // A picture control is left unmirrored, but its own children are still turned.
    SetMirrored(Wnd, RightToLeft && !KeepsOrientation(Wnd));
    for (size_t i = 0; i < children.size(); ++i) {
        const RECT& r = places[i];
        // There is no redraw per child, because MirrorWindow repaints the whole tree once at the
        // end.
        SetWindowPos(children[i], nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        MirrorTree(children[i], RightToLeft);
    }
}

} // namespace

void MirrorWindow(HWND Wnd, bool RightToLeft) {
    // Only the top window's style is checked.
    if (!Wnd || IsMirrored(Wnd) == RightToLeft)
        return;
    MirrorTree(Wnd, RightToLeft);
    // The frame (caption buttons, menu bar) is laid out again, then everything repainted.
    SetWindowPos(Wnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    DrawMenuBar(Wnd);
    RedrawWindow(Wnd, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void SetMenuRightToLeft(HMENU Menu, bool RightToLeft) {
    for (int pos = 0, n = GetMenuItemCount(Menu); pos < n; ++pos) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_SUBMENU;
        // An item that cannot be read is skipped, together with any submenu under it.
        if (!GetMenuItemInfoW(Menu, static_cast<UINT>(pos), TRUE, &info))
            continue;
        UINT type = RightToLeft ? (info.fType | MFT_RIGHTORDER) : (info.fType & ~MFT_RIGHTORDER);
        if (type != info.fType) {
            // The mask is narrowed so that only the type is written back.
            info.fMask = MIIM_FTYPE;
            info.fType = type;
            SetMenuItemInfoW(Menu, static_cast<UINT>(pos), TRUE, &info);
        }
        if (info.hSubMenu)
            SetMenuRightToLeft(info.hSubMenu, RightToLeft);
    }
}

bool MenuIsRightToLeft(HMENU Menu) {
    // An empty menu counts as right to left, and an item that cannot be read counts as not.
    int n = GetMenuItemCount(Menu);
    for (int pos = 0; pos < n; ++pos) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_SUBMENU;
        if (!GetMenuItemInfoW(Menu, static_cast<UINT>(pos), TRUE, &info) || !(info.fType & MFT_RIGHTORDER))
            return false;
        if (info.hSubMenu && !MenuIsRightToLeft(info.hSubMenu))
            return false;
    }
    return true;
}

void SetMenuBarRightToLeft(HMENU Bar, bool RightToLeft) {
    for (int pos = 0, n = GetMenuItemCount(Bar); pos < n; ++pos)
        if (HMENU sub = GetSubMenu(Bar, pos))
            SetMenuRightToLeft(sub, RightToLeft);
}

UINT PopupMenuAlignment(HWND Owner) {
    // A null owner gets left alignment.
    return Owner && IsMirrored(Owner) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
}
