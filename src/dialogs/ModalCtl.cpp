#include "dialogs/ModalCtl.h"

#include "localisation/LangClass.h"

namespace {
using enum TControlKind;
using enum TButtonRole;
const TControlSpec Controls[] = {
    {ckButton, IDOK, 4, 3, 75, 25, L"&OK", 0, 0, mrOk, brDefault},
    {ckButton, IDCANCEL, 92, 3, 75, 25, L"&Cancel", 0, 0, mrCancel, brCancel},
};
} // namespace

void TButtonFrame::Create(TForm& Form, int X, int Y) {
    FForm = &Form;
    Form.AddControls(FControls, X, Y);
}

void TButtonFrame::Translate() const {
    OKButton().SetText(Lang().GetItemName(L"&OK"));
    CancelButton().SetText(Lang().GetItemName(L"&Cancel"));
}

TModalCtlFrame::TModalCtlFrame() : TButtonFrame(Controls) {}
