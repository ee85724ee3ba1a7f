// View of a report-style list view: columns, items with sub-items, groups
// by id, image lists and the single selection.
#pragma once

#include "ui/Direction.h"
#include "ui/Window.h"

#include <commctrl.h>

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
    // Each column as wide as the wider of its header and its contents.
    void AutoSizeColumns() const;

    void EnableGroupView(bool Value) const { Send(LVM_ENABLEGROUPVIEW, Value ? TRUE : FALSE); }
    void AddGroup(int GroupId, const std::wstring& Header) const;
    void SetGroupHeader(int GroupId, const std::wstring& Header) const;
    void RemoveAllGroups() const { Send(LVM_REMOVEALLGROUPS); }

    // Appends an item; returns its index. Image -1 means none; GroupId -1 means no group.
    int AddItem(const std::wstring& Caption, int Image = -1, int GroupId = -1) const;
    void SetSubItem(int Index, int Column, const std::wstring& Text) const;
    std::wstring ItemText(int Index, int Column = 0) const;
    int ItemImage(int Index) const;
    int ItemGroup(int Index) const;
    int Count() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }
    void Clear() const { Send(LVM_DELETEALLITEMS); }

    // Index of the selected item, -1 when none.
    int SelectedIndex() const {
        return static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    void SetSelected(int Index, bool Value = true) const;
    // The item's rectangle in client coordinates (for a menu opened by the keyboard).
    RECT ItemRect(int Index) const;
};
