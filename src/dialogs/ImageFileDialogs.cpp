/*
 * Builds one image-file filter spec and passes it to the prompt interface's open or save dialog,
 * clearing the caller's name before either dialog runs.
 */
#include "dialogs/ImageFileDialogs.h"

#include "localisation/LangClass.h"
#include "ui/Prompt.h"

namespace {

TFileDialogSpec ImageFileSpec() {
    return {Lang().GetItemName(L"Norvaxa Volume Image"), L"*.img", L"img"};
}

} // namespace

bool InvokeOpenImageDialog(HWND Owner, std::wstring& AFileName) {
    AFileName.clear();
    TFileDialogSpec desc = ImageFileSpec();
    // Only the save dialog keeps the default extension; the open dialog gets none.
    desc.DefaultExt.clear();
    return Prompt().OpenFileDialog(Owner, desc, AFileName);
}

bool InvokeSaveImageDialog(HWND Owner, std::wstring& AFileName) {
    AFileName.clear();
    return Prompt().SaveFileDialog(Owner, ImageFileSpec(), AFileName);
}
