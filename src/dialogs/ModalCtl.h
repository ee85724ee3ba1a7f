// The OK/Cancel button pair every dialog embeds, buttons side by side.
// OK is the default button (Enter) with result OK; Cancel is the cancel
// button (Esc) with result Cancel; OK comes first in tab order.
#pragma once

#include "ui/Form.h"

#include <span>

// What both button frames share: two buttons from a sub-table placed on a form.
class TButtonFrame {
public:
    // Places the buttons on Form with the frame's top-left corner at X, Y (96-dpi pixels).
    // Without OKIsDefault, OK is an ordinary button: Enter then presses it
    // only while it has the focus.
    void Create(TForm& Form, int X, int Y, bool OKIsDefault = true);
    TButton OKButton() const { return FForm ? FForm->Item<TButton>(IDOK) : TButton(); }
    TButton CancelButton() const { return FForm ? FForm->Item<TButton>(IDCANCEL) : TButton(); }
    // Translates the captions "&OK" and "&Cancel".
    void Translate() const;

protected:
    explicit TButtonFrame(std::span<const TControlSpec> Controls) : FControls(Controls) {}

private:
    std::span<const TControlSpec> FControls;
    TForm* FForm = nullptr;
};

class TModalCtlFrame : public TButtonFrame {
public:
    static constexpr int Width = 172;
    static constexpr int Height = 31;
    TModalCtlFrame();
};
