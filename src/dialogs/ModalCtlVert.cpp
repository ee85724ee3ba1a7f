/*
 * Supplies the vertical table: the same buttons, results and roles as the side-by-side pair, with
 * Cancel 36 pixels below OK.
 */
#include "dialogs/ModalCtlVert.h"

namespace {
using enum TControlKind;
using enum TButtonRole;
const TControlSpec Controls[] = {
    {ckButton, IDOK, 3, 4, 75, 25, L"&OK", 0, 0, mrOk, brDefault},
    {ckButton, IDCANCEL, 3, 40, 75, 25, L"&Cancel", 0, 0, mrCancel, brCancel},
};
} // namespace

TModalCtrlVertFrame::TModalCtrlVertFrame() : TButtonFrame(Controls) {}
