// The screen's dpi and the scaling of 96-dpi pixel figures to it.
#pragma once

// Pixels per inch of the screen (96 unless the user enlarged the text).
int ScreenDpi();
// Replaces the screen's dpi for the forms created afterwards; 0 restores the real one.
void SetScreenDpiForTests(int Dpi);
// Pixels at 96 dpi turned into pixels at Dpi (rounded half away from zero).
int ScaleForDpi(int Pixels, int Dpi);
inline int Scale(int Pixels) {
    return ScaleForDpi(Pixels, ScreenDpi());
}
