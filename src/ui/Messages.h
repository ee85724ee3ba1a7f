// Message parameters unpacked in one place into typed values; handlers
// never take WPARAM/LPARAM apart themselves.
#pragma once

#include <windows.h>
#include <cstdint>

// The notification icon's callback message (the icon's id in wParam, the mouse event in lParam).
constexpr UINT WM_TRAYICON = WM_APP + 1;

// The engine's 64-bit volume handle, which its callback posts split in two:
// the low 32 bits in wParam and the high 32 bits in lParam, both zero-extended.
inline uint64_t VolumeHandleFromParams(WPARAM W, LPARAM L) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(L)) << 32) | static_cast<uint32_t>(W);
}

struct TCommandArgs {
    int Id;       // control, menu item or accelerator id
    int Code;     // notification code; 0 for a menu, 1 for an accelerator
    HWND Control; // nullptr for menus and accelerators
    bool FromMenuOrAccelerator() const { return Control == nullptr; }
};
inline TCommandArgs CrackCommand(WPARAM W, LPARAM L) {
    return {LOWORD(W), HIWORD(W), reinterpret_cast<HWND>(L)};
}

inline const NMHDR& CrackNotify(LPARAM L) {
    return *reinterpret_cast<const NMHDR*>(L);
}

struct TSizeArgs {
    UINT Kind; // SIZE_RESTORED, SIZE_MINIMIZED, ...
    int Width;
    int Height;
};
inline TSizeArgs CrackSize(WPARAM W, LPARAM L) {
    return {static_cast<UINT>(W), static_cast<int>(static_cast<short>(LOWORD(L))),
            static_cast<int>(static_cast<short>(HIWORD(L)))};
}

struct TContextMenuArgs {
    HWND Target;       // the window clicked (a child control or the form)
    POINT Pos;         // screen position; for the keyboard, the target's top-left corner
    bool FromKeyboard; // Shift+F10 or the menu key: the system sends -1,-1
};
TContextMenuArgs CrackContextMenu(WPARAM W, LPARAM L);

struct TCopyDataArgs {
    HWND Sender;
    const COPYDATASTRUCT* Record; // never null when handed to a handler
};
inline TCopyDataArgs CrackCopyData(WPARAM W, LPARAM L) {
    return {reinterpret_cast<HWND>(W), reinterpret_cast<const COPYDATASTRUCT*>(L)};
}

struct TTrayArgs {
    UINT IconId;
    UINT Event; // WM_LBUTTONUP, WM_RBUTTONUP, NIN_BALLOONUSERCLICK, ...
};
inline TTrayArgs CrackTray(WPARAM W, LPARAM L) {
    return {static_cast<UINT>(W), static_cast<UINT>(LOWORD(L))};
}

struct TKeyArgs {
    UINT Key;
    bool Alt; // context code: Alt was down
};
inline TKeyArgs CrackKey(WPARAM W, LPARAM L) {
    return {static_cast<UINT>(W), (L & (1 << 29)) != 0};
}
