/*
 * A modal form for a RAM disk's settings. OnCreate builds the controls from the tables, adds the
 * OK/Cancel frame and the Advanced button; FormCreate translates captions, widens the form for
 * languages other than English, shows free memory and lists free drive letters. Getters and
 * setters work on the controls directly, while advanced options live in fields only the Advanced
 * dialog changes. UpdateControls enables controls by image and file system; OK runs CheckEntries,
 * which either keeps the dialog open with a message or writes the checked size back and clears
 * options that do not apply.
 */
#include "dialogs/AddDisk.h"

#include "base/Units.h"
#include "dialogs/AddDiskChecks.h"
#include "dialogs/AddDiskImageDialogs.h"
#include "dialogs/AddDiskMoreSettings.h"
#include "dialogs/BusyDialog.h"
#include "dialogs/WiderForm.h"
#include "engine/Common.h"
#include "engine/Format.h"
#include "engine/VirtualVolume.h"
#include "localisation/LangClass.h"
#include "ui/Prompt.h"

#include <algorithm>
#include <climits>
#include <commctrl.h>
#include <optional>

namespace {

using enum TControlKind;
using Form = TAddDiskForm;

// The client size the OK/Cancel frame is placed against.
constexpr int ClientWidth = 378;
constexpr int ClientHeight = 403;

// Table order is tab order: the three groups top down, the button frame
// (placed after the table), then the Advanced button. Each label comes right
// before the control its mnemonic leads to.
const TControlSpec Controls[] = {
    {ckGroupBox, Form::DiskInfoGroupBoxId, 10, 10, 358, 114, L"Disk Information"},
    {ckLabel, Form::SizeLabelId, 22, 28, 110, 14, L"Size (MB)"},
    {ckEdit, Form::SizeEditId, 22, 44, 100, 21, L"1", ES_NUMBER},
    {ckUpDown, Form::SizeUpDownId, 0, 0, 0, 0},
    {ckLabel, Form::SizeInfoLabelId, 140, 47, 216, 14, L"", SS_NOPREFIX},
    {ckLabel, Form::ImageSizeLabelId, 206, 74, 150, 14, L"", SS_NOPREFIX | SS_RIGHT},
    {ckLabel, Form::ImageFileLabelId, 22, 74, 180, 14, L"Image File Name (optional)"},
    {ckEdit, Form::ImageFileEditId, 22, 90, 334, 22},
    {ckGroupBox, Form::MountGroupBoxId, 10, 130, 358, 96, L"Mount Options"},
    {ckCheckBox, Form::HardDiskEmulationCheckBoxId, 190, 148, 166, 17, L"Hard Disk Emulation (slower)"},
    {ckLabel, Form::DriveLetterLabelId, 22, 148, 150, 14, L"Drive Letter"},
    {ckComboList, Form::DriveLetterComboBoxId, 22, 164, 80, 21},
    {ckCheckBox, Form::SaveToImageCheckBoxId, 190, 172, 166, 17, L"&Save Contents to Image"},
    {ckCheckBox, Form::MountAsRemovableCheckBoxId, 22, 196, 160, 17, L"Mount as &Removable"},
    {ckCheckBox, Form::SecurelyEraseCheckBoxId, 190, 196, 166, 17, L"&Wipe Memory on Dismount"},
    {ckGroupBox, Form::FileSystemGroupBoxId, 10, 232, 358, 122, L"File System Options"},
    {ckLabel, Form::FileSystemLabelId, 22, 250, 100, 14, L"File System"},
    {ckComboList, Form::FileSystemComboBoxId, 22, 266, 100, 21},
    {ckLabel, Form::FolderLabelId, 140, 250, 216, 14, L"Create Folders"},
    {ckEdit, Form::FolderMemoId, 140, 266, 216, 78, L"",
     ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL},
};
const TControlSpec AdvancedButton[] = {
    {ckButton, Form::AdvancedButtonId, 10, 365, 75, 25, L"&Advanced"},
};
// Spanning the dialog: they grow when a language widens it.
const int Stretched[] = {Form::DiskInfoGroupBoxId, Form::SizeInfoLabelId,      Form::ImageFileEditId,
                         Form::MountGroupBoxId,    Form::FileSystemGroupBoxId, Form::FolderLabelId,
                         Form::FolderMemoId};
// Shifted rather than stretched when the dialog widens: the size label, the browse button inside
// the image edit, and OK and Cancel.
const int Moved[] = {Form::ImageSizeLabelId, Form::BrowseImageButtonId, IDOK, IDCANCEL};

// The item index serves as the TFileSystemType in FileSystem and SetFileSystem, so this order must
// match fsRAW through fsNTFS.
const wchar_t* const FileSystemItems[] = {L"RAW", L"FAT", L"FAT32", L"NTFS"};

std::wstring Tr(const wchar_t* Text) {
    return Lang().GetItemName(Text);
}

// The file's length when Name opens as a file (links followed), asking for
// no access at all: a read-only or busy image is sized as well.
std::optional<uint64_t> ExistingFileSize(const std::wstring& Name) {
    HANDLE file = CreateFileW(Name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A missing file or a folder name fails here and gives nullopt.
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    LARGE_INTEGER size{};
    BOOL ok = GetFileSizeEx(file, &size);
    // Closed before the result is checked, so a failed size query does not leak the handle.
    CloseHandle(file);
    if (!ok)
        return std::nullopt;
    return static_cast<uint64_t>(size.QuadPart);
}

// A check of the OK button that failed, with its message.
class ECheckFailed : public Exception {
public:
    using Exception::Exception;
};

} // namespace

// UsedFreeMemory is added to the engine's free memory both in the free-memory label and in the 95%
// check.
TAddDiskForm::TAddDiskForm(HWND Owner, bool BootDisk, uint64_t UsedFreeMemory)
    : FBootDisk(BootDisk), FUsedFreeMemory(UsedFreeMemory) {
    TFormSpec desc{L"TAddDiskForm", L"Add/Edit Disk"};
    // Group boxes paint no inside of their own: the form paints under them.
    desc.Style = WS_CAPTION | WS_SYSMENU;
    desc.ClientWidth = ClientWidth;
    desc.ClientHeight = ClientHeight;
    CreateForm(desc, Owner);
}

void TAddDiskForm::OnCreate() {
    AddControls(Controls);
    // The frame sits 10 units from the right and bottom edges.
    ModalCtlFrame.Create(*this, ClientWidth - 10 - TModalCtlFrame::Width,
                         ClientHeight - 10 - TModalCtlFrame::Height);
    AddControls(AdvancedButton);
    Item<TUpDown>(SizeUpDownId).SetRange(SizeMin, SizeMax);
    Item<TUpDown>(SizeUpDownId).SetPosition(1);
    FBoldFont = CreateUiFont(Dpi(), 8, true);
    Item(SizeInfoLabelId).SetFont(FBoldFont.Get());
    Item(ImageSizeLabelId).SetFont(FBoldFont.Get());
    Item(ImageSizeLabelId).SetVisible(false);
    // Two buttons inside the image edit: "+" creates a new image, "..." browses for one.
    ImageFileEdit().AddButtons(CreateImageButtonId, L"+", BrowseImageButtonId, L"...");
    TComboBox letters = Item<TComboBox>(DriveLetterComboBoxId);
    // The drop-down shows up to 20 letters before it scrolls.
    letters.Send(CB_SETMINVISIBLE, 20);
    TComboBox fileSystems = Item<TComboBox>(FileSystemComboBoxId);
    for (const wchar_t* name : FileSystemItems)
        fileSystems.AddItem(name);
    FormCreate();
}

void TAddDiskForm::FormCreate() {
    Window().SetText(Tr(L"Add/Edit Disk"));
    Item(DiskInfoGroupBoxId).SetText(Tr(L"Disk Information"));
    Item(SizeLabelId).SetText(Tr(L"Size (MB)"));
    Item(ImageFileLabelId).SetText(Tr(L"Image File Name (optional)"));
    Item(MountGroupBoxId).SetText(Tr(L"Mount Options"));
    Item(DriveLetterLabelId).SetText(Tr(L"Drive Letter"));
    Item(MountAsRemovableCheckBoxId).SetText(Tr(L"Mount as &Removable"));
    Item(HardDiskEmulationCheckBoxId).SetText(Tr(L"&Hard Disk Emulation (slower)"));
    Item(SaveToImageCheckBoxId).SetText(Tr(L"&Save Contents to Image"));
    Item(SecurelyEraseCheckBoxId).SetText(Tr(L"&Wipe Memory on Dismount"));
    Item(FileSystemGroupBoxId).SetText(Tr(L"File System Options"));
    Item(FileSystemLabelId).SetText(Tr(L"File System"));
    Item(FolderLabelId).SetText(Tr(L"Create Folders"));
    Item(AdvancedButtonId).SetText(Tr(L"&Advanced"));
    ModalCtlFrame.Translate();
    // Translated captions get a window 25% wider, rounded half to even: a width of 390 becomes 488
    // (487.5 to the even neighbour), and the 98 extra go to WidenControls for the stretched and
    // moved controls.
    if (!Lang().IsEnglish()) {
        auto wider = [](LONG Value) { return static_cast<int>(RoundHalfEven(Value * 1.25)); };
        RECT r = Window().WindowRect();
        int width = r.right - r.left;
        SetWindowPos(Handle(), nullptr, 0, 0, wider(width), r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        WidenControls(*this, wider(width) - width, Stretched, Moved);
        RECT removable = Item(MountAsRemovableCheckBoxId).RectInParent();
        Item(MountAsRemovableCheckBoxId)
            .Move(removable.left, removable.top, wider(removable.right - removable.left),
                  removable.bottom - removable.top);
        RECT hdd = Item(HardDiskEmulationCheckBoxId).RectInParent();
        // The right-hand check boxes scale too: a left edge of 190 becomes 238, and all three take
        // the Hard Disk Emulation box's new left edge and width.
        int left = wider(hdd.left), checkWidth = wider(hdd.right - hdd.left);
        for (int id : {HardDiskEmulationCheckBoxId, SaveToImageCheckBoxId, SecurelyEraseCheckBoxId}) {
            RECT box = Item(id).RectInParent();
            Item(id).Move(left, box.top, checkWidth, box.bottom - box.top);
        }
        // Its caption is among the longest in some languages (Arabic at 96 dpi).
        RECT advanced = Item(AdvancedButtonId).RectInParent();
        Item(AdvancedButtonId)
            .Move(advanced.left, advanced.top, wider(advanced.right - advanced.left),
                  advanced.bottom - advanced.top);
        // The size changed, so the window is centred on its owner again.
        CenterOn(Window().Owner());
    }

    // Shown in whole megabytes, rounded down.
    uint64_t free = GetFreeEngineMemory() + FUsedFreeMemory;
    Item(SizeInfoLabelId).SetText(FormatText(Tr(L"%u MB free"), {free / MegaByte}));

    TComboBox letters = Item<TComboBox>(DriveLetterComboBoxId);
    letters.Clear();
    // Bit 0 is A; every letter with a clear bit is offered, so a mask of 0b1100 (C and D in use)
    // offers A, B and E onward.
    DWORD used = GetLogicalDrives();
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter)
        if (!(used & (1u << (letter - L'A'))))
            AddLetter(letter);
    letters.SetItemIndex(0);

    // A boot disk does not offer wiping on dismount.
    if (FBootDisk)
        Item(SecurelyEraseCheckBoxId).SetVisible(false);
}

void TAddDiskForm::AddLetter(wchar_t Letter) const {
    TComboBox letters = Item<TComboBox>(DriveLetterComboBoxId);
    // The item text is the letter and a colon, e.g. "E:"; a letter already listed is not added
    // again, which SetLetter relies on.
    std::wstring text{Letter, L':'};
    for (int i = 0; i < letters.Count(); ++i)
        if (letters.ItemText(i) == text)
            return;
    letters.AddItem(text);
}

void TAddDiskForm::OnShow(bool Showing) {
    // Enabled states follow whatever the setters put in before showing.
    if (Showing)
        UpdateControls();
}

bool TAddDiskForm::OnCommand(const TCommandArgs& Args) {
    switch (Args.Id) {
    case ImageFileEditId:
        // Other edit notifications, such as focus changes, are left unhandled.
        if (Args.Code != EN_CHANGE)
            return false;
        ImageFileEditChange();
        return true;
    case FileSystemComboBoxId:
        if (Args.Code != CBN_SELCHANGE)
            return false;
        UpdateControls();
        return true;
    case CreateImageButtonId:
        CreateImageClick();
        return true;
    case BrowseImageButtonId:
        BrowseImageClick();
        return true;
    case AdvancedButtonId:
        AdvancedButtonClick();
        return true;
    case IDOK:
        OKButtonClick();
        return true;
    default:
        return false;
    }
}

void TAddDiskForm::UpdateControls() const {
    // With an image, size and file system come from the image, so their controls are off and Save
    // to Image applies only then; folders need FAT, FAT32 or NTFS and no image.
    bool image = HasImage();
    int fileSystem = Item<TComboBox>(FileSystemComboBoxId).ItemIndex();
    bool formatted = fileSystem == fsFAT || fileSystem == fsFAT32 || fileSystem == fsNTFS;
    Item(SizeEditId).SetEnabled(!image);
    Item(SizeUpDownId).SetEnabled(!image);
    Item(FolderLabelId).SetEnabled(!image && formatted);
    Item(FolderMemoId).SetEnabled(!image && formatted);
    Item(SaveToImageCheckBoxId).SetEnabled(image);
    Item(SecurelyEraseCheckBoxId).SetEnabled(!image);
    Item(FileSystemComboBoxId).SetEnabled(!image);
}

void TAddDiskForm::ImageFileEditChange() {
    UpdateControls();
    TLabel label = Item<TLabel>(ImageSizeLabelId);
    // Shown only while the named file opens; 1,572,864 bytes reads "Size 1 MB", rounded down.
    std::optional<uint64_t> size = HasImage() ? ExistingFileSize(ImageFile()) : std::nullopt;
    if (size) {
        label.SetText(FormatText(Tr(L"Size %u MB"), {*size / MegaByte}));
        label.SetVisible(true);
    } else {
        label.SetVisible(false);
    }
}

void TAddDiskForm::CreateImageClick() {
    TImageCreator creator;
    if (!AskForNewImage(Handle(), creator))
        return;
    // An existing file of the chosen name is overwritten.
    creator.SetOverwrite(true);
    try {
        {
            TProgressWindow busy(Handle());
            busy.SetLabelText(Tr(L"Creating image..."));
            creator.CreateImage();
        }
        SetImageFile(creator.FileName());
    } catch (const EVolumeError& e) {
        Prompt().ShowMessageBox(Handle(), e.Message(), std::wstring(), MB_OK | MB_ICONERROR);
    }
}

void TAddDiskForm::BrowseImageClick() {
    std::wstring name;
    if (AskForImageFile(Handle(), name))
        SetImageFile(name);
}

void TAddDiskForm::AdvancedButtonClick() {
    TAddDiskMoreSettingsForm more(Handle());
    // FileSystem throws when no file system is selected.
    TFileSystemType fileSystem = FileSystem();
    more.SetEnableVolumeLabel(fileSystem != fsRAW);
    more.SetEnableCompression(fileSystem == fsNTFS);
    more.SetEnableAutoFlush(HasImage() && SaveToImage());
    more.SetPopupVolumeLabel(FVolumeLabel);
    more.SetPopupCompression(FVolumeCompression);
    more.SetPopupAutoFlush(FAutoFlush);
    more.SetPopupAutoFlushTime(FAutoFlushTime);
    more.SetPopupNumaNode(FNumaNode);
    more.SetPopupSpecNuma(FSpecNuma);
    // Cancel keeps the fields as they were; only OK copies the dialog's values back.
    if (more.ShowModal() != mrOk)
        return;
    FVolumeLabel = more.PopupVolumeLabel();
    FVolumeCompression = more.PopupCompression();
    FAutoFlush = more.PopupAutoFlush();
    FAutoFlushTime = more.PopupAutoFlushTime();
    FNumaNode = more.PopupNumaNode();
    FSpecNuma = more.PopupSpecNuma();
}

void TAddDiskForm::OKButtonClick() {
    // The frame has set the result to OK already; a failure takes it back,
    // so the dialog stays open with the entries as they are.
    try {
        CheckEntries();
        return;
    } catch (const Exception& e) {
        SetModalResult(mrNone);
        Prompt().ShowMessageBox(Handle(), e.Message(), std::wstring(), MB_OK | MB_ICONINFORMATION);
    } catch (const std::exception& e) {
        SetModalResult(mrNone);
        Prompt().ShowMessageBox(Handle(), Utf8ToWide(e.what()), std::wstring(), MB_OK | MB_ICONINFORMATION);
    }
}

// Checks in order, each throwing ECheckFailed with its message: the size against the file system's
// range without an image or the image's existence with one, nested folders on a boot disk, the
// minimum size, and 95% of available memory. Only when all pass are size and options written back.
void TAddDiskForm::CheckEntries() {
    bool image = HasImage();
    int position = Item<TUpDown>(SizeUpDownId).Position();
    if (!image) {
        TFileSystemType fileSystem = FileSystem();
        // A file system with no range sets no limit here. A negative position fails before the
        // cast, which would turn it into a huge unsigned value.
        if (std::optional<TSizeRange> range = FileSystemSizeRange(fileSystem))
            if (position < 0 || static_cast<uint32_t>(position) < range->Min ||
                static_cast<uint32_t>(position) > range->Max)
                throw ECheckFailed(FormatText(Tr(L"%s requires the disk to be %u to %u MB in size"),
                                              {FileSystemName(fileSystem), range->Min, range->Max}));
    } else if (!ExistingFileSize(ImageFile())) {
        // An image that cannot be opened and sized counts as missing.
        throw ECheckFailed(Tr(L"Specified image file does not exist"));
    }
    if (FBootDisk) {
        std::vector<std::wstring> folders = CreateFolders();
        if (std::any_of(folders.begin(), folders.end(), IsNestedFolder))
            throw ECheckFailed(Tr(L"Nested folders are not allowed on a boot disk"));
    }
    // Held as a signed 32-bit count, as the up-down position is.
    int32_t size = image ? static_cast<int32_t>(FileSizeByName(ImageFile()) / MegaByte) : position;
    // An image counts in whole megabytes rounded down, so a 512 KB file counts as 0 MB and fails
    // here.
    if (size < SizeMin)
        throw ECheckFailed(FormatText(Tr(L"RAM disk size must be between %d and %d MB"), {SizeMin, SizeMax}));
    // Free engine memory plus UsedFreeMemory, in whole megabytes.
    uint64_t available = (GetFreeEngineMemory() + FUsedFreeMemory) / MegaByte;
    if (static_cast<uint64_t>(size) > NinetyFivePercentLimit(available))
        throw ECheckFailed(Tr(L"You cannot create a RAM disk exceeding 95% of the available RAM"));
    // Writes the checked size back, so with an image Size() reports the image's whole megabytes.
    Item<TUpDown>(SizeUpDownId).SetPosition(size);
    ClearDisabledOptions();
}

void TAddDiskForm::ClearDisabledOptions() {
    // A disabled check box may still be checked; clearing it makes the getters report false for
    // options that do not apply.
    for (int id : {HardDiskEmulationCheckBoxId, SaveToImageCheckBoxId, MountAsRemovableCheckBoxId,
                   SecurelyEraseCheckBoxId})
        if (!Item(id).Enabled())
            Item<TCheckBox>(id).SetChecked(false);
    // With an image the file system is forced to RAW and the folder list emptied, matching what
    // UpdateControls disables.
    if (HasImage()) {
        SetFileSystem(fsRAW);
        Item(FolderMemoId).SetText(L"");
    }
}

std::wstring TAddDiskForm::ImageFile() const {
    return Item(ImageFileEditId).Text();
}
void TAddDiskForm::SetImageFile(const std::wstring& Value) {
    Item(ImageFileEditId).SetText(Value);
}
uint64_t TAddDiskForm::Size() const {
    // The position in megabytes times 2^20, computed in 64 bits: 1024 gives 1,073,741,824 bytes.
    return static_cast<uint64_t>(Item<TUpDown>(SizeUpDownId).Position()) * MegaByte;
}
void TAddDiskForm::SetSize(uint64_t Value) {
    // Bytes to whole megabytes, rounded down and capped at INT_MAX: 1,572,864 bytes becomes 1.
    Item<TUpDown>(SizeUpDownId).SetPosition(static_cast<int>(std::min<uint64_t>(Value / MegaByte, INT_MAX)));
}
wchar_t TAddDiskForm::Letter() const {
    TComboBox letters = Item<TComboBox>(DriveLetterComboBoxId);
    int index = letters.ItemIndex();
    // No selection or an empty item gives L'\0'.
    std::wstring text = index < 0 ? std::wstring() : letters.ItemText(index);
    return text.empty() ? L'\0' : text[0];
}
void TAddDiskForm::SetLetter(wchar_t Value) {
    // Added first, so a letter in use, and so left out of the list, can still be selected.
    AddLetter(Value);
    TComboBox letters = Item<TComboBox>(DriveLetterComboBoxId);
    std::wstring text{Value, L':'};
    for (int i = 0; i < letters.Count(); ++i)
        if (letters.ItemText(i) == text)
            letters.SetItemIndex(i);
}
bool TAddDiskForm::Removable() const {
    return Item<TCheckBox>(MountAsRemovableCheckBoxId).Checked();
}
void TAddDiskForm::SetRemovable(bool Value) {
    Item<TCheckBox>(MountAsRemovableCheckBoxId).SetChecked(Value);
}
bool TAddDiskForm::SaveToImage() const {
    return Item<TCheckBox>(SaveToImageCheckBoxId).Checked();
}
void TAddDiskForm::SetSaveToImage(bool Value) {
    Item<TCheckBox>(SaveToImageCheckBoxId).SetChecked(Value);
}
bool TAddDiskForm::EraseEnabled() const {
    return Item<TCheckBox>(SecurelyEraseCheckBoxId).Checked();
}
void TAddDiskForm::SetEraseEnabled(bool Value) {
    Item<TCheckBox>(SecurelyEraseCheckBoxId).SetChecked(Value);
}
TFileSystemType TAddDiskForm::FileSystem() const {
    int index = Item<TComboBox>(FileSystemComboBoxId).ItemIndex();
    // An index of -1, nothing selected, throws rather than giving an invalid type.
    if (index < fsRAW || index > fsNTFS)
        throw Exception(L"Assertion failed: no file system selected (AddDisk)");
    return static_cast<TFileSystemType>(index);
}
void TAddDiskForm::SetFileSystem(TFileSystemType Value) {
    // Values outside fsRAW..fsNTFS have no combo item and are rejected.
    if (Value < fsRAW || Value > fsNTFS)
        throw Exception(L"Assertion failed: unknown file system (AddDisk)");
    Item<TComboBox>(FileSystemComboBoxId).SetItemIndex(Value);
}
std::vector<std::wstring> TAddDiskForm::CreateFolders() const {
    return SplitLines(Item(FolderMemoId).Text());
}
void TAddDiskForm::SetCreateFolders(const std::vector<std::wstring>& Value) {
    Item(FolderMemoId).SetText(JoinLines(Value));
}
bool TAddDiskForm::HDDEmulation() const {
    return Item<TCheckBox>(HardDiskEmulationCheckBoxId).Checked();
}
void TAddDiskForm::SetHDDEmulation(bool Value) {
    Item<TCheckBox>(HardDiskEmulationCheckBoxId).SetChecked(Value);
}
