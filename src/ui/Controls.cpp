#include "ui/Controls.h"

void TButton::Click() const {
    HWND parent = Parent();
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(Id(), BN_CLICKED), reinterpret_cast<LPARAM>(Handle()));
}

bool TButton::IsPushButton() const {
    // Asked of the control itself: other classes' styles share the same low bits.
    LRESULT code = Send(WM_GETDLGCODE);
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}
