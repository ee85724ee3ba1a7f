// The two dialogs the disk dialog's image field opens: the create-image
// dialog and the shared open dialog for image files.
#pragma once

#include <windows.h>
#include <string>

class TImageCreator;

// Shows the create-image dialog over Owner; on OK fills Creator's name,
// size, file system, label and image type from it and returns true.
bool AskForNewImage(HWND Owner, TImageCreator& Creator);
// Lets the user pick an existing image file; true with its path in FileName.
bool AskForImageFile(HWND Owner, std::wstring& FileName);
