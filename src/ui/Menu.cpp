/*
 * Reads and sets the caption or bitmap of one menu item, by command id or by position, through
 * MENUITEMINFOW. Each call sets only the mask bit of the field it touches, so the item's other
 * attributes stay as they are. Caption asks for the text length first and then fills a buffer of
 * that size.
 */
#include "ui/Menu.h"

std::wstring TMenu::Caption(int CommandId) const {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING;
    if (!GetMenuItemInfoW(FHandle, static_cast<UINT>(CommandId), FALSE, &info))
        return {};
    // The first call, made with no buffer, left the text length without its terminator in cch. For
    // example, "Open" gives 4, so room is made for 5 wide characters.
    std::wstring text(info.cch + 1, L'\0');
    info.dwTypeData = text.data();
    info.cch = static_cast<UINT>(text.size());
    GetMenuItemInfoW(FHandle, static_cast<UINT>(CommandId), FALSE, &info);
    // The second call puts the number of characters copied back in cch, so the string is cut to
    // the text without the spare terminator.
    text.resize(info.cch);
    return text;
}

void TMenu::SetCaption(int CommandId, const std::wstring& Caption) const {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<wchar_t*>(Caption.c_str());
    SetMenuItemInfoW(FHandle, static_cast<UINT>(CommandId), FALSE, &info);
}

void TMenu::SetCaptionAt(int Position, const std::wstring& Caption) const {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<wchar_t*>(Caption.c_str());
    SetMenuItemInfoW(FHandle, static_cast<UINT>(Position), TRUE, &info);
}

namespace {
// Shared by SetImage and SetImageAt; ByPosition decides whether Item is read as a position or as a
// command id.
void SetItemImage(HMENU Menu, UINT Item, BOOL ByPosition, HBITMAP Bitmap) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_BITMAP;
    info.hbmpItem = Bitmap;
    SetMenuItemInfoW(Menu, Item, ByPosition, &info);
}
} // namespace

void TMenu::SetImage(int CommandId, HBITMAP Bitmap) const {
    SetItemImage(FHandle, static_cast<UINT>(CommandId), FALSE, Bitmap);
}

void TMenu::SetImageAt(int Position, HBITMAP Bitmap) const {
    SetItemImage(FHandle, static_cast<UINT>(Position), TRUE, Bitmap);
}
