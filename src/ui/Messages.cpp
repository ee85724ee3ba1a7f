/*
 * Unpacks WM_CONTEXTMENU. A keyboard-opened menu's -1,-1 position becomes the target window's
 * top-left screen corner.
 */
#include "ui/Messages.h"

TContextMenuArgs CrackContextMenu(WPARAM W, LPARAM L) {
    TContextMenuArgs args{
        reinterpret_cast<HWND>(W), {static_cast<short>(LOWORD(L)), static_cast<short>(HIWORD(L))}, false};
    if (args.Pos.x == -1 && args.Pos.y == -1) {
        args.FromKeyboard = true;
        RECT r{};
        GetWindowRect(args.Target, &r);
        args.Pos = {r.left, r.top};
    }
    return args;
}
