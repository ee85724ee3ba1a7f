/*
 * Places an OK/Cancel pair from a control table onto a form and translates their captions. Create
 * stores the form pointer that OKButton, CancelButton and Translate need, so Create must come
 * first.
 */
#include "dialogs/ModalCtl.h"

#include "localisation/LangClass.h"

#include <vector>

namespace {
using enum TControlKind;
using enum TButtonRole;
const TControlSpec Controls[] = {
    {ckButton, IDOK, 4, 3, 75, 25, L"&OK", 0, 0, mrOk, brDefault},
    {ckButton, IDCANCEL, 92, 3, 75, 25, L"&Cancel", 0, 0, mrCancel, brCancel},
};
} // namespace

void TButtonFrame::Create(TForm& Form, int X, int Y, bool OKIsDefault) {
    FForm = &Form;
    if (OKIsDefault) {
        Form.AddControls(FControls, X, Y);
        return;
    }
    // A copy with OK's default role removed, so the shared table stays unchanged for every other
    // frame.
    std::vector<TControlSpec> controls(FControls.begin(), FControls.end());
    for (TControlSpec& control : controls)
        if (control.Id == IDOK)
            control.Role = TButtonRole::brNone;
    Form.AddControls(controls, X, Y);
}

void TButtonFrame::Translate() const {
    OKButton().SetText(Lang().GetItemName(L"&OK"));
    CancelButton().SetText(Lang().GetItemName(L"&Cancel"));
}

TModalCtlFrame::TModalCtlFrame() : TButtonFrame(Controls) {}
