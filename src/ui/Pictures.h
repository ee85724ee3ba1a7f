// Pictures from the program's resources: 32-bit bitmaps with straight alpha,
// drawn blended over whatever is behind them.
#pragma once

#include <windows.h>

#include "base/Handles.h"

#include <cstdlib>

// The bitmap resource as a DIB section with its alpha premultiplied, ready
// for AlphaBlend; empty when the resource is missing.
TBitmapHandle LoadPicture(int ResourceId);
// Draws a picture from LoadPicture stretched into Rect.
void DrawPicture(HDC DC, HBITMAP Picture, const RECT& Rect);
