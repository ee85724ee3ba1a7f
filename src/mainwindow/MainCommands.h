// Command ids of the main window: one per action, and the range of the
// language menu's items. Menus, tool bar buttons and accelerators carry them.
#pragma once

enum TActionId : int {
    aiAdd = 1001,
    aiBootAdd,
    aiDelete,
    aiRefresh,
    aiMount,
    aiUnmount,
    aiMountAll,
    aiUnmountAll,
    aiProperties,
    aiBrowseVolume,
    aiSaveToImage,
    aiCreateImage,
    aiMountImage,
    aiUnmountImage,
    aiExportAllDisks,
    aiImportDisks,
    aiApps,
    aiSettings,
    aiSetTempFolder,
    aiLoadLanguage,
    aiAbout,
    aiWebSite,
    aiCheckForUpdates,
    aiUserManual,
    aiShowApplication,
    aiExitApplication,
};

// The language menu's items: the first language's id, then one up for each.
constexpr int LanguageMenuFirstId = 2000;
constexpr int LanguageMenuMaxItems = 200;

// Controls of the main window.
enum TMainControlId : int {
    MainToolBarId = 100,
    MainListViewId = 101,
    StatusBarId = 102,
};

// Pictures of the tray menu's image list.
enum TTrayMenuImage : int { tiHelp = 0, tiProgram = 1, tiRamDisk = 2, tiMounted = 3, tiUnmounted = 4 };

// Positions of the tray menu's own submenus.
constexpr int TrayRamDiskPosition = 2;
constexpr int TrayImagePosition = 3;
constexpr int TrayHelpPosition = 5;

// The tray's per-disk items: the id holds the disk's index (the item's tag)
// and the command, TrayDiskFirstId + index * TrayDiskStride + command.
enum TTrayDiskCommand : int { tdBrowse, tdMount, tdUnmount, tdSaveToImage, tdProperties };
constexpr int TrayDiskFirstId = 3000;
constexpr int TrayDiskStride = 8;
constexpr int TrayDiskMaxDisks = 1000;
constexpr int TrayDiskItemId(int Index, TTrayDiskCommand Command) {
    return TrayDiskFirstId + Index * TrayDiskStride + Command;
}
