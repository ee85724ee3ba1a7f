/*
 * Builds the program's message boxes on top of the prompt interface. ProductMessageBox puts the
 * product name in the caption, and the error, warning and information helpers add OK and their
 * icon. ConfirmBox and MessageWithOptOut keep only the icon bits of the caller's flags and choose
 * the buttons themselves. The opt-out routines show a check box and turn its state around into
 * ShowAgain.
 */
#include "mainwindow/MessageBoxes.h"

#include "app/StartUp.h"
#include "localisation/LangClass.h"
#include "ui/Prompt.h"

std::wstring RegularUserText() {
    return Lang().GetItemName(L"You are running this application as a regular user and you cannot change any "
                              L"settings. In order to control the application you should launch it as "
                              L"administrator.");
}

int ProductMessageBox(HWND Owner, const std::wstring& Text, UINT Flags) {
    return Prompt().ShowMessageBox(Owner, Text, ProductName, Flags);
}

void ErrorBox(HWND Owner, const std::wstring& Text) {
    ProductMessageBox(Owner, Text, MB_OK | MB_ICONERROR);
}

void WarningBox(HWND Owner, const std::wstring& Text) {
    ProductMessageBox(Owner, Text, MB_OK | MB_ICONWARNING);
}

void InfoBox(HWND Owner, const std::wstring& Text) {
    ProductMessageBox(Owner, Text, MB_OK | MB_ICONINFORMATION);
}

bool ConfirmBox(HWND Owner, const std::wstring& Text, UINT IconFlags) {
    // Only the icon bits survive the mask, so buttons passed in are dropped: MB_YESNO |
    // MB_ICONQUESTION becomes MB_ICONQUESTION | MB_OKCANCEL.
    return ProductMessageBox(Owner, Text, (IconFlags & MB_ICONMASK) | MB_OKCANCEL) == IDOK;
}

void MessageWithOptOut(HWND Owner, const std::wstring& Text, UINT IconFlags, bool& ShowAgain) {
    // The box opens unticked, so ShowAgain comes back true unless the user ticks it.
    bool checked = false;
    Prompt().MessageWithCheckBox(Owner, Text, ProductName, IconFlags & MB_ICONMASK,
                                 Lang().GetItemName(L"Don't show this again"), checked);
    ShowAgain = !checked;
}

void InfoWithOptOut(HWND Owner, const std::wstring& Text, bool& ShowAgain) {
    MessageWithOptOut(Owner, Text, MB_ICONINFORMATION, ShowAgain);
}
