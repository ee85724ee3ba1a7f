// View of a report-style list view: columns, items with sub-items, groups
// by id, image lists and the single selection.
#pragma once

#include "ui/Direction.h"
#include "ui/Window.h"

#include <commctrl.h>
#include <vector>

// One row of a report list: its texts in column order, its small image (-1
// for none) and its group (-1 for none).
struct TListRow {
    std::vector<std::wstring> Cells;
    int Image = -1;
    int GroupId = -1;
    bool operator==(const TListRow&) const = default;
};

class TListView : public TWindow {
public:
    using TWindow::TWindow;

    // Double buffering is left off in a mirrored list: Wine blits the buffer
    // mirrored, glyphs and all, and without it the list draws right anywhere.
    void SetExtendedStyle(DWORD Style) const {
        if (IsMirrored(Handle()))
            Style &= ~static_cast<DWORD>(LVS_EX_DOUBLEBUFFER);
        Send(LVM_SETEXTENDEDLISTVIEWSTYLE, Style, Style);
    }
    void SetImageList(HIMAGELIST Images, int Which = LVSIL_SMALL) const {
        Send(LVM_SETIMAGELIST, static_cast<WPARAM>(Which), reinterpret_cast<LPARAM>(Images));
    }

    int AddColumn(const std::wstring& Header, int Width = LVSCW_AUTOSIZE_USEHEADER) const;
    int ColumnCount() const;
    void SetColumnHeader(int Column, const std::wstring& Header) const;
    std::wstring ColumnHeader(int Column) const;
    int ColumnWidth(int Column) const { return static_cast<int>(Send(LVM_GETCOLUMNWIDTH, Column)); }
    std::vector<int> ColumnWidths() const;
    std::vector<std::wstring> ColumnHeaders() const;
    // Each column as wide as the wider of its header and its contents.
    void AutoSizeColumns() const;
    // The widths AutoSizeColumns would give the columns if the list held Rows.
    std::vector<int> FittingColumnWidths(const std::vector<TListRow>& Rows) const;
    // Sets the widths that differ from the current ones.
    void SetColumnWidths(const std::vector<int>& Widths) const;

    void EnableGroupView(bool Value) const { Send(LVM_ENABLEGROUPVIEW, Value ? TRUE : FALSE); }
    void AddGroup(int GroupId, const std::wstring& Header) const;
    void SetGroupHeader(int GroupId, const std::wstring& Header) const;
    void RemoveAllGroups() const { Send(LVM_REMOVEALLGROUPS); }

    // Appends an item; returns its index. Image -1 means none; GroupId -1 means no group.
    int AddItem(const std::wstring& Caption, int Image = -1, int GroupId = -1) const;
    void SetSubItem(int Index, int Column, const std::wstring& Text) const;
    void SetItemImage(int Index, int Image) const;
    void DeleteItem(int Index) const { Send(LVM_DELETEITEM, static_cast<WPARAM>(Index)); }
    std::wstring ItemText(int Index, int Column = 0) const;
    int ItemImage(int Index) const;
    int ItemGroup(int Index) const;
    int Count() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }
    void Clear() const { Send(LVM_DELETEALLITEMS); }

    // Turns painting back on after SetRedraw(false) and invalidates the whole
    // list, header and scroll bars included; the paint comes from the message
    // loop.
    void ResumeRedraw() const;

    // Index of the selected item, -1 when none.
    int SelectedIndex() const {
        return static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    int FocusedIndex() const {
        return static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    }
    // Index -1 means every item.
    void SetSelected(int Index, bool Value = true) const;
    // The item's rectangle in client coordinates (for a menu opened by the keyboard).
    RECT ItemRect(int Index) const;
};
