// A label that acts as a link: blue, underlined, hand cursor, red while the
// mouse is over it. A click, or Enter or Space while it has the focus,
// reaches the parent as WM_COMMAND with STN_CLICKED.
#pragma once

#include "ui/Window.h"

const wchar_t* LinkLabelClassName();
void RegisterLinkLabelClass();

constexpr COLORREF LinkColor = RGB(0, 0, 255);
constexpr COLORREF LinkHotColor = RGB(255, 0, 0);

class TLinkLabel : public TWindow {
public:
    using TWindow::TWindow;
    // The colour the text is drawn in now.
    COLORREF TextColor() const;
    bool Hot() const;
    // Makes the label as wide and high as its text, so only the text is the link.
    void FitToText() const;
};
