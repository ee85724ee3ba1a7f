// An edit with small push buttons at its left and/or right end, as file-name
// fields have for "new" and "browse". The buttons take the ends of the
// edit's place, square and as high as the edit; they are no tab stops, so
// Tab goes from the edit to the next control. Their clicks reach the form
// as any button's do.
#pragma once

#include "ui/Controls.h"

class TButtonedEdit : public TEdit {
public:
    using TEdit::TEdit;
    // Adds the buttons (an id of 0 makes none) beside the edit, which gives up their room.
    void AddButtons(int LeftId, const std::wstring& LeftCaption, int RightId,
                    const std::wstring& RightCaption) const;
    TButton LeftButton() const;
    TButton RightButton() const;
};
