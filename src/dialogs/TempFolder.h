// The "Windows Temporary Folder" dialog: sets the current user's TEMP and
// TMP variables (HKEY_CURRENT_USER\Environment), offering the folders
// remembered from earlier changes. OK writes the variables, tells every
// window that the environment changed and grows the remembered list, which
// the caller reads back through TempBackup and stores.
#pragma once

#include "dialogs/ModalCtl.h"
#include "ui/Form.h"

#include <string>

class TTempFolderForm : public TForm {
public:
    enum TControlId : int {
        GroupBoxId = 101,
        LabelTempId,
        EditTempId,
        LabelTmpId,
        EditTmpId,
    };
    static constexpr int ClientWidth = 293;
    static constexpr int ClientHeight = 159;

    // ABackup: the remembered folders in comma text.
    explicit TTempFolderForm(const std::wstring& ABackup);

    void Create(HWND Owner);
    // Create and ShowModal in one.
    int Execute(HWND Owner);

    // The remembered folders; grown by an OK that changed the variables.
    const std::wstring& TempBackup() const { return FTempBackup; }

    TComboBox EditTemp() const { return Item<TComboBox>(EditTempId); }
    TComboBox EditTmp() const { return Item<TComboBox>(EditTmpId); }
    const TModalCtlFrame& ModalCtlFrame() const { return FModalCtlFrame; }

    // The key under HKEY_CURRENT_USER that holds the variables: "Environment"
    // unless a test points the dialog at a key of its own (empty restores it).
    static void SetEnvironmentKeyForTests(const std::wstring& SubKey);

protected:
    void OnCreate() override;
    bool OnCommand(const TCommandArgs& Args) override;

private:
    void FormCreate();
    void OKButtonClick();
    void UpdateTempBackup();

    TModalCtlFrame FModalCtlFrame;
    std::wstring FTempBackup;
    std::wstring FPrevTempValue;
    std::wstring FPrevTmpValue;
};
