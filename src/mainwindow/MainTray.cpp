// The notification-area icon and its menu.
#include "app/MainGUI.h"
#include "app/StartUp.h"
#include "localisation/LangClass.h"
#include "mainwindow/MainCommands.h"
#include "model/Volumes.h"
#include "res/resource.h"
#include "mainwindow/DiskListText.h"
#include "ui/Direction.h"
#include "ui/Menu.h"

#include <algorithm>

// The icon object and its picture are made on the first call only; later calls just show or hide
// the existing icon.
void TNvMainGUIForm::SetTrayIconVisible(bool Visible) {
    if (!FTrayIcon) {
        FTrayIcon = std::make_unique<TTrayIcon>(Handle());
        FTrayPicture.Reset(
            static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_TRAY), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)));
        // Falls back to the main icon at the same small size when the tray picture cannot be
        // loaded.
        if (!FTrayPicture)
            FTrayPicture.Reset(static_cast<HICON>(
                LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAINICON), IMAGE_ICON,
                           GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)));
        FTrayIcon->SetIcon(FTrayPicture.Get());
    }
    FTrayIcon->SetVisible(Visible);
}

// Releasing the left button opens the main window; releasing the right button or pressing the
// context-menu key shows the menu. Other mouse events are ignored.
void TNvMainGUIForm::OnTrayIcon(const TTrayArgs& Args) {
    switch (Args.Event) {
    case WM_LBUTTONUP:
        TrayIconClick();
        break;
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU:
        PopupMenuTrayPopup();
        break;
    default:
        break;
    }
}

// Forwarded only once the icon exists; before the first SetTrayIconVisible there is nothing to put
// back on a new taskbar.
void TNvMainGUIForm::OnTaskbarCreated() {
    if (FTrayIcon)
        FTrayIcon->TaskbarCreated();
}

void TNvMainGUIForm::TrayIconClick() {
    ShowMainWindow();
}

// The order matters: the disk submenu is rebuilt first, so UpdateAll then sets captions and states
// for the new items as well.
void TNvMainGUIForm::PopupMenuTrayPopup() {
    BuildTrayDiskMenu();
    FActionList.UpdateAll();
    POINT pos{};
    GetCursorPos(&pos);
    // The menu closes when the user clicks elsewhere only if the window is in front.
    SetForegroundWindow(Handle());
    TrackPopupMenu(FTrayMenu.Get(), TPM_RIGHTBUTTON | TPM_BOTTOMALIGN | PopupMenuAlignment(Handle()), pos.x,
                   pos.y, 0, Handle(), nullptr);
    // Posting an empty message after TrackPopupMenu returns is the usual companion of
    // SetForegroundWindow, so that the next popup of this menu shows and closes normally.
    PostMessageW(Handle(), WM_NULL, 0, 0);
}

// The tray menu is unbound while its disk items are replaced and bound again once Mount All and
// Unmount All are back. At most TrayDiskMaxDisks disks are listed, so each id stays inside the
// range TrayDiskCommand decodes. For example, Mount on disk 2 gets 3000 + 2 * 8 + 1 = 3017.
void TNvMainGUIForm::BuildTrayDiskMenu() {
    TMenu menu(FTrayDiskMenu);
    FActionList.UnbindMenu(FTrayMenu.Get());
    // Deleting an item destroys its submenu with it.
    menu.Clear();
    const bool canModify = CanModify();
    // The cap keeps ids below 3000 + 1000 * 8 = 11000, the upper bound that TrayDiskCommand
    // accepts.
    const int count = FUserVolumeList ? std::min(FUserVolumeList->Count(), TrayDiskMaxDisks) : 0;
    for (int i = 0; i < count; ++i) {
        const TUserVolume& disk = *FUserVolumeList->GetItem(i);
        const bool mounted = disk.Mounted();
        TMenu sub(CreatePopupMenu());
        // The action's caption of now, so the item follows the language; its
        // state is fixed until the next popup.
        auto add = [&](TTrayDiskCommand Command, int Action, bool Enabled) {
            const int id = TrayDiskItemId(i, Command);
            sub.Append(id, FActionList.Find(Action)->Caption);
            sub.SetEnabled(id, Enabled);
        };
        add(tdBrowse, aiBrowseVolume, mounted && canModify);
        sub.AppendSeparator();
        add(tdMount, aiMount, !mounted && canModify);
        add(tdUnmount, aiUnmount, mounted && canModify);
        // Saving also needs the disk's own save-to-image option and a non-empty image file name.
        add(tdSaveToImage, aiSaveToImage,
            mounted && canModify && disk.SaveToImage() && !disk.ImageFile().empty());
        sub.AppendSeparator();
        add(tdProperties, aiProperties, canModify);
        menu.AppendSubMenu(sub.Handle(), TrayDiskCaption(disk));
        // After Clear, disk i's submenu is the item at position i, so the picture is set by
        // position.
        menu.SetImageAt(i, mounted ? FTrayMountedBitmap : FTrayUnmountedBitmap);
    }
    menu.AppendSeparator();
    // These two items get empty captions here; after binding, updating each action gives them
    // their text and state.
    menu.Append(aiMountAll, L"");
    menu.Append(aiUnmountAll, L"");
    FActionList.BindMenu(FTrayMenu.Get());
    FActionList.Update(*FActionList.Find(aiMountAll));
    FActionList.Update(*FActionList.Find(aiUnmountAll));
    // The new items read the same way as the rest of the menu.
    SetMenuRightToLeft(FTrayMenu.Get(), IsMirrored(Handle()));
}

// Ids outside the per-disk range return false, so OnCommand reports them as not handled here.
// Inside the range, the quotient gives the disk and the remainder gives the command. For example,
// 3017 gives 17 / 8 = 2 and 17 % 8 = 1, which is tdMount on disk 2. Remainders 5 to 7 match no
// command but still count as handled.
bool TNvMainGUIForm::TrayDiskCommand(int Id) {
    if (Id < TrayDiskFirstId || Id >= TrayDiskFirstId + TrayDiskMaxDisks * TrayDiskStride)
        return false;
    const int tag = (Id - TrayDiskFirstId) / TrayDiskStride;
    switch ((Id - TrayDiskFirstId) % TrayDiskStride) {
    case tdBrowse:
        TrayBrowseClick(tag);
        break;
    case tdMount:
        TrayMountClick(tag);
        break;
    case tdUnmount:
        TrayUnmountClick(tag);
        break;
    case tdSaveToImage:
        TraySaveToImageClick(tag);
        break;
    case tdProperties:
        TrayPropertiesClick(tag);
        break;
    default:
        break;
    }
    return true;
}

// A null result makes each Tray*Click handler below do nothing.
TUserVolume* TNvMainGUIForm::TrayDisk(int Index) const {
    // The list may have changed since the menu was built.
    if (!FUserVolumeList || Index < 0 || Index >= FUserVolumeList->Count())
        return nullptr;
    return FUserVolumeList->GetItem(Index);
}

void TNvMainGUIForm::TrayBrowseClick(int Tag) {
    if (TUserVolume* disk = TrayDisk(Tag))
        BrowseDisk(*disk);
}

void TNvMainGUIForm::TrayMountClick(int Tag) {
    if (TUserVolume* disk = TrayDisk(Tag))
        MountDisk(*disk);
}

void TNvMainGUIForm::TrayUnmountClick(int Tag) {
    if (TUserVolume* disk = TrayDisk(Tag))
        UnmountDisk(*disk, false);
}

void TNvMainGUIForm::TraySaveToImageClick(int Tag) {
    // The main window owns whatever SaveDiskToImage shows.
    if (TUserVolume* disk = TrayDisk(Tag))
        SaveDiskToImage(Handle(), *disk);
}

void TNvMainGUIForm::TrayPropertiesClick(int Tag) {
    if (TUserVolume* disk = TrayDisk(Tag))
        EditDiskProperties(*disk);
}
