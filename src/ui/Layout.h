// Forms are described by tables of their controls at 96-dpi pixels; one
// routine creates a table's controls scaled to the form's dpi. Creation
// order is tab order, so a table lists controls in the order Tab visits them.
#pragma once

#include <windows.h>
#include <span>
#include <string>

#include "base/Handles.h"

enum class TControlKind {
    ckButton,      // push button
    ckCheckBox,    // automatic check box
    ckRadioButton, // automatic radio button; start each group with WS_GROUP
    ckGroupBox,
    ckLabel, // static text; "&" marks the mnemonic of the control that follows it
    ckEdit,
    ckComboList, // drop-down list, no typing; Height is the closed height
    ckComboEdit, // drop-down with an edit field
    ckListBox,
    ckUpDown,    // attaches itself to the control created just before it
    ckListView,  // report style
    ckToolBar,   // places itself at the top; position and size are ignored
    ckStatusBar, // places itself at the bottom; position and size are ignored
    ckLinkLabel, // blue underlined text with a hand cursor, red under the mouse; a tab stop
    ckPicture,   // a bitmap, centred
    ckPanel,     // an etched frame (raised inside, lowered outside)
};

// How a push button acts in a form.
enum class TButtonRole {
    brNone,
    brDefault, // pressed by Enter unless another push button has the focus
    brCancel,  // pressed by Esc
};

struct TControlSpec {
    TControlKind Kind;
    int Id;
    int X, Y, Width, Height; // client coordinates at 96 dpi
    const wchar_t* Caption = L"";
    DWORD Style = 0;     // added to the kind's own styles
    DWORD ExStyle = 0;   // added to the kind's own extended styles
    int ModalResult = 0; // set on the form before the button's click handler runs
    TButtonRole Role = TButtonRole::brNone;
};

// Creates one control of a table on Parent, offset by (OffsetX, OffsetY) at 96 dpi.
HWND CreateControl(HWND Parent, const TControlSpec& Desc, int OffsetX, int OffsetY, int Dpi, HFONT Font);

// The interface font: Tahoma at PointSize points for Dpi (8 points is 11 pixels at 96 dpi).
TFontHandle CreateUiFont(int Dpi, int PointSize = 8, bool Bold = false, bool Underline = false);
