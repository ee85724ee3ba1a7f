// The "Settings" dialog: the program's five global options as check boxes.
// It has no logic of its own; the caller sets the boxes from its options,
// shows the dialog and reads the boxes back after OK.
#pragma once

#include "dialogs/ModalCtl.h"
#include "ui/Form.h"

class TSettingsForm : public TForm {
public:
    enum TControlId : int {
        GroupBoxGeneralId = 101,
        CheckBoxLoadWithWindowsId,
        CheckBoxAllowNonAdminModifyId,
        CheckBoxAllowEjectId,
        CheckBoxSystemWideLinksId,
        CheckBoxShowTrayIconId,
    };
    static constexpr int ClientWidth = 322;
    static constexpr int ClientHeight = 248;

    // Creates the window, hidden, with its texts in the current language.
    void Create(HWND Owner);

    TCheckBox CheckBoxLoadWithWindows() const { return Item<TCheckBox>(CheckBoxLoadWithWindowsId); }
    TCheckBox CheckBoxAllowNonAdminModify() const { return Item<TCheckBox>(CheckBoxAllowNonAdminModifyId); }
    TCheckBox CheckBoxAllowEject() const { return Item<TCheckBox>(CheckBoxAllowEjectId); }
    TCheckBox CheckBoxSystemWideLinks() const { return Item<TCheckBox>(CheckBoxSystemWideLinksId); }
    TCheckBox CheckBoxShowTrayIcon() const { return Item<TCheckBox>(CheckBoxShowTrayIconId); }
    const TModalCtlFrame& ModalCtlFrame() const { return FModalCtlFrame; }

protected:
    void OnCreate() override;

private:
    void FormCreate();

    TModalCtlFrame FModalCtlFrame;
};
