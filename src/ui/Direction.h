// Right-to-left layout. The process's default layout says which way new
// forms are laid out (the language store keeps it in step with the current
// language); a window already open is turned around in place.
#pragma once

#include <windows.h>

// Whether windows created now are laid out right to left.
bool ProcessRightToLeft();

// Whether the window is mirrored (its origin at the right edge).
bool IsMirrored(HWND Wnd);

// Mirrors or unmirrors a window and every window inside it. Each child keeps
// its position counted from the leading edge, so the whole layout turns
// around without anyone laying it out again. Pictures keep their own
// orientation. Does nothing when the window is already laid out that way.
void MirrorWindow(HWND Wnd, bool RightToLeft);

// A popup menu's items ordered and read right to left (MFT_RIGHTORDER),
// submenus included.
void SetMenuRightToLeft(HMENU Menu, bool RightToLeft);
// Whether every item of the menu and its submenus is so marked.
bool MenuIsRightToLeft(HMENU Menu);
// The same for the menus a menu bar drops down. The bar's own entries are
// left alone: a mirrored window lays its bar out right to left by itself
// (and Wine draws no bar entry marked MFT_RIGHTORDER at all).
void SetMenuBarRightToLeft(HMENU Bar, bool RightToLeft);

// TrackPopupMenu alignment for a popup owned by Owner: a mirrored owner's
// popup opens leftwards from the point. The items' own order comes from
// SetMenuRightToLeft; TPM_LAYOUTRTL is not used, as Wine then draws an empty
// menu.
UINT PopupMenuAlignment(HWND Owner);

// Whether a control draws a picture that must never be shown mirrored.
bool KeepsOrientation(HWND Control);
