// Image lists on screens above 96 dpi: the cells grow with the screen while
// each picture keeps its designed size, centred in its larger cell.
#pragma once

#include <windows.h>
#include <commctrl.h>

// The cell size at Dpi: Pixels * Dpi / 96, rounded to nearest.
int ScaledCellSize(int Pixels, int Dpi);

// Rescales List in place (its handle stays valid, so controls that use it
// need not be told). Nothing changes at 96 dpi. False when the pictures could
// not be copied; the list is then left as it was.
bool AdjustImageListForDpi(HIMAGELIST List, int Dpi);
