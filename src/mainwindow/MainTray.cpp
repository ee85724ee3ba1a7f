// The notification-area icon and its menu.
#include "app/MainGUI.h"
#include "app/StartUp.h"
#include "localisation/LangClass.h"
#include "mainwindow/MainCommands.h"
#include "model/Volumes.h"
#include "res/resource.h"
#include "ui/Menu.h"

void TNvMainGUIForm::SetTrayIconVisible(bool Visible) {
    if (!FTrayIcon) {
        FTrayIcon = std::make_unique<TTrayIcon>(Handle());
        FTrayPicture.Reset(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_TRAY),
                                                         IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                         GetSystemMetrics(SM_CYSMICON), 0)));
        if (!FTrayPicture)
            FTrayPicture.Reset(static_cast<HICON>(
                LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAINICON), IMAGE_ICON,
                           GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)));
        FTrayIcon->SetIcon(FTrayPicture.Get());
    }
    FTrayIcon->SetVisible(Visible);
}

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

void TNvMainGUIForm::OnTaskbarCreated() {
    if (FTrayIcon)
        FTrayIcon->TaskbarCreated();
}

void TNvMainGUIForm::TrayIconClick() {
    ShowMainWindow();
}

void TNvMainGUIForm::PopupMenuTrayPopup() {
    BuildTrayDiskMenu();
    FActionList.UpdateAll();
    POINT pos{};
    GetCursorPos(&pos);
    // The menu closes when the user clicks elsewhere only if the window is in front.
    SetForegroundWindow(Handle());
    TrackPopupMenu(FTrayMenu.Get(), TPM_RIGHTBUTTON | TPM_BOTTOMALIGN, pos.x, pos.y, 0, Handle(), nullptr);
    PostMessageW(Handle(), WM_NULL, 0, 0);
}

void TNvMainGUIForm::BuildTrayDiskMenu() {
    TMenu menu(FTrayDiskMenu);
    FActionList.UnbindMenu(FTrayMenu.Get());
    menu.Clear();
    menu.AppendSeparator();
    menu.Append(aiMountAll, L"");
    menu.Append(aiUnmountAll, L"");
    FActionList.BindMenu(FTrayMenu.Get());
}
