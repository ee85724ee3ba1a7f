// View of a menu worked by command id; submenus are searched as well, so the
// main menu's view reaches every item.
#pragma once

#include <windows.h>
#include <string>

class TMenu {
public:
    TMenu(HMENU Handle = nullptr) noexcept : FHandle(Handle) {}
    HMENU Handle() const noexcept { return FHandle; }
    explicit operator bool() const noexcept { return FHandle != nullptr; }

    void Append(int CommandId, const std::wstring& Caption) const {
        AppendMenuW(FHandle, MF_STRING, static_cast<UINT_PTR>(CommandId), Caption.c_str());
    }
    void AppendSeparator() const { AppendMenuW(FHandle, MF_SEPARATOR, 0, nullptr); }
    // The submenu becomes part of this menu, which destroys it with itself.
    void AppendSubMenu(HMENU SubMenu, const std::wstring& Caption) const {
        AppendMenuW(FHandle, MF_POPUP, reinterpret_cast<UINT_PTR>(SubMenu), Caption.c_str());
    }
    int Count() const { return GetMenuItemCount(FHandle); }
    // The command id at a position; -1 for a submenu, 0 for a separator.
    int IdAt(int Position) const { return static_cast<int>(GetMenuItemID(FHandle, Position)); }
    HMENU SubMenuAt(int Position) const { return GetSubMenu(FHandle, Position); }
    void Clear() const {
        while (DeleteMenu(FHandle, 0, MF_BYPOSITION)) {
        }
    }

    bool HasItem(int CommandId) const {
        return GetMenuState(FHandle, CommandId, MF_BYCOMMAND) != static_cast<UINT>(-1);
    }
    bool Enabled(int CommandId) const {
        return !(GetMenuState(FHandle, CommandId, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
    }
    void SetEnabled(int CommandId, bool Value) const {
        EnableMenuItem(FHandle, CommandId, MF_BYCOMMAND | (Value ? MF_ENABLED : MF_GRAYED));
    }
    bool Checked(int CommandId) const {
        return (GetMenuState(FHandle, CommandId, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
    void SetChecked(int CommandId, bool Value) const {
        CheckMenuItem(FHandle, CommandId, MF_BYCOMMAND | (Value ? MF_CHECKED : MF_UNCHECKED));
    }
    // The item shown bold, chosen by a double click on a tray icon.
    void SetDefaultItem(int CommandId) const {
        SetMenuDefaultItem(FHandle, static_cast<UINT>(CommandId), FALSE);
    }
    int DefaultItem() const { return static_cast<int>(GetMenuDefaultItem(FHandle, FALSE, 0)); }
    std::wstring Caption(int CommandId) const;
    void SetCaption(int CommandId, const std::wstring& Caption) const;
    // A picture beside the caption; the menu does not own the bitmap.
    void SetImage(int CommandId, HBITMAP Bitmap) const;
    void SetImageAt(int Position, HBITMAP Bitmap) const;
    // Caption of an item by position (top-level entries, submenus).
    void SetCaptionAt(int Position, const std::wstring& Caption) const;

private:
    HMENU FHandle;
};
