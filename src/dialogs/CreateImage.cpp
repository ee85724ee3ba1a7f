/*
 * Runs the new-image dialog. OnCreate builds the controls, fills the combo boxes and sets the size
 * range. FormCreate then translates the texts and runs the file-name check once, so OK and the
 * free-space line match the empty name. Command notifications send name edits to the free-space
 * and OK check, combo changes to the label edit's state, the browse button to the save dialog and
 * OK to the overwrite question. The getters turn the controls' contents into the values the caller
 * uses.
 */
#include "dialogs/CreateImage.h"

#include "dialogs/CreateImageRules.h"
#include "dialogs/ImageFileDialogs.h"
#include "engine/Format.h"
#include "localisation/LangClass.h"
#include "ui/Prompt.h"

#include "base/Text.h"

#include <algorithm>
#include <optional>

namespace {

// Bytes per megabyte (2^20): the free-space line divides by it and FileSize multiplies by it.
constexpr uint64_t MegaByte = 1048576;
// Largest size in megabytes, the int maximum, which is also the up-down's upper bound.
constexpr int MaxSizeMB = 2147483647;

using enum TControlKind;
using C = TCreateImageForm;
// The free-space label has a line of its own under the name, so that long
// translations and large drives fit; the buttons sit below the last row.
const TControlSpec Controls[] = {
    {ckLabel, C::FileNameLabelId, 10, 10, 305, 13, L"Image File Name"},
    {ckEdit, C::FileNameEditId, 10, 26, 281, 21},
    {ckButton, C::BrowseButtonId, 293, 26, 22, 21, L"..."},
    {ckLabel, C::SizeLabelId, 10, 51, 305, 14, L"", SS_NOPREFIX},
    {ckLabel, C::ImageTypeLabelId, 10, 72, 145, 13, L"Image Type"},
    {ckComboList, C::ImageTypeComboBoxId, 10, 88, 145, 21},
    {ckLabel, C::SizeEditLabelId, 170, 72, 145, 13, L"Size (MB)"},
    {ckEdit, C::SizeEditId, 170, 88, 145, 21, L"1", ES_NUMBER},
    {ckUpDown, C::SizeUpDownId, 298, 88, 17, 21},
    {ckLabel, C::FileSystemLabelId, 10, 116, 145, 13, L"File System"},
    {ckComboList, C::FileSystemComboBoxId, 10, 132, 145, 21},
    {ckLabel, C::LabelEditLabelId, 170, 116, 145, 13, L"Volume Label"},
    {ckEdit, C::LabelEditId, 170, 132, 145, 21, L"", WS_DISABLED},
};
// Places the frame so that, taking its width as 167, it ends at x 315, the right edge of the
// controls.
constexpr int FrameX = 315 - 167;
constexpr int FrameY = 162;

std::wstring Tr(const wchar_t* Text) {
    return Lang().GetItemName(Text);
}

bool IsExistingFile(const std::wstring& Name) {
    DWORD attributes = GetFileAttributesW(Name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

void TCreateImageForm::Create(HWND Owner) {
    TFormSpec desc{L"TCreateImageForm", L"Create Image"};
    desc.ClientWidth = ClientWidth;
    desc.ClientHeight = ClientHeight;
    desc.Position = TFormPosition::fpOwnerCenter;
    CreateForm(desc, Owner);
}

int TCreateImageForm::Execute(HWND Owner) {
    Create(Owner);
    return ShowModal();
}

void TCreateImageForm::OnCreate() {
    AddControls(Controls);
    FModalCtlFrame.Create(*this, FrameX, FrameY);
    FBoldFont = CreateUiFont(Dpi(), 8, true);
    SizeLabel().SetFont(FBoldFont.Get());
    SizeLabel().SetVisible(false);
    TComboBox types = ImageTypeComboBox();
    types.AddItem(L"Volume");
    types.AddItem(L"Hard Disk");
    TComboBox systems = FileSystemComboBox();
    // FileSystem casts the selected index straight to TFileSystemType, so these names must stay in
    // that type's order.
    for (const wchar_t* name : {L"RAW", L"FAT", L"FAT32", L"NTFS"})
        systems.AddItem(name);
    // RAW is chosen at the start, which matches the label edit being created disabled.
    systems.SetItemIndex(fsRAW);
    SizeUpDown().SetRange(1, MaxSizeMB);
    SizeUpDown().SetPosition(1);
    FormCreate();
}

void TCreateImageForm::FormCreate() {
    Window().SetText(Tr(L"Create Image"));
    Item<TLabel>(FileNameLabelId).SetText(Tr(L"Image File Name"));
    Item<TLabel>(SizeEditLabelId).SetText(Tr(L"Size (MB)"));
    Item<TLabel>(FileSystemLabelId).SetText(Tr(L"File System"));
    Item<TLabel>(LabelEditLabelId).SetText(Tr(L"Volume Label"));
    Item<TLabel>(ImageTypeLabelId).SetText(Tr(L"Image Type"));
    TComboBox types = ImageTypeComboBox();
    // The items were added in English in OnCreate. They are cleared and added again translated,
    // which drops the selection, so Volume is chosen again at the end.
    types.Clear();
    types.AddItem(Tr(L"Volume"));
    types.AddItem(Tr(L"Hard Disk"));
    FModalCtlFrame.Translate();
    // Sets OK and the free-space line for the empty starting name: an empty name is not rooted, so
    // OK starts disabled.
    FileNameEditChange();
    types.SetItemIndex(0);
}

bool TCreateImageForm::OnCommand(const TCommandArgs& Args) {
    // Every notification from the listed controls is reported as handled, even codes other than
    // the one acted on.
    switch (Args.Id) {
    case FileNameEditId:
        if (Args.Code == EN_CHANGE)
            FileNameEditChange();
        return true;
    case ImageTypeComboBoxId:
    case FileSystemComboBoxId:
        if (Args.Code == CBN_SELCHANGE)
            FileSystemComboBoxChange();
        return true;
    case BrowseButtonId:
        if (Args.Code == BN_CLICKED)
            FileNameEditRightButtonClick();
        return true;
    case IDOK:
        if (Args.Code == BN_CLICKED)
            OKButtonClick();
        return true;
    default:
        return false;
    }
}

void TCreateImageForm::FileNameEditChange() {
    std::wstring name = FileName();
    std::wstring drive = ImageNameDrive(name);
    ULARGE_INTEGER available{};
    uint64_t free = 0;
    // Asked of the drive's root, as the label shows it.
    if (!drive.empty() && GetDiskFreeSpaceExW((drive + L"\\").c_str(), &available, nullptr, nullptr))
        free = available.QuadPart;
    TLabel sizeLabel = SizeLabel();
    // Zero free space and a failed query both hide the line.
    if (free != 0) {
        sizeLabel.SetText(FormatText(Tr(L"Free Space on %s\\ %u MB"), {drive, free / MegaByte}));
        sizeLabel.SetVisible(true);
    } else {
        sizeLabel.SetVisible(false);
    }
    // Raises for characters no path may hold; OK then keeps its state.
    bool acceptable = IsLocalRootedName(name);
    FModalCtlFrame.OKButton().SetEnabled(acceptable);
}

void TCreateImageForm::FileSystemComboBoxChange() {
    // The label edit is usable for every file system but RAW.
    LabelEdit().SetEnabled(FileSystem() != fsRAW);
}

void TCreateImageForm::FileNameEditRightButtonClick() {
    std::wstring name;
    // A cancelled save dialog leaves the edit and FChosenName unchanged.
    if (!InvokeSaveImageDialog(Handle(), name))
        return;
    FChosenName = name;
    FileNameEdit().SetText(name);
}

void TCreateImageForm::OKButtonClick() {
    // The save dialog asked about a name chosen there; a typed name is asked about here.
    std::wstring name = FileName();
    // There is no question when the name is the one the save dialog gave, even if it was typed
    // again, or when no file of that name exists.
    if (name == FChosenName || !IsExistingFile(name))
        return;
    std::wstring question =
        FormatText(Tr(L"The file '%s' already exists. Do you want to replace it?"), {name});
    // No is the default button. Any answer but Yes sets the modal result back to mrNone, which
    // withdraws the OK.
    if (Prompt().ShowMessageBox(Handle(), question, Tr(L"Create Image"),
                                MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        SetModalResult(mrNone);
}

std::wstring TCreateImageForm::FileName() const {
    return FileNameEdit().Text();
}

// Examples: an empty text gives 1 MB, 0 gives 1 MB, and 99999999999 is clamped to 2147483647 MB. A
// non-empty text that does not parse is taken as the maximum. The largest product, 2147483647 *
// 1048576, fits in 64 bits.
uint64_t TCreateImageForm::FileSize() const {
    // The edit takes digits only; what lies outside the up-down's range is
    // clamped to it, as the up-down itself does.
    std::wstring text = SizeEdit().Text();
    std::optional<uint64_t> typed = ParseUnsignedDecimal(text);
    uint64_t megabytes = typed ? std::clamp<uint64_t>(*typed, 1, MaxSizeMB) : text.empty() ? 1 : MaxSizeMB;
    return megabytes * MegaByte;
}

TFileSystemType TCreateImageForm::FileSystem() const {
    int index = FileSystemComboBox().ItemIndex();
    // An index outside the four names, including -1 for no selection, raises.
    if (index < fsRAW || index > fsNTFS)
        throw Exception(L"Assertion failed: file system index out of range (CreateImage)");
    return static_cast<TFileSystemType>(index);
}

std::wstring TCreateImageForm::VolumeLabel() const {
    return MakeVolumeLabel(FileSystem(), LabelEdit().Text());
}

bool TCreateImageForm::HDDEmulation() const {
    // Index 1 is Hard Disk, the second item added.
    return ImageTypeComboBox().ItemIndex() == 1;
}
