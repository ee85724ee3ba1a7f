/*
 * Sets status bar panels from widths, reads a panel's text back, and widens panels to fit their
 * text in the bar's own font. FitPanels measures the texts already in the panels, so they should
 * be set before it is called.
 */
#include "ui/StatusBar.h"

#include "base/Handles.h"

#include <algorithm>
#include <vector>

void TStatusBar::SetPanels(std::initializer_list<int> Widths) const {
    // The bar wants right edges, not widths.
    std::vector<int> edges;
    // A running sum: widths {100, 50} become right edges {100, 150}.
    int right = 0;
    for (int w : Widths)
        edges.push_back(right += w);
    Send(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

std::wstring TStatusBar::PanelText(int Panel) const {
    auto length = LOWORD(Send(SB_GETTEXTLENGTHW, static_cast<WPARAM>(Panel)));
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    Send(SB_GETTEXTW, static_cast<WPARAM>(Panel), reinterpret_cast<LPARAM>(text.data()));
    // Drops the terminating zero written by the bar, leaving exactly the reported length.
    text.resize(length);
    return text;
}

void TStatusBar::FitPanels(std::initializer_list<int> MinWidths, int Inset) const {
    TWindowDC dc(Handle());
    // Without the bar's font selected, the text would be measured in the device context's default
    // font.
    TSelectObject font(dc.Get(), reinterpret_cast<HGDIOBJ>(Send(WM_GETFONT)));
    std::vector<int> edges;
    int right = 0;
    int panel = 0;
    for (int width : MinWidths) {
        std::wstring text = PanelText(panel++);
        SIZE extent{};
        if (!text.empty() &&
            GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &extent))
            width = std::max(width, static_cast<int>(extent.cx) + Inset);
        edges.push_back(right += width);
    }
    // Nothing is sent when the bar already has these edges, so repeated calls with unchanged texts
    // change nothing.
    std::vector<int> current(edges.size());
    if (static_cast<size_t>(Send(SB_GETPARTS, current.size(), reinterpret_cast<LPARAM>(current.data()))) ==
            edges.size() &&
        current == edges)
        return;
    Send(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}
