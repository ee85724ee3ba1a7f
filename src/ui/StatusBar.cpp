#include "ui/StatusBar.h"

#include <vector>

void TStatusBar::SetPanels(std::initializer_list<int> Widths) const {
    // The bar wants right edges, not widths.
    std::vector<int> edges;
    int right = 0;
    for (int w : Widths)
        edges.push_back(right += w);
    Send(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

std::wstring TStatusBar::PanelText(int Panel) const {
    auto length = LOWORD(Send(SB_GETTEXTLENGTHW, static_cast<WPARAM>(Panel)));
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    Send(SB_GETTEXTW, static_cast<WPARAM>(Panel), reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return text;
}
