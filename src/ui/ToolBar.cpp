/*
 * Sets up a tool bar and appends buttons one at a time with TB_ADDBUTTONSW. Initialise must come
 * first, because the control needs the TBBUTTON size before any button is added.
 */
#include "ui/ToolBar.h"

void TToolBar::Initialise(int ButtonWidth, int ButtonHeight) const {
    Send(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    Send(TB_SETBUTTONSIZE, 0, MAKELPARAM(ButtonWidth, ButtonHeight));
}

void TToolBar::SetImageLists(HIMAGELIST Normal, HIMAGELIST Disabled) const {
    Send(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(Normal));
    Send(TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(Disabled));
}

void TToolBar::AddButton(int CommandId, int Image) const {
    TBBUTTON button{};
    button.iBitmap = Image;
    button.idCommand = CommandId;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = BTNS_BUTTON;
    // -1 gives the button no text label, only its image.
    button.iString = -1;
    Send(TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
}

void TToolBar::AddSeparator(int Width) const {
    TBBUTTON button{};
    button.iBitmap = Width; // a separator's width travels in the image field
    button.fsStyle = BTNS_SEP;
    Send(TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
}
