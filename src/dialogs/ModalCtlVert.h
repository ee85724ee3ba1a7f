// The OK/Cancel button pair with the buttons one above the other.
#pragma once

#include "dialogs/ModalCtl.h"

class TModalCtrlVertFrame : public TButtonFrame {
public:
    static constexpr int Width = 83;
    static constexpr int Height = 68;
    TModalCtrlVertFrame();
};
