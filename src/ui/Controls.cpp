#include "ui/Controls.h"

void TButton::Click() const {
    HWND parent = Parent();
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(Id(), BN_CLICKED), reinterpret_cast<LPARAM>(Handle()));
}

bool TButton::IsPushButton() const {
    LONG_PTR type = Style() & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}
