#include "mainwindow/DiskDialog.h"

bool RunDiskDialog(HWND, bool, uint64_t, TDiskDialogValues&) {
    // The disk properties dialog is not part of the program yet: nothing is
    // confirmed, so Add and Properties change nothing.
    return false;
}
