#include "dialogs/AddDiskImageDialogs.h"

#include "engine/VirtualVolume.h"

// Both answer "cancelled" until the create-image dialog (TCreateImageForm)
// and the shared InvokeOpenImageDialog join the program; they will call those.
bool AskForNewImage(HWND, TImageCreator&) {
    return false;
}

bool AskForImageFile(HWND, std::wstring&) {
    return false;
}
