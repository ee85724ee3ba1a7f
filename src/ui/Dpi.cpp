#include "ui/Dpi.h"

#include <windows.h>

namespace {
int GDpiOverride = 0;

int QueryScreenDpi() {
    HDC dc = GetDC(nullptr);
    if (!dc)
        return 96;
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi : 96;
}
} // namespace

int ScreenDpi() {
    // The system dpi of a dpi-aware process is fixed for the session: ask once.
    static const int screen = QueryScreenDpi();
    return GDpiOverride ? GDpiOverride : screen;
}

void SetScreenDpiForTests(int Dpi) {
    GDpiOverride = Dpi;
}

int ScaleForDpi(int Pixels, int Dpi) {
    return MulDiv(Pixels, Dpi, 96);
}
