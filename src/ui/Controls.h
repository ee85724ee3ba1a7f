// Views of the standard controls: buttons, edits, labels, combo and list
// boxes, up-down. Each adds the one-line methods of its kind to TWindow.
#pragma once

#include "ui/Window.h"

#include <commctrl.h>

class TButton : public TWindow {
public:
    using TWindow::TWindow;
    // Clicks through the parent, as the user's click does (focus aside).
    void Click() const;
    bool Checked() const { return Send(BM_GETCHECK) == BST_CHECKED; }
    void SetChecked(bool Value) const { Send(BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED); }
    bool IsPushButton() const;
};
// Check boxes and radio buttons are buttons with a check state.
using TCheckBox = TButton;
using TRadioButton = TButton;

class TEdit : public TWindow {
public:
    using TWindow::TWindow;
    void SetReadOnly(bool Value) const { Send(EM_SETREADONLY, Value ? TRUE : FALSE); }
    void SetMaxLength(int Chars) const { Send(EM_SETLIMITTEXT, static_cast<WPARAM>(Chars)); }
    void SelectAll() const { Send(EM_SETSEL, 0, -1); }
};

class TLabel : public TWindow {
public:
    using TWindow::TWindow;
};

// Combo box and list box share their item methods under different messages.
template <UINT AddMsg, UINT ResetMsg, UINT CountMsg, UINT GetSelMsg, UINT SetSelMsg, UINT TextLenMsg,
          UINT TextMsg, UINT DataMsg, UINT SetDataMsg>
class TItemsBox : public TWindow {
public:
    using TWindow::TWindow;
    int AddItem(const std::wstring& Text) const {
        return static_cast<int>(Send(AddMsg, 0, reinterpret_cast<LPARAM>(Text.c_str())));
    }
    void Clear() const { Send(ResetMsg); }
    int Count() const { return static_cast<int>(Send(CountMsg)); }
    int ItemIndex() const { return static_cast<int>(Send(GetSelMsg)); }
    void SetItemIndex(int Index) const { Send(SetSelMsg, static_cast<WPARAM>(Index)); }
    std::wstring ItemText(int Index) const {
        LRESULT length = Send(TextLenMsg, static_cast<WPARAM>(Index));
        if (length < 0)
            return {};
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        Send(TextMsg, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(length));
        return text;
    }
    LPARAM ItemData(int Index) const { return Send(DataMsg, static_cast<WPARAM>(Index)); }
    void SetItemData(int Index, LPARAM Data) const { Send(SetDataMsg, static_cast<WPARAM>(Index), Data); }
};

using TComboBox = TItemsBox<CB_ADDSTRING, CB_RESETCONTENT, CB_GETCOUNT, CB_GETCURSEL, CB_SETCURSEL,
                            CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_GETITEMDATA, CB_SETITEMDATA>;
using TListBox = TItemsBox<LB_ADDSTRING, LB_RESETCONTENT, LB_GETCOUNT, LB_GETCURSEL, LB_SETCURSEL,
                           LB_GETTEXTLEN, LB_GETTEXT, LB_GETITEMDATA, LB_SETITEMDATA>;

class TUpDown : public TWindow {
public:
    using TWindow::TWindow;
    void SetRange(int Min, int Max) const { Send(UDM_SETRANGE32, static_cast<WPARAM>(Min), Max); }
    int Position() const { return static_cast<int>(Send(UDM_GETPOS32)); }
    void SetPosition(int Value) const { Send(UDM_SETPOS32, 0, Value); }
    void SetBuddy(HWND Buddy) const { Send(UDM_SETBUDDY, reinterpret_cast<WPARAM>(Buddy)); }
};
