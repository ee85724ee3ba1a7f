#pragma once

#define IDI_MAINICON 1
// Notification-area icon (16 and 32 pixels).
#define IDI_TRAY 2

// Picture strips, 32-bit bitmaps with alpha; each cell is square.
// Tool bar, 32 x 32 cells: 0 add, 1 delete, 2 mount, 3 unmount, 4 refresh,
// 5 user manual, 6 save to image.
#define IDB_TOOLBAR 101
// The same cells drawn for disabled buttons.
#define IDB_TOOLBAR_DISABLED 102
// The same seven pictures at 16 x 16, for menus.
#define IDB_MENU 103
// Disk states, 16 x 16 cells: 0 mounted, 1 unmounted.
#define IDB_STATUS 104
// The About box's logo, 48 x 48.
#define IDB_LOGO 105
// The busy window's picture, 24 x 24.
#define IDB_BUSY 106
// The tray menu's pictures, 16 x 16 cells: 0 help, 1 the program, 2 a RAM
// disk, 3 mounted, 4 unmounted.
#define IDB_TRAYMENU 107
