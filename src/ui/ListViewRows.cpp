#include "ui/ListViewRows.h"

#include <algorithm>

namespace {
// Sets what differs between an item showing Before and Row: an unchanged
// cell is not set again, since setting it repaints it.
void UpdateItem(const TListView& List, int Index, const TListRow& Before, const TListRow& Row) {
    for (size_t column = 0; column < Row.Cells.size(); ++column)
        if (column >= Before.Cells.size() || Before.Cells[column] != Row.Cells[column])
            List.SetSubItem(Index, static_cast<int>(column), Row.Cells[column]);
    if (Before.Image != Row.Image)
        List.SetItemImage(Index, Row.Image);
}
} // namespace

void TListViewRows::Show(const TListView& List, const std::vector<TListRow>& Rows) {
    // Items changed behind our back: nothing of them can be kept.
    const bool stale = static_cast<size_t>(List.Count()) != FRows.size();
    if (stale)
        FRows.clear();
    // Items are kept up to the first whose group changes (the group of an
    // existing item is not reliably changed in place); the rest are made anew.
    const size_t common = std::min(FRows.size(), Rows.size());
    size_t keep = 0;
    while (keep < common && FRows[keep].GroupId == Rows[keep].GroupId)
        ++keep;
    const bool remake = stale || keep != FRows.size() || keep != Rows.size();

    std::vector<size_t> changed;
    bool textChanged = remake;
    for (size_t i = 0; i < keep; ++i) {
        if (FRows[i] == Rows[i])
            continue;
        changed.push_back(i);
        textChanged = textChanged || FRows[i].Cells != Rows[i].Cells;
    }

    const std::vector<int> widthsNow = List.ColumnWidths();
    std::vector<std::wstring> headers = List.ColumnHeaders();
    const HFONT font = List.Font();
    std::vector<int> widths = widthsNow;
    if (textChanged || headers != FHeaders || font != FFont || widthsNow != FWidths)
        widths = List.FittingColumnWidths(Rows);
    const bool resize = widths != widthsNow;

    // Items coming and going and columns changing width make the list view
    // re-lay and scroll what it shows: that happens with painting off, and
    // the whole list is repainted afterwards. A changed cell or image alone
    // only invalidates its item.
    const bool suspend = remake || resize;
    if (suspend)
        List.SetRedraw(false);
    for (size_t i : changed)
        UpdateItem(List, static_cast<int>(i), FRows[i], Rows[i]);
    if (remake) {
        if (keep == 0)
            List.Clear();
        else
            for (int i = List.Count() - 1; i >= static_cast<int>(keep); --i)
                List.DeleteItem(i);
        for (size_t i = keep; i < Rows.size(); ++i) {
            const TListRow& row = Rows[i];
            int index =
                List.AddItem(row.Cells.empty() ? std::wstring() : row.Cells[0], row.Image, row.GroupId);
            for (size_t column = 1; column < row.Cells.size(); ++column)
                List.SetSubItem(index, static_cast<int>(column), row.Cells[column]);
        }
    }
    if (resize)
        List.SetColumnWidths(widths);
    if (List.SelectedIndex() >= 0 || List.FocusedIndex() >= 0)
        List.SetSelected(-1, false);
    if (suspend)
        List.ResumeRedraw();

    FRows = Rows;
    FHeaders = std::move(headers);
    FWidths = List.ColumnWidths();
    FFont = font;
}
