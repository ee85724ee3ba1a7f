/*
 * Loads bitmap resources as DIB sections and multiplies each colour of a 32-bit one by its alpha
 * in place, so DrawPicture can pass it to AlphaBlend with per-pixel alpha. Other depths, and
 * failed loads, are returned as they are.
 */
#include "ui/Pictures.h"

TBitmapHandle LoadPicture(int ResourceId) {
    TBitmapHandle picture(static_cast<HBITMAP>(LoadImageW(
        GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ResourceId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    DIBSECTION dib{};
    if (!picture || GetObjectW(picture.Get(), sizeof(dib), &dib) != sizeof(dib) ||
        dib.dsBm.bmBitsPixel != 32 || !dib.dsBm.bmBits)
        return picture;
    // AlphaBlend wants each colour already multiplied by its alpha.
    auto* px = static_cast<BYTE*>(dib.dsBm.bmBits);
    // A top-down DIB has a negative height, so its magnitude counts the rows. Each pixel is 4
    // bytes, with alpha in the fourth.
    size_t count = static_cast<size_t>(dib.dsBm.bmWidth) * static_cast<size_t>(std::abs(dib.dsBm.bmHeight));
    for (size_t i = 0; i < count; ++i, px += 4)
        for (int c = 0; c < 3; ++c)
            px[c] = static_cast<BYTE>((px[c] * px[3] + 127) / 255);
    return picture;
}

void DrawPicture(HDC DC, HBITMAP Picture, const RECT& Rect) {
    BITMAP bm{};
    if (!Picture || !GetObjectW(Picture, sizeof(bm), &bm))
        return;
    // The picture is selected into a memory DC and scaled from its full size into Rect.
    TMemoryDC memory(DC);
    TSelectObject select(memory.Get(), Picture);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // A mirrored window places the picture from its right edge but must not
    // show it mirrored.
    const DWORD layout = GetLayout(DC);
    if (layout & LAYOUT_RTL)
        SetLayout(DC, layout | LAYOUT_BITMAPORIENTATIONPRESERVED);
    AlphaBlend(DC, Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top, memory.Get(), 0, 0,
               bm.bmWidth, bm.bmHeight, blend);
    if (layout & LAYOUT_RTL)
        SetLayout(DC, layout);
}
