// View of a status bar with panels of fixed widths.
#pragma once

#include "ui/Window.h"

#include <commctrl.h>
#include <initializer_list>

class TStatusBar : public TWindow {
public:
    using TWindow::TWindow;

    // Panel widths left to right, in pixels; the last panel is as wide as given too.
    void SetPanels(std::initializer_list<int> Widths) const;
    // Widens each panel whose text plus Inset (the frame and margins the bar
    // draws around it) is longer than its width; a panel never gets narrower
    // than given. Translations differ in length.
    void FitPanels(std::initializer_list<int> MinWidths, int Inset) const;
    int PanelCount() const { return static_cast<int>(Send(SB_GETPARTS)); }
    void SetPanelText(int Panel, const std::wstring& Text) const {
        Send(SB_SETTEXTW, static_cast<WPARAM>(Panel), reinterpret_cast<LPARAM>(Text.c_str()));
    }
    std::wstring PanelText(int Panel) const;
    // Keeps the bar at the parent's bottom (call from the parent's size handler).
    void AutoSize() const { Send(WM_SIZE); }
};
