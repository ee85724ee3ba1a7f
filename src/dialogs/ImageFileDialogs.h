// The open and save dialogs for image files, shared by the Image menu and the
// dialogs that name an image. Both go through the prompt interface.
#pragma once

#include <windows.h>
#include <string>

// Lets the user pick an existing image file. AFileName is cleared first and
// receives the path when the user confirms; false when cancelled.
bool InvokeOpenImageDialog(HWND Owner, std::wstring& AFileName);
// Lets the user name an image file to write: ".img" is added to a name typed
// without extension, and an existing file is only chosen after the dialog's
// own overwrite question. Results as for InvokeOpenImageDialog.
bool InvokeSaveImageDialog(HWND Owner, std::wstring& AFileName);
