/*
 * Builds the mount dialog from a control table plus the shared OK/Cancel frame, fills the drive
 * combo with the letters the system reports unused, and translates the captions. Browse fills the
 * edit through the open-image dialog. OK only checks that the named file exists and is not a
 * folder; on any failure it resets the modal result so the dialog stays open. The caller reads
 * FileName, Letter and HDDEmulation afterwards.
 */
#include "dialogs/MountImage.h"

#include "base/Text.h"
#include "dialogs/ImageFileDialogs.h"
#include "localisation/LangClass.h"
#include "ui/Prompt.h"

namespace {

using enum TControlKind;
using M = TMountImageForm;
const TControlSpec Controls[] = {
    {ckLabel, M::FileNameLabelId, 10, 10, 290, 13, L"Image File Name"},
    {ckEdit, M::FileNameEditId, 10, 26, 266, 21},
    {ckButton, M::BrowseButtonId, 278, 26, 22, 21, L"..."},
    {ckLabel, M::DriveLetterLabelId, 10, 56, 290, 13, L"Drive Letter"},
    {ckComboList, M::DriveLetterComboBoxId, 10, 72, 100, 21},
    {ckCheckBox, M::HardDiskEmulationCheckBoxId, 10, 106, 290, 17, L"&Hard Disk Emulation (slower)"},
};
// 167 is Cancel's right edge within the frame (92 + 75), so Cancel ends at x 300, flush with the
// labels and edit (10 + 290).
constexpr int FrameX = 300 - 167;
// Buttons start 3 pixels lower, at 146, and end at 171, leaving 10 pixels to the 181-pixel client
// height.
constexpr int FrameY = 143;
constexpr int VisibleLetters = 20;

std::wstring Tr(const wchar_t* Text) {
    return Lang().GetItemName(Text);
}

} // namespace

void TMountImageForm::Create(HWND Owner) {
    TFormSpec desc{L"TMountImageForm", L"Mount Image"};
    desc.ClientWidth = ClientWidth;
    desc.ClientHeight = ClientHeight;
    desc.Position = TFormPosition::fpOwnerCenter;
    CreateForm(desc, Owner);
}

int TMountImageForm::Execute(HWND Owner) {
    Create(Owner);
    return ShowModal();
}

void TMountImageForm::OnCreate() {
    AddControls(Controls);
    FModalCtlFrame.Create(*this, FrameX, FrameY);
    DriveLetterComboBox().Send(CB_SETMINVISIBLE, VisibleLetters);
    FormCreate();
}

void TMountImageForm::FormCreate() {
    TComboBox letters = DriveLetterComboBox();
    letters.Clear();
    DWORD used = GetLogicalDrives();
    // Bit i set in the mask means letter 'A' + i is in use; only clear bits are offered. With bit
    // 2 set, "C:" is left out.
    for (int i = 0; i < 26; ++i)
        if (!(used & (1u << i)))
            letters.AddItem(std::wstring(1, static_cast<wchar_t>(L'A' + i)) + L":");
    // Preselects the lowest free letter.
    letters.SetItemIndex(0);
    Window().SetText(Tr(L"Mount Image"));
    Item<TLabel>(FileNameLabelId).SetText(Tr(L"Image File Name"));
    Item<TLabel>(DriveLetterLabelId).SetText(Tr(L"Drive Letter"));
    HardDiskEmulationCheckBox().SetText(Tr(L"&Hard Disk Emulation (slower)"));
    FModalCtlFrame.Translate();
}

bool TMountImageForm::OnCommand(const TCommandArgs& Args) {
    // Only clicks are handled here; any other command or control returns false.
    if (Args.Code != BN_CLICKED)
        return false;
    if (Args.Id == BrowseButtonId) {
        FileNameEditRightButtonClick();
        return true;
    }
    if (Args.Id == IDOK) {
        OKButtonClick();
        return true;
    }
    return false;
}

void TMountImageForm::FileNameEditRightButtonClick() {
    std::wstring name;
    if (InvokeOpenImageDialog(Handle(), name))
        FileNameEdit().SetText(name);
}

void TMountImageForm::OKButtonClick() {
    try {
        // Attributes follow links to their target.
        std::wstring name = FileName();
        // An empty name skips the system call and counts as missing.
        DWORD attributes = name.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(name.c_str());
        // A folder is rejected like a missing file, with the same message.
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            Prompt().ShowMessageBox(Handle(), Tr(L"Specified image file does not exist"), L"",
                                    MB_OK | MB_ICONINFORMATION);
            // mrNone keeps the dialog open; a file that passes leaves the modal result untouched.
            SetModalResult(mrNone);
        }
    } catch (const Exception& e) {
        Prompt().ShowMessageBox(Handle(), e.Message(), L"", MB_OK | MB_ICONINFORMATION);
        SetModalResult(mrNone);
    } catch (const std::exception& e) {
        // The standard exception's text is taken as UTF-8 and widened before it is shown.
        Prompt().ShowMessageBox(Handle(), Utf8ToWide(e.what()), L"", MB_OK | MB_ICONINFORMATION);
        SetModalResult(mrNone);
    }
}

std::wstring TMountImageForm::FileName() const {
    return FileNameEdit().Text();
}

wchar_t TMountImageForm::Letter() const {
    TComboBox letters = DriveLetterComboBox();
    int index = letters.ItemIndex();
    if (index < 0)
        return 0;
    std::wstring item = letters.ItemText(index);
    // The first character of the selected item, so "D:" gives L'D'; 0 with no selection or an
    // empty item.
    return item.empty() ? 0 : item[0];
}

bool TMountImageForm::HDDEmulation() const {
    return HardDiskEmulationCheckBox().Checked();
}
