// The rows a report list shows, kept beside the list, so that a refresh with
// the same rows touches nothing and one with a few changed rows touches only
// those.
#pragma once

#include "ui/ListView.h"

#include <vector>

class TListViewRows {
public:
    // Makes List show exactly Rows, in order, with no item selected or
    // focused and every column fitting its header and texts. Painting is
    // suspended while items are added or removed or columns change width; a
    // text or image changed in place only invalidates its item, and the paint
    // comes later from the message loop either way.
    void Show(const TListView& List, const std::vector<TListRow>& Rows);
    // What the list was last given.
    const std::vector<TListRow>& Rows() const { return FRows; }

private:
    std::vector<TListRow> FRows;
    // What the column widths were last fitted to: they are measured again
    // only when a text, a header, the font or a width (a divider dragged)
    // differs.
    std::vector<std::wstring> FHeaders;
    std::vector<int> FWidths;
    HFONT FFont = nullptr;
};
