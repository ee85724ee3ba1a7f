/*
 * Shows the volumes the engine has open from image files in a virtual list view and dismounts the
 * selected one when OK is clicked. The list view holds no row data: it only knows the row count,
 * and each cell is filled on request (LVN_GETDISPINFOW) from FOpenVolumeList. OnCreate builds the
 * controls with English headers and then calls FormCreate, which creates the volume list and puts
 * in the translated texts. UpdateDisplay and OKButtonClick dereference FOpenVolumeList, so they
 * need FormCreate to have run first and OnDestroy not yet. A failed ordinary dismount leads to a
 * forced-dismount question.
 */
#include "dialogs/UnmountImage.h"

#include "base/Text.h"
#include "dialogs/BusyDialog.h"
#include "engine/Format.h"
#include "engine/VirtualVolume.h"
#include "localisation/LangClass.h"
#include "model/Volumes.h"
#include "res/resource.h"
#include "ui/Pictures.h"
#include "ui/Prompt.h"

namespace {

using enum TControlKind;
using U = TUnmountImageForm;
// Each entry gives kind, id, four layout numbers, caption and window style; the label starts at
// 52, just right of the logo that ends at 42 in LogoRect.
const TControlSpec Controls[] = {
    {ckLabel, U::InfoLabelId, 52, 20, 352, 13, L"Currently mounted images", SS_NOPREFIX},
    // The dialog owns the row pictures: the list leaves them alone when it goes.
    {ckListView, U::ListViewId, 10, 52, 394, 184, L"", LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHAREIMAGELISTS},
};
constexpr RECT LogoRect{10, 10, 42, 42};
// 404 is the list view's left edge of 10 plus its width of 394.
constexpr int FrameX = 404 - 167;
constexpr int FrameY = 243;
// Index of the picture every row shows, counted in 16-pixel cells of the IDB_MENU strip that
// LoadRowPictures adds.
constexpr int ImageListPicture = 2;
// 2 to the power 20, so the size column truncates: 1572864 bytes shows as 1.
constexpr uint64_t MegaByte = 1048576;

// The current language's text for an English source text.
std::wstring Tr(const wchar_t* Text) {
    return Lang().GetItemName(Text);
}

// The main window's small pictures, for the rows.
TImageListHandle LoadRowPictures() {
    // 16 by 16 pictures in 32-bit colour with no mask; ImageList_Add cuts the strip into as many
    // 16-pixel cells as fit its width.
    TImageListHandle list(ImageList_Create(16, 16, ILC_COLOR32, 8, 0));
    TBitmapHandle strip(static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_MENU),
                                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    // When either handle is empty the rows get no picture, but the list handle is still returned,
    // possibly empty.
    if (list && strip)
        ImageList_Add(list.Get(), strip.Get(), nullptr);
    return list;
}

} // namespace

TUnmountImageForm::TUnmountImageForm() = default;
TUnmountImageForm::~TUnmountImageForm() = default;

// The client size comes from the class constants, and the window is centred on Owner.
void TUnmountImageForm::Create(HWND Owner) {
    TFormSpec desc{L"TUnmountImageForm", L"Unmount Image"};
    desc.ClientWidth = ClientWidth;
    desc.ClientHeight = ClientHeight;
    desc.Position = TFormPosition::fpOwnerCenter;
    CreateForm(desc, Owner);
}

int TUnmountImageForm::Execute(HWND Owner) {
    Create(Owner);
    return ShowModal();
}

// FImages stays a member because the list view shares it and does not destroy it. The third column
// takes whatever client width the first two leave, but never less than Scale(60): a 390-pixel
// client at unit scale gives 390 - 220 = 170.
void TUnmountImageForm::OnCreate() {
    AddControls(Controls);
    FModalCtlFrame.Create(*this, FrameX, FrameY);
    FLogo = LoadPicture(IDB_LOGO);
    FImages = LoadRowPictures();
    TListView list = ListView();
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    list.SetImageList(FImages.Get());
    list.AddColumn(L"Drive Letter", Scale(120));
    list.AddColumn(L"Size (MB)", Scale(100));
    RECT client = list.ClientRect();
    list.AddColumn(L"Image File", std::max<int>(Scale(60), client.right - Scale(220)));
    FormCreate();
}

// Only volumes of kind etFile are listed. Setting the item count is what makes the owner-data list
// ask for rows. The headers added in OnCreate are replaced here with their translations.
void TUnmountImageForm::FormCreate() {
    FOpenVolumeList = std::make_unique<TOpenVolumeList>(etFile);
    ListView().Send(LVM_SETITEMCOUNT, static_cast<WPARAM>(FOpenVolumeList->Count()));
    Window().SetText(Tr(L"Unmount Image"));
    Item<TLabel>(InfoLabelId).SetText(Tr(L"Currently mounted images"));
    TListView list = ListView();
    list.SetColumnHeader(0, Tr(L"Drive Letter"));
    list.SetColumnHeader(1, Tr(L"Size (MB)"));
    list.SetColumnHeader(2, Tr(L"Image File"));
    FModalCtlFrame.Translate();
}

// After this, ListViewData answers nothing, because it checks for a null list.
void TUnmountImageForm::OnDestroy() {
    FOpenVolumeList.reset();
}

// Re-enumerates first, then resets the count and invalidates, so the visible rows are requested
// again with the new data.
void TUnmountImageForm::UpdateDisplay() {
    FOpenVolumeList->Refresh();
    ListView().Send(LVM_SETITEMCOUNT, static_cast<WPARAM>(FOpenVolumeList->Count()));
    ListView().Invalidate();
}

// Only display requests from the list view are handled; every notification, handled or not,
// returns 0.
LRESULT TUnmountImageForm::OnNotify(const NMHDR& Header) {
    if (Header.idFrom == ListViewId && Header.code == LVN_GETDISPINFOW)
        ListViewData(const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(Header)));
    return 0;
}

// Answers one cell request. A row index outside the current count is ignored.
void TUnmountImageForm::ListViewData(NMLVDISPINFOW& Info) {
    LVITEMW& item = Info.item;
    if (!FOpenVolumeList || item.iItem < 0 || item.iItem >= FOpenVolumeList->Count())
        return;
    const TOpenVolume& volume = *FOpenVolumeList->GetItem(item.iItem);
    if (item.mask & LVIF_IMAGE)
        item.iImage = ImageListPicture;
    // The text goes out through FItemText's buffer, which stays valid only until the next request
    // overwrites it. For example, letter E gives "E:", and 2147483648 bytes gives "2048".
    if (item.mask & LVIF_TEXT) {
        switch (item.iSubItem) {
        case 0:
            FItemText = std::wstring(1, volume.Letter()) + L":";
            break;
        case 1:
            FItemText = std::to_wstring(volume.Size() / MegaByte);
            break;
        // Column 2 and any higher sub-item show the image file name.
        default:
            FItemText = volume.FileName();
            break;
        }
        item.pszText = FItemText.data();
    }
}

// Only a click on OK is handled here; every other command is reported as not handled.
bool TUnmountImageForm::OnCommand(const TCommandArgs& Args) {
    if (Args.Id == IDOK && Args.Code == BN_CLICKED) {
        OKButtonClick();
        return true;
    }
    return false;
}

// With no row selected, or a stale index past the list's count, nothing happens.
void TUnmountImageForm::OKButtonClick() {
    int selected = ListView().SelectedIndex();
    if (selected < 0 || selected >= FOpenVolumeList->Count())
        return;
    try {
        Dismount(*FOpenVolumeList->GetItem(selected));
    } catch (const TDismountDeclined&) {
        // The user declined the force, so no message is shown; the modal result is set back to
        // mrNone.
        SetModalResult(mrNone);
    } catch (const Exception& e) {
        // Engine and program errors are shown in an error box, and the modal result goes back to
        // mrNone.
        Prompt().ShowMessageBox(Handle(), e.Message(), L"", MB_OK | MB_ICONERROR);
        SetModalResult(mrNone);
    } catch (const std::exception& e) {
        Prompt().ShowMessageBox(Handle(), Utf8ToWide(e.what()), L"", MB_OK | MB_ICONERROR);
        SetModalResult(mrNone);
    }
}

// Null when the active window is not a form of this class.
TUnmountImageForm* TUnmountImageForm::ActiveForm() {
    return dynamic_cast<TUnmountImageForm*>(TForm::FromHandle(GetActiveWindow()));
}

// The first, unforced attempt runs under a progress window that closes when its try block ends,
// before any question appears. Only EVolumeError leads to the force question; any other exception
// from that attempt passes straight to the caller.
void TUnmountImageForm::Dismount(TOpenVolume& Volume) {
    try {
        TProgressWindow busy(Handle());
        busy.SetLabelText(Tr(L"Unmounting..."));
        Volume.Dismount(false);
        return;
    } catch (const EVolumeError&) {
    }
    std::wstring question = FormatText(
        Tr(L"Unable to dismount volume %s Perhaps it contains open files or is locked. Force dismount?"),
        {std::wstring(1, Volume.Letter()) + L":"});
    if (Prompt().ShowMessageBox(Handle(), question, L"", MB_YESNO | MB_ICONWARNING) != IDYES)
        throw TDismountDeclined();
    // Errors from the forced dismount are not caught here and go to the caller.
    TProgressWindow busy(Handle());
    busy.SetLabelText(Tr(L"Unmounting..."));
    Volume.Dismount(true);
}

// The logo's rectangle is scaled on every paint, so it follows the form's current scale.
void TUnmountImageForm::OnPaint(HDC DC, const RECT&) {
    DrawPicture(DC, FLogo.Get(),
                {Scale(LogoRect.left), Scale(LogoRect.top), Scale(LogoRect.right), Scale(LogoRect.bottom)});
}
