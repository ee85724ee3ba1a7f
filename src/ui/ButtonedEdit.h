// An edit with small push buttons embedded at its left and/or right end, as
// file-name fields have for "browse" and "new". The buttons are children of
// the edit and take no focus; a click reaches the edit's parent as
// WM_COMMAND with BN_CLICKED and the button's own id, like any button's.
#pragma once

#include "ui/Controls.h"

class TButtonedEdit : public TEdit {
public:
    using TEdit::TEdit;
    // Embeds the buttons (an id of 0 makes none) and keeps the text clear of them.
    void AddButtons(int LeftId, const std::wstring& LeftCaption, int RightId,
                    const std::wstring& RightCaption) const;
    TButton LeftButton() const;
    TButton RightButton() const;
};
