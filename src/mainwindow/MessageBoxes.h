// The program's message routines: every box carries the product's caption and
// goes through the prompt interface, so tests answer them. Texts arrive
// translated; only the check box's own caption is translated here.
#pragma once

#include <windows.h>
#include <string>

// The translated notice that a regular user cannot change anything.
std::wstring RegularUserText();

int ProductMessageBox(HWND Owner, const std::wstring& Text, UINT Flags);
void ErrorBox(HWND Owner, const std::wstring& Text);
void WarningBox(HWND Owner, const std::wstring& Text);
void InfoBox(HWND Owner, const std::wstring& Text);
// OK and Cancel with the given icon; true only for OK (closing the box is Cancel).
bool ConfirmBox(HWND Owner, const std::wstring& Text, UINT IconFlags);
// One OK button and a "Don't show this again" check box. ShowAgain becomes
// false when the box was ticked.
void MessageWithOptOut(HWND Owner, const std::wstring& Text, UINT IconFlags, bool& ShowAgain);
void InfoWithOptOut(HWND Owner, const std::wstring& Text, bool& ShowAgain);
