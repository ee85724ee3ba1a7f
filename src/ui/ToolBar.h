// View of a tool bar whose buttons carry command ids (an action's id), with
// one image list for enabled and one for disabled buttons.
#pragma once

#include "ui/Window.h"

#include <commctrl.h>

class TToolBar : public TWindow {
public:
    using TWindow::TWindow;

    // Once, right after creation: the structure size and the button size.
    void Initialise(int ButtonWidth, int ButtonHeight) const;
    void SetImageLists(HIMAGELIST Normal, HIMAGELIST Disabled) const;
    void AddButton(int CommandId, int Image) const;
    void AddSeparator(int Width) const;
    int ButtonCount() const { return static_cast<int>(Send(TB_BUTTONCOUNT)); }
    // -1 when no button has that command.
    int IndexOf(int CommandId) const {
        return static_cast<int>(Send(TB_COMMANDTOINDEX, static_cast<WPARAM>(CommandId)));
    }
    bool HasButton(int CommandId) const { return IndexOf(CommandId) >= 0; }
    bool ButtonEnabled(int CommandId) const {
        return Send(TB_ISBUTTONENABLED, static_cast<WPARAM>(CommandId)) != 0;
    }
    void SetButtonEnabled(int CommandId, bool Value) const {
        Send(TB_ENABLEBUTTON, static_cast<WPARAM>(CommandId), MAKELPARAM(Value ? TRUE : FALSE, 0));
    }
    // Fits the bar to its parent's width (call from the parent's size handler).
    void AutoSize() const { Send(TB_AUTOSIZE); }
};
