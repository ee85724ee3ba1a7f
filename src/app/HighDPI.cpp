#include "app/HighDPI.h"

#include <vector>

#include "base/Handles.h"

int ScaledCellSize(int Pixels, int Dpi) {
    return MulDiv(Pixels, Dpi, 96);
}

namespace {

// A picture and its mask, copied out of a list into cells of the new size.
struct TCellCopy {
    TGdiObject Image;
    TGdiObject Mask;
};

// A 32-bit top-down section whose bits start out zero: fully transparent.
HBITMAP CreateCell(HDC Dc, int Width, int Height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = -Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    return CreateDIBSection(Dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

// Draws picture Index of List at (X, Y) into Target. The list keeps its own
// bitmaps selected into a device context of its own, so they cannot be
// copied directly; drawing onto a transparent cell keeps the alpha channel.
bool DrawCell(HIMAGELIST List, int Index, HDC Dc, HBITMAP Target, int X, int Y, UINT Style) {
    HGDIOBJ old = SelectObject(Dc, Target);
    BOOL done = ImageList_DrawEx(List, Index, Dc, X, Y, 0, 0, CLR_NONE, CLR_NONE, Style);
    SelectObject(Dc, old);
    return done != FALSE;
}

} // namespace

bool AdjustImageListForDpi(HIMAGELIST List, int Dpi) {
    if (!List || Dpi == 96 || Dpi <= 0)
        return true;
    int oldWidth = 0, oldHeight = 0;
    if (!ImageList_GetIconSize(List, &oldWidth, &oldHeight))
        return false;
    const int newWidth = ScaledCellSize(oldWidth, Dpi);
    const int newHeight = ScaledCellSize(oldHeight, Dpi);
    const int x = newWidth / 2 - oldWidth / 2;
    const int y = newHeight / 2 - oldHeight / 2;

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    std::vector<TCellCopy> cells;
    bool copied = dc != nullptr;
    const int count = ImageList_GetImageCount(List);
    for (int i = 0; copied && i < count; ++i) {
        IMAGEINFO info{};
        if (!ImageList_GetImageInfo(List, i, &info)) {
            copied = false;
            break;
        }
        TCellCopy cell;
        cell.Image.Reset(CreateCell(screen, newWidth, newHeight));
        copied =
            cell.Image && DrawCell(List, i, dc, static_cast<HBITMAP>(cell.Image.Get()), x, y, ILD_NORMAL);
        if (copied && info.hbmMask) {
            // Mask bits of 1 are transparent: the new margin starts all white.
            cell.Mask.Reset(CreateBitmap(newWidth, newHeight, 1, 1, nullptr));
            copied = static_cast<bool>(cell.Mask);
            if (copied) {
                HGDIOBJ old = SelectObject(dc, cell.Mask.Get());
                PatBlt(dc, 0, 0, newWidth, newHeight, WHITENESS);
                SelectObject(dc, old);
                copied = DrawCell(List, i, dc, static_cast<HBITMAP>(cell.Mask.Get()), x, y, ILD_MASK);
            }
        }
        cells.push_back(std::move(cell));
    }
    if (dc)
        DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    if (!copied)
        return false;

    // Setting the size empties the list; the copies then go back in order.
    if (!ImageList_SetIconSize(List, newWidth, newHeight))
        return false;
    for (auto& cell : cells)
        ImageList_Add(List, static_cast<HBITMAP>(cell.Image.Get()), static_cast<HBITMAP>(cell.Mask.Get()));
    return true;
}
