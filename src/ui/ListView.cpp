#include "ui/ListView.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "base/Handles.h"
#include "ui/Dpi.h"

namespace {
// Room around a header's text at 96 dpi: its margins and the divider.
constexpr int HeaderTextPadding = 16;
// Room the list view leaves after a cell's text (and its image, in the first column).
constexpr int LabelPadding = 12;
} // namespace

int TListView::AddColumn(const std::wstring& Header, int Width) const {
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = const_cast<wchar_t*>(Header.c_str());
    col.cx = Width < 0 ? 50 : Width;
    int index = static_cast<int>(
        Send(LVM_INSERTCOLUMNW, static_cast<WPARAM>(ColumnCount()), reinterpret_cast<LPARAM>(&col)));
    if (Width < 0)
        Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), Width);
    return index;
}

int TListView::ColumnCount() const {
    HWND header = reinterpret_cast<HWND>(Send(LVM_GETHEADER));
    return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

void TListView::SetColumnHeader(int Column, const std::wstring& Header) const {
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT;
    col.pszText = const_cast<wchar_t*>(Header.c_str());
    Send(LVM_SETCOLUMNW, static_cast<WPARAM>(Column), reinterpret_cast<LPARAM>(&col));
}

std::wstring TListView::ColumnHeader(int Column) const {
    wchar_t text[256] = {};
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT;
    col.pszText = text;
    col.cchTextMax = static_cast<int>(std::size(text));
    Send(LVM_GETCOLUMNW, static_cast<WPARAM>(Column), reinterpret_cast<LPARAM>(&col));
    return text;
}

std::vector<int> TListView::ColumnWidths() const {
    std::vector<int> widths(static_cast<size_t>(ColumnCount()));
    for (size_t i = 0; i < widths.size(); ++i)
        widths[i] = ColumnWidth(static_cast<int>(i));
    return widths;
}

std::vector<std::wstring> TListView::ColumnHeaders() const {
    std::vector<std::wstring> headers(static_cast<size_t>(ColumnCount()));
    for (size_t i = 0; i < headers.size(); ++i)
        headers[i] = ColumnHeader(static_cast<int>(i));
    return headers;
}

namespace {
// The list view's own measure (LVSCW_AUTOSIZE) draws every row of a column
// to a device context and re-lays the header each time, and it stretches the
// last column over the rest of the list; measuring each text once on one
// context with the list's font costs a fraction of that. Each column gets the
// wider of its header and its contents, with the margins the list view
// itself adds. Cell(row, column) gives a text.
template <typename TCell> std::vector<int> FitWidths(const TListView& List, int Rows, TCell&& Cell) {
    const int count = List.ColumnCount();
    std::vector<int> widths(static_cast<size_t>(count));
    TWindowDC dc(List.Handle());
    if (!dc)
        return List.ColumnWidths();
    TSelectObject font(dc.Get(), reinterpret_cast<HGDIOBJ>(List.Font()));
    auto textWidth = [&](const std::wstring& text) {
        SIZE size{};
        GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    const int headerPadding = Scale(HeaderTextPadding);
    const int labelPadding = Scale(LabelPadding);
    int imageWidth = 0;
    if (auto images = reinterpret_cast<HIMAGELIST>(List.Send(LVM_GETIMAGELIST, LVSIL_SMALL))) {
        int cx = 0, cy = 0;
        if (ImageList_GetIconSize(images, &cx, &cy))
            imageWidth = cx;
    }
    for (int i = 0; i < count; ++i) {
        int width = textWidth(List.ColumnHeader(i)) + headerPadding;
        if (Rows > 0) {
            int contents = 0;
            for (int row = 0; row < Rows; ++row)
                contents = std::max(contents, textWidth(Cell(row, i)));
            // The first column also shows the row's small image.
            contents += labelPadding + (i == 0 ? imageWidth : 0);
            width = std::max(width, contents);
        }
        widths[static_cast<size_t>(i)] = width;
    }
    return widths;
}
} // namespace

void TListView::AutoSizeColumns() const {
    SetColumnWidths(FitWidths(*this, Count(), [&](int Row, int Column) { return ItemText(Row, Column); }));
}

std::vector<int> TListView::FittingColumnWidths(const std::vector<TListRow>& Rows) const {
    static const std::wstring none;
    return FitWidths(*this, static_cast<int>(Rows.size()), [&](int Row, int Column) -> const std::wstring& {
        const std::vector<std::wstring>& cells = Rows[static_cast<size_t>(Row)].Cells;
        return static_cast<size_t>(Column) < cells.size() ? cells[static_cast<size_t>(Column)] : none;
    });
}

void TListView::SetColumnWidths(const std::vector<int>& Widths) const {
    const int count = std::min(ColumnCount(), static_cast<int>(Widths.size()));
    for (int i = 0; i < count; ++i) {
        // An unchanged width is left alone: setting it re-lays and repaints the header.
        if (ColumnWidth(i) != Widths[static_cast<size_t>(i)])
            Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i), Widths[static_cast<size_t>(i)]);
    }
}

void TListView::AddGroup(int GroupId, const std::wstring& Header) const {
    LVGROUP group{};
    group.cbSize = sizeof(group);
    group.mask = LVGF_HEADER | LVGF_GROUPID;
    group.pszHeader = const_cast<wchar_t*>(Header.c_str());
    group.iGroupId = GroupId;
    Send(LVM_INSERTGROUP, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&group));
}

void TListView::SetGroupHeader(int GroupId, const std::wstring& Header) const {
    LVGROUP group{};
    group.cbSize = sizeof(group);
    group.mask = LVGF_HEADER;
    group.pszHeader = const_cast<wchar_t*>(Header.c_str());
    Send(LVM_SETGROUPINFO, static_cast<WPARAM>(GroupId), reinterpret_cast<LPARAM>(&group));
}

int TListView::AddItem(const std::wstring& Caption, int Image, int GroupId) const {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = Count();
    item.pszText = const_cast<wchar_t*>(Caption.c_str());
    if (Image >= 0) {
        item.mask |= LVIF_IMAGE;
        item.iImage = Image;
    }
    if (GroupId >= 0) {
        item.mask |= LVIF_GROUPID;
        item.iGroupId = GroupId;
    }
    return static_cast<int>(Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

void TListView::SetSubItem(int Index, int Column, const std::wstring& Text) const {
    LVITEMW item{};
    item.iSubItem = Column;
    item.pszText = const_cast<wchar_t*>(Text.c_str());
    Send(LVM_SETITEMTEXTW, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&item));
}

void TListView::SetItemImage(int Index, int Image) const {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = Index;
    item.iImage = Image;
    Send(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

std::wstring TListView::ItemText(int Index, int Column) const {
    // The list view answers how many characters it copied, never how many it has: grow and retry.
    std::vector<wchar_t> buffer(256);
    for (;;) {
        LVITEMW item{};
        item.iSubItem = Column;
        item.pszText = buffer.data();
        item.cchTextMax = static_cast<int>(buffer.size());
        auto got = static_cast<size_t>(
            Send(LVM_GETITEMTEXTW, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&item)));
        if (got + 1 < buffer.size())
            return std::wstring(buffer.data(), got);
        buffer.resize(buffer.size() * 2);
    }
}

int TListView::ItemImage(int Index) const {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = Index;
    return Send(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) ? item.iImage : -1;
}

int TListView::ItemGroup(int Index) const {
    LVITEMW item{};
    item.mask = LVIF_GROUPID;
    item.iItem = Index;
    return Send(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) ? item.iGroupId : -1;
}

void TListView::SetSelected(int Index, bool Value) const {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = Value ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    Send(LVM_SETITEMSTATE, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&item));
}

void TListView::ResumeRedraw() const {
    // The list view sets its scroll bars again when painting resumes, and
    // Wine repaints them there and then, each time, changed or not (a few
    // milliseconds a bar). With the window's own drawing flag off meanwhile
    // (what DefWindowProc's WM_SETREDRAW switches) that paint is skipped, and
    // the invalidation below brings it with the rest. A list that is hidden
    // itself stays hidden.
    const bool visible = (Style() & WS_VISIBLE) != 0;
    if (visible)
        DefWindowProcW(Handle(), WM_SETREDRAW, FALSE, 0);
    SetRedraw(true);
    if (visible)
        DefWindowProcW(Handle(), WM_SETREDRAW, TRUE, 0);
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

RECT TListView::ItemRect(int Index) const {
    RECT r{};
    r.left = LVIR_BOUNDS;
    Send(LVM_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&r));
    return r;
}
