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
