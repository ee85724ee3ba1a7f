// The main window's components: pictures, actions, tool bar, disk list,
// status bar, main menu and the list's context menu.
#include "app/HighDPI.h"
#include "app/MainGUI.h"
#include "dialogs/About.h"
#include "dialogs/ProductInfo.h"
#include "engine/Common.h"
#include "localisation/LangClass.h"
#include "mainwindow/DiskListText.h"
#include "mainwindow/MainCommands.h"
#include "model/Volumes.h"
#include "res/resource.h"
#include "ui/Direction.h"
#include "ui/ListView.h"
#include "ui/Menu.h"
#include "ui/StatusBar.h"
#include "ui/ToolBar.h"
#include "update/UpdateCheck.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <utility>

namespace {

// Which test enables an action.
enum TEnableRule {
    // CreateActions gives actions with this rule no update test, so their state does not depend on
    // CanModify. The help, about and exit commands use it.
    erEvenIfInitFails,
    erAlways, // CanModify, despite the name
    // Tested by CanModifySelection.
    erIfSelected,
    erIfNotEmpty,
    erIfSelectedAndUnmounted,
    erIfSelectedAndMounted,
    // Tested by ActionSaveToImageUpdate.
    erSaveToImage,
    // CanModify, and an administrator whatever the configuration allows others.
    erIfAdministrator,
};

// One row per action. Image is used both as the tool bar button's index into the 32-pixel strip
// and as the menu picture's index into the 16-pixel menu strip, so both strips must keep the same
// order. -1 means no picture, and CreateMenus skips such rows.
struct TActionDef {
    TActionId Id;
    const wchar_t* Caption;
    const wchar_t* Hint;
    TShortcut Shortcut;
    int Image;
    TEnableRule Rule;
};

// Captions and hints are the English texts; the language pass translates them.
const TActionDef ActionDefs[] = {
    {aiAdd, L"&Add...", L"Add a New Disk", {}, 0, erAlways},
    {aiBootAdd, L"Add &Boot Disk...", L"Add a New Disk Mounted on Boot", {}, 0, erAlways},
    {aiDelete, L"&Delete", L"Delete Disk", {VK_DELETE, true}, 1, erIfSelected},
    {aiRefresh, L"&Refresh", L"Refresh Disk Display", {}, 4, erAlways},
    {aiMount, L"&Mount", L"Mount Selected Disk", {}, 2, erIfSelectedAndUnmounted},
    {aiUnmount, L"&Unmount", L"Unmount Selected Disk", {}, 3, erIfSelectedAndMounted},
    {aiMountAll, L"&Mount All", L"Mount All Disks", {}, -1, erIfNotEmpty},
    {aiUnmountAll, L"&Unmount All", L"Unmount All Disks", {}, -1, erIfNotEmpty},
    {aiProperties, L"&Properties", L"Disk Properties", {}, -1, erIfSelected},
    {aiBrowseVolume, L"&Browse", L"", {}, -1, erIfSelectedAndMounted},
    {aiSaveToImage, L"Save to Image", L"Save Disk Contents to the Image", {}, 6, erSaveToImage},
    {aiCreateImage, L"Create Image...", L"Create Image File", {}, -1, erAlways},
    {aiMountImage, L"Mount Image...", L"Mount Image File", {}, -1, erAlways},
    {aiUnmountImage, L"Unmount Image...", L"Unmount Image File", {}, -1, erAlways},
    {aiExportAllDisks, L"&Export Disks", L"Export disks to a file", {}, -1, erIfNotEmpty},
    {aiImportDisks, L"&Import Disks", L"Import disks from a file", {}, -1, erAlways},
    {aiApps, L"&Applications...", L"", {}, -1, erIfAdministrator},
    {aiSettings, L"&Settings...", L"", {}, -1, erAlways},
    {aiSetTempFolder, L"&Set Windows TEMP folder...", L"", {}, -1, erAlways},
    {aiLoadLanguage, L"Load &Language...", L"", {}, -1, erAlways},
    {aiAbout, L"&About", L"", {}, -1, erEvenIfInitFails},
    {aiWebSite, L"&Web-site", L"", {}, -1, erEvenIfInitFails},
    {aiCheckForUpdates, L"Check for &Updates", L"Check for a New Version", {}, -1, erEvenIfInitFails},
    {aiUserManual, L"User &Manual", L"Show User Manual", {VK_F1}, 5, erEvenIfInitFails},
    {aiShowApplication, L"RAM &Disk Manager", L"", {}, -1, erEvenIfInitFails},
    {aiExitApplication, L"&Exit", L"", {}, -1, erEvenIfInitFails},
};

// Tool bar buttons left to right; 0 is a separator 8 wide.
const int ToolBarButtons[] = {aiBootAdd, aiDelete,      aiRefresh, 0,           aiMount,
                              aiUnmount, aiSaveToImage, 0,         aiUserManual};

// Menus as tables: a top entry's caption and its items; 0 is a separator.
struct TMenuDef {
    const wchar_t* Caption;
    // Each id must be in ActionDefs, because CreateMenus reads FActionList.Find(id)->Caption
    // without checking for null.
    std::initializer_list<int> Items;
};
// The order of the entries gives each top menu's position in the menu bar.
const TMenuDef MainMenuDefs[] = {
    {L"&File", {aiExportAllDisks, aiImportDisks}},
    {L"&Disk",
     {aiAdd, aiBootAdd, aiDelete, aiRefresh, 0, aiMount, aiUnmount, 0, aiMountAll, aiUnmountAll, 0,
      aiProperties}},
    {L"&Image", {aiCreateImage, aiMountImage, aiUnmountImage}},
    {L"&Tools", {aiApps, aiSettings, aiSetTempFolder}},
    // The language submenu stands between the separator and Load Language.
    {L"&Help", {aiAbout, aiWebSite, aiCheckForUpdates, aiUserManual, 0}},
};
// The index of &Help in MainMenuDefs: File 0, Disk 1, Image 2, Tools 3, Help 4. It must change
// whenever entries are added before Help.
constexpr int HelpMenuPosition = 4;
// The list's context menu. Every id must be in ActionDefs, for the same reason as the main menu.
const int ListMenuItems[] = {aiBrowseVolume, aiDelete, 0, aiMount, aiUnmount, aiSaveToImage, 0, aiProperties};

const int ToolBarImageSize = 32;
const int SmallImageSize = 16;

// Flips each square picture of a 32-bit strip from left to right.
void MirrorCells(HBITMAP Strip, int CellSize) {
    // GetObjectW fills a whole DIBSECTION only for a DIB section. Any other bitmap, or one not 32
    // bits per pixel, is left untouched.
    DIBSECTION dib{};
    if (GetObjectW(Strip, sizeof(dib), &dib) != sizeof(dib) || dib.dsBm.bmBitsPixel != 32 || !dib.dsBm.bmBits)
        return;
    // Finishes any pending GDI drawing before the pixels are read and written directly.
    GdiFlush();
    auto* bits = static_cast<uint32_t*>(dib.dsBm.bmBits);
    // The row length in pixels, since each pixel is one 32-bit word.
    const int stride = dib.dsBm.bmWidthBytes / 4;
    // Only whole cells are reversed; leftover pixels at the right end narrower than a cell stay as
    // they are. A 224-pixel row of 32-pixel cells gives 7 cells.
    for (int y = 0; y < dib.dsBm.bmHeight; ++y)
        for (int cell = 0; cell + CellSize <= dib.dsBm.bmWidth; cell += CellSize)
            std::reverse(bits + y * stride + cell, bits + y * stride + cell + CellSize);
}

// A strip of square pictures from the program's resources; an empty list
// when the resource is missing. Mirrored: each picture flipped left to right.
TImageListHandle LoadImageStrip(int ResourceId, int CellSize, bool Mirrored = false) {
    // LR_CREATEDIBSECTION makes the loaded bitmap a DIB section, so MirrorCells can reach its
    // pixels.
    TBitmapHandle strip(static_cast<HBITMAP>(LoadImageW(
        GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ResourceId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    // Room for exactly the strip's pictures: nothing is added later, and the
    // list keeps its cells in memory for the life of the window.
    BITMAP bm{};
    // A 224-pixel strip of 32-pixel cells gives 7. A missing strip or a strip narrower than one
    // cell still gives 1, because ImageList_Create needs a positive initial size.
    const int count =
        strip && GetObjectW(strip.Get(), sizeof(bm), &bm) ? std::max<int>(1, bm.bmWidth / CellSize) : 1;
    TImageListHandle list(ImageList_Create(CellSize, CellSize, ILC_COLOR32, count, 4));
    if (list && strip) {
        // The strip is flipped before ImageList_Add, which takes its pictures from the strip at
        // that moment.
        if (Mirrored)
            MirrorCells(strip.Get(), CellSize);
        ImageList_Add(list.Get(), strip.Get(), nullptr);
    }
    return list;
}

// A menu picture: one image of a list drawn onto a transparent 32-bit cell,
// which menus show with its alpha channel.
TBitmapHandle MenuBitmapOf(HIMAGELIST List, int Index) {
    // A missing list or an index outside the list gives an empty handle, and the menu item then
    // shows no picture.
    int cx = 0, cy = 0;
    if (!List || Index < 0 || Index >= ImageList_GetImageCount(List) ||
        !ImageList_GetIconSize(List, &cx, &cy))
        return {};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = cx;
    // A negative height makes the bitmap top-down, so row 0 is the top row.
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    TBitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // A memory DC compatible with the screen, used only to draw into the bitmap.
    TMemoryDC dc(nullptr);
    if (!bitmap || !dc)
        return {};
    // The old object goes back into the DC before return, so the bitmap is no longer selected into
    // a DC when a menu uses it.
    HGDIOBJ old = SelectObject(dc.Get(), bitmap.Get());
    ImageList_Draw(List, Index, dc.Get(), 0, 0, ILD_NORMAL);
    SelectObject(dc.Get(), old);
    return bitmap;
}

} // namespace

// A mirrored tool bar draws its pictures mirrored as well (the question mark
// of the help book would read backwards); pictures flipped beforehand come
// out the right way round.
void TNvMainGUIForm::SetToolBarPicturesRightToLeft(bool RightToLeft) {
    // The enabled and disabled strips are flipped the same way, so a button's picture matches in
    // both states.
    TImageListHandle normal = LoadImageStrip(IDB_TOOLBAR, ToolBarImageSize, RightToLeft);
    TImageListHandle disabled = LoadImageStrip(IDB_TOOLBAR_DISABLED, ToolBarImageSize, RightToLeft);
    // The bar lets go of the old lists before they are destroyed.
    if (FToolBar)
        TToolBar(FToolBar).SetImageLists(normal.Get(), disabled.Get());
    FToolBarImageList = std::move(normal);
    FToolBarDisabledImageList = std::move(disabled);
    // Records which way the current pictures face.
    FToolBarPicturesMirrored = RightToLeft;
    // Repaints the bar so it shows the new pictures at once.
    if (FToolBar)
        InvalidateRect(FToolBar, nullptr, TRUE);
}

// Must run before CreateControls and CreateMenus, which hand these lists to the tool bar, the disk
// list and the menu pictures.
void TNvMainGUIForm::CreateImageLists() {
    FToolBarImageList = LoadImageStrip(IDB_TOOLBAR, ToolBarImageSize);
    FToolBarDisabledImageList = LoadImageStrip(IDB_TOOLBAR_DISABLED, ToolBarImageSize);
    FCommonImageList = LoadImageStrip(IDB_MENU, SmallImageSize);
    FViewStatusImageList = LoadImageStrip(IDB_STATUS, SmallImageSize);

    // The tray menu's pictures: help, the program, a RAM disk, mounted, unmounted.
    FTrayMenuImageList = LoadImageStrip(IDB_TRAYMENU, SmallImageSize);

    // The tool bar's own pictures keep their size; the buttons grow instead.
    AdjustImageListForDpi(FCommonImageList.Get(), Dpi());
    AdjustImageListForDpi(FTrayMenuImageList.Get(), Dpi());
    AdjustImageListForDpi(FViewStatusImageList.Get(), Dpi());
}

// Each ActionDefs row becomes an action whose update test is chosen by its rule. Its English texts
// are kept for the language pass. Execute handlers are then attached by id; Find is dereferenced
// without a check, so every bound id must be in ActionDefs. The accelerator table is built last,
// from the shortcuts of all actions.
void TNvMainGUIForm::CreateActions() {
    for (const TActionDef& def : ActionDefs) {
        TAction action;
        action.Id = def.Id;
        action.Caption = def.Caption;
        action.Hint = def.Hint;
        action.Shortcut = def.Shortcut;
        action.ImageIndex = def.Image;
        switch (def.Rule) {
        case erEvenIfInitFails:
            break;
        case erAlways:
            action.OnUpdate = [this] { return CanModify(); };
            break;
        case erIfSelected:
            action.OnUpdate = [this] { return CanModifySelection(); };
            break;
        case erIfNotEmpty:
            action.OnUpdate = [this] { return ActionEnabledIfNotEmpty(); };
            break;
        case erIfSelectedAndUnmounted:
            action.OnUpdate = [this] { return ActionEnabledIfSelectedAndUnmounted(); };
            break;
        case erIfSelectedAndMounted:
            action.OnUpdate = [this] { return ActionEnabledIfSelectedAndMounted(); };
            break;
        case erSaveToImage:
            action.OnUpdate = [this] { return ActionSaveToImageUpdate(); };
            break;
        case erIfAdministrator:
            action.OnUpdate = [this] { return ActionAppsUpdate(); };
            break;
        }
        // The untranslated caption and hint are kept per id, so the texts can be translated again
        // from English.
        FEnglishActionTexts.push_back({def.Id, def.Caption, def.Hint});
        FActionList.Add(std::move(action));
    }
    // The handler captures this, so the actions must not run after the form is gone.
    auto bind = [this](int Id, void (TNvMainGUIForm::*Handler)()) {
        FActionList.Find(Id)->OnExecute = [this, Handler] { (this->*Handler)(); };
    };
    bind(aiAdd, &TNvMainGUIForm::ActionAddExecute);
    bind(aiBootAdd, &TNvMainGUIForm::ActionBootAddExecute);
    bind(aiDelete, &TNvMainGUIForm::ActionDeleteExecute);
    bind(aiRefresh, &TNvMainGUIForm::ActionRefreshExecute);
    bind(aiMount, &TNvMainGUIForm::ActionMountExecute);
    bind(aiUnmount, &TNvMainGUIForm::ActionUnmountExecute);
    bind(aiMountAll, &TNvMainGUIForm::ActionMountAllExecute);
    bind(aiUnmountAll, &TNvMainGUIForm::ActionUnmountAllExecute);
    bind(aiProperties, &TNvMainGUIForm::ActionPropertiesExecute);
    bind(aiBrowseVolume, &TNvMainGUIForm::ActionBrowseVolumeExecute);
    bind(aiSaveToImage, &TNvMainGUIForm::ActionSaveToImageExecute);
    bind(aiSettings, &TNvMainGUIForm::ActionSettingsExecute);
    bind(aiApps, &TNvMainGUIForm::ActionAppsExecute);
    bind(aiLoadLanguage, &TNvMainGUIForm::ActionLoadLanguageExecute);
    bind(aiAbout, &TNvMainGUIForm::ActionAboutExecute);
    bind(aiWebSite, &TNvMainGUIForm::ActionWebSiteExecute);
    bind(aiUserManual, &TNvMainGUIForm::ActionUserManualExecute);
    bind(aiCheckForUpdates, &TNvMainGUIForm::ActionCheckForUpdatesExecute);
    bind(aiShowApplication, &TNvMainGUIForm::ShowMainWindow);
    bind(aiExitApplication, &TNvMainGUIForm::ActionExitApplicationExecute);
    bind(aiCreateImage, &TNvMainGUIForm::ActionCreateImageExecute);
    bind(aiMountImage, &TNvMainGUIForm::ActionMountImageExecute);
    bind(aiUnmountImage, &TNvMainGUIForm::ActionUnmountImageExecute);
    bind(aiExportAllDisks, &TNvMainGUIForm::ActionExportAllDisksExecute);
    bind(aiImportDisks, &TNvMainGUIForm::ActionImportDisksExecute);
    bind(aiSetTempFolder, &TNvMainGUIForm::ActionSetTempFolderExecute);
    SetActionList(&FActionList);
    FAccelerators = FActionList.CreateAccelerators();
    SetAccelerators(Handle(), FAccelerators.Get());
}

// Needs CreateImageLists and CreateActions first: it uses the image lists, and each button takes
// its picture index from its action.
void TNvMainGUIForm::CreateControls() {
    const TControlSpec controls[] = {
        {TControlKind::ckToolBar, MainToolBarId, 0, 0, 0, 0, L"", CCS_NODIVIDER},
        // The window owns the status pictures: the list leaves them alone when it goes.
        {TControlKind::ckListView, MainListViewId, 0, 0, 10, 10, L"", LVS_SINGLESEL | LVS_SHAREIMAGELISTS},
        {TControlKind::ckStatusBar, StatusBarId, 0, 0, 0, 0},
    };
    AddControls(controls);
    FToolBar = Item(MainToolBarId).Handle();
    FListView = Item(MainListViewId).Handle();
    FStatusBar = Item(StatusBarId).Handle();

    TToolBar bar(FToolBar);
    bar.Initialise(Scale(50), Scale(40));
    bar.SetImageLists(FToolBarImageList.Get(), FToolBarDisabledImageList.Get());
    for (int id : ToolBarButtons) {
        if (id == 0)
            bar.AddSeparator(Scale(8));
        else
            bar.AddButton(id, FActionList.Find(id)->ImageIndex);
    }
    // Sized after all buttons are in, so OnSize measures the bar's final height.
    bar.AutoSize();
    FActionList.BindToolBar(FToolBar);

    TListView list(FListView);
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    list.SetImageList(FViewStatusImageList.Get());
    // One column per TDiskColumn value below dcColumnCount, in enum order.
    for (int c = 0; c < dcColumnCount; ++c)
        list.AddColumn(DiskColumnHeader(static_cast<TDiskColumn>(c)));
    // Disks are grouped by when they are mounted; the headers here are the English texts.
    list.EnableGroupView(true);
    list.AddGroup(dgLogon, L"Disks mounted on logon");
    list.AddGroup(dgBoot, L"Disks mounted on boot");

    TStatusBar status(FStatusBar);
    // Three status panels, widths scaled for the window's DPI.
    status.SetPanels({Scale(150), Scale(150), Scale(50)});

    // A first layout with the current client size. OnSize returns early until the tool bar exists,
    // so a size message that came earlier placed nothing.
    RECT client = Window().ClientRect();
    OnSize({SIZE_RESTORED, client.right, client.bottom});
}

// Builds the menu bar from MainMenuDefs, the list's context menu and the tray menu. It then gives
// pictures to the items of actions that have one and to the tray's submenus. Finally it binds all
// three menus to the action list, which supplies the captions that were left empty here.
void TNvMainGUIForm::CreateMenus() {
    TMenuHandle mainMenu(CreateMenu());
    for (const TMenuDef& def : MainMenuDefs) {
        TMenu sub(CreatePopupMenu());
        for (int id : def.Items) {
            if (id == 0)
                sub.AppendSeparator();
            else
                sub.Append(id, FActionList.Find(id)->Caption);
        }
        // The submenu belongs to the menu bar from here and is destroyed with it.
        TMenu(mainMenu.Get()).AppendSubMenu(sub.Handle(), def.Caption);
    }
    // Help: the language submenu, then Load Language.
    TMenu help(TMenu(mainMenu.Get()).SubMenuAt(HelpMenuPosition));
    FLangMenu = CreatePopupMenu();
    help.AppendSubMenu(FLangMenu, L"Language");
    help.Append(aiLoadLanguage, FActionList.Find(aiLoadLanguage)->Caption);
    // The window takes ownership of the menu bar and destroys it with itself, so the handle is
    // released here.
    SetMenu(Handle(), mainMenu.Release());

    FListMenu.Reset(CreatePopupMenu());
    TMenu listMenu(FListMenu.Get());
    for (int id : ListMenuItems) {
        if (id == 0)
            listMenu.AppendSeparator();
        else
            listMenu.Append(id, FActionList.Find(id)->Caption);
    }

    // The tray menu: show (default, bold), the disks, the image commands,
    // help and quit.
    FTrayMenu.Reset(CreatePopupMenu());
    TMenu tray(FTrayMenu.Get());
    // Tray items are added with empty captions; binding at the end gives them their action's text.
    tray.Append(aiShowApplication, L"");
    tray.SetDefaultItem(aiShowApplication);
    tray.AppendSeparator();
    // The disk submenu is kept so BuildTrayDiskMenu can refill it. The positions are Show 0,
    // separator 1, RAM Disk 2, Disk Image 3, separator 4, Help 5 and Exit 6, matching
    // TrayRamDiskPosition, TrayImagePosition and TrayHelpPosition.
    FTrayDiskMenu = CreatePopupMenu();
    tray.AppendSubMenu(FTrayDiskMenu, L"&RAM Disk");
    TMenu image(CreatePopupMenu());
    for (int id : {aiCreateImage, aiMountImage, aiUnmountImage})
        image.Append(id, L"");
    tray.AppendSubMenu(image.Handle(), L"Disk &Image");
    tray.AppendSeparator();
    FTrayHelpMenu = CreatePopupMenu();
    TMenu trayHelp(FTrayHelpMenu);
    for (int id : {aiAbout, aiUserManual, aiCheckForUpdates, aiWebSite})
        trayHelp.Append(id, L"");
    tray.AppendSubMenu(FTrayHelpMenu, L"&Help");
    tray.Append(aiExitApplication, L"");

    // Pictures beside the items of actions that have one, and the tray's own.
    // Items showing the same picture share one bitmap: menus only draw it.
    std::map<std::pair<HIMAGELIST, int>, HBITMAP> made;
    auto picture = [&](HIMAGELIST List, int Image) {
        // The first lookup of a key inserts a null handle, which triggers the bitmap's creation.
        HBITMAP& bitmap = made[{List, Image}];
        if (!bitmap)
            bitmap = FMenuBitmaps.emplace_back(MenuBitmapOf(List, Image)).Get();
        return bitmap;
    };
    HMENU menuBar = GetMenu(Handle());
    // Walks the top items of the menu bar and the list menu, going one level into submenus. Items
    // inside the language submenu are not reached.
    for (const TActionDef& def : ActionDefs) {
        if (def.Image < 0)
            continue;
        HBITMAP bitmap = picture(FCommonImageList.Get(), def.Image);
        for (HMENU m : {menuBar, FListMenu.Get()})
            for (int pos = 0, n = GetMenuItemCount(m); pos < n; ++pos) {
                TMenu top(m);
                if (HMENU sub = top.SubMenuAt(pos))
                    TMenu(sub).SetImage(def.Id, bitmap);
                else
                    top.SetImage(def.Id, bitmap);
            }
    }
    tray.SetImage(aiShowApplication, picture(FTrayMenuImageList.Get(), tiProgram));
    trayHelp.SetImage(aiUserManual, picture(FTrayMenuImageList.Get(), tiHelp));
    // Submenu entries have no command id, so their pictures are set by position.
    tray.SetImageAt(TrayRamDiskPosition, picture(FTrayMenuImageList.Get(), tiRamDisk));
    tray.SetImageAt(TrayHelpPosition, picture(FTrayMenuImageList.Get(), tiHelp));
    // The per-disk items are rebuilt at every popup; their pictures are made once.
    FTrayMountedBitmap = picture(FTrayMenuImageList.Get(), tiMounted);
    FTrayUnmountedBitmap = picture(FTrayMenuImageList.Get(), tiUnmounted);

    // Bound only after every item exists.
    FActionList.BindMenu(menuBar);
    FActionList.BindMenu(FListMenu.Get());
    FActionList.BindMenu(FTrayMenu.Get());
    // The menu bar changed after SetMenu, so it is drawn again.
    DrawMenuBar(Handle());
}

// A minimized window is skipped. The list fills the space between the bottom of the tool bar and
// the top of the status bar. If the window is too short, for example top 48 and bottom 40, the
// list's height becomes 0 instead of negative.
void TNvMainGUIForm::OnSize(const TSizeArgs& Args) {
    if (!FToolBar || Args.Kind == SIZE_MINIMIZED)
        return;
    TToolBar(FToolBar).AutoSize();
    TStatusBar(FStatusBar).AutoSize();
    int top = TWindow(FToolBar).RectInParent().bottom;
    int bottom = TWindow(FStatusBar).RectInParent().top;
    TWindow(FListView).Move(0, top, Args.Width, std::max(0, bottom - top));
}

// Only a double-click on the disk list is acted on, and every notification returns 0.
LRESULT TNvMainGUIForm::OnNotify(const NMHDR& Header) {
    if (Header.hwndFrom == FListView && Header.code == NM_DBLCLK)
        MainListViewDblClick();
    return 0;
}

// Ids 2000 to 2199 select a language by offset, so 2003 gives item 3. Any other id is passed to
// TrayDiskCommand, and its false result means the id is not handled here.
bool TNvMainGUIForm::OnCommand(const TCommandArgs& Args) {
    if (Args.Id >= LanguageMenuFirstId && Args.Id < LanguageMenuFirstId + LanguageMenuMaxItems) {
        LanguageMenuItemClick(Args.Id - LanguageMenuFirstId);
        return true;
    }
    return TrayDiskCommand(Args.Id);
}

void TNvMainGUIForm::OnContextMenu(const TContextMenuArgs& Args) {
    if (Args.Target == FListView)
        ShowListContextMenu(Args);
}

// From the keyboard, the event carries no mouse position, so one is worked out in list coordinates
// and then converted to screen coordinates. If selected row 2 spans from left 0 to bottom 60, the
// menu opens at (Scale(8), 60) inside the list.
void TNvMainGUIForm::ShowListContextMenu(const TContextMenuArgs& Args) {
    POINT pos = Args.Pos;
    if (Args.FromKeyboard) {
        // Below the selected row, or at the list's corner without one.
        TListView list(FListView);
        int selected = list.SelectedIndex();
        RECT r = selected >= 0 ? list.ItemRect(selected) : list.ClientRect();
        pos = {r.left + Scale(8), selected >= 0 ? r.bottom : r.top + Scale(8)};
        ClientToScreen(FListView, &pos);
    }
    // Updates enabled states for the current selection before the menu shows.
    FActionList.UpdateAll();
    TrackPopupMenu(FListMenu.Get(), PopupMenuAlignment(Handle()) | TPM_RIGHTBUTTON, pos.x, pos.y, 0, Handle(),
                   nullptr);
}

// Links in the About box open through OpenDocument, with the box passed in as their owner.
void TNvMainGUIForm::ActionAboutExecute() {
    TAboutForm about(GetExeVersion(),
                     [](HWND Owner, const std::wstring& Address) { OpenDocument(Owner, Address); });
    about.Execute(Handle());
}

void TNvMainGUIForm::ActionWebSiteExecute() {
    OpenDocument(Handle(), HomePageAddress);
}

void TNvMainGUIForm::ActionUserManualExecute() {
    OpenDocument(Handle(), UserManualAddress);
}

// Does nothing when there is no version checker.
void TNvMainGUIForm::ActionCheckForUpdatesExecute() {
    if (FVersionChecker)
        FVersionChecker->CheckNow(Handle(), false);
}
