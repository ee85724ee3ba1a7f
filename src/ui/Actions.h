// Commands as actions: one id, caption, hint, shortcut, picture, an execute
// handler and an enabled rule. Menus and tool bars bound to the list follow
// each action's caption and enabled state; the rules are run whenever the
// message loop goes idle and right before an action executes, and a disabled
// action does not execute.
#pragma once

#include <windows.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Handles.h"

struct TShortcut {
    UINT Key = 0; // virtual-key code; 0 for none
    bool Ctrl = false;
    bool Shift = false;
    bool Alt = false;
    bool Empty() const { return Key == 0; }
    // As menus show it: "Ctrl+Del", "F1".
    std::wstring Text() const;
};

struct TAction {
    int Id = 0;
    std::wstring Caption; // shown in menus, with "&" for the mnemonic
    std::wstring Hint;    // tool bar tip
    TShortcut Shortcut;
    int ImageIndex = -1; // into the tool bar's image list; -1 for none
    std::function<void()> OnExecute;
    std::function<bool()> OnUpdate; // the enabled rule; none means always enabled
    bool Enabled = true;            // as last computed
    // The caption with the shortcut's text after a tab, as menus show it.
    std::wstring MenuCaption() const;
};

class TActionList {
public:
    // Adds an action; the reference stays valid for the list's life.
    TAction& Add(TAction Action);
    TAction* Find(int Id);
    const TAction* Find(int Id) const;
    const std::vector<std::unique_ptr<TAction>>& Actions() const { return FActions; }

    // Runs one action's rule and shows the result in the bound menus and tool bars.
    bool Update(TAction& Action);
    // Runs every rule; meant for the message loop's idle hook.
    void UpdateAll();
    // Runs the rule, then the handler when the action is enabled. True when it ran.
    bool Execute(int Id);

    // While suspended no rule runs and no action executes: a long command
    // that handles messages meanwhile keeps the others out.
    void SetSuspended(bool Value) { FSuspended = Value; }
    bool Suspended() const { return FSuspended; }

    // A new caption (a language change), shown in the bound menus at once.
    void SetCaption(int Id, const std::wstring& Caption);
    void SetHint(int Id, const std::wstring& Hint);

    // Menu items and tool bar buttons with an action's id follow that action
    // (submenus included). Binding shows the current captions and states.
    void BindMenu(HMENU Menu);
    void UnbindMenu(HMENU Menu);
    void BindToolBar(HWND ToolBar);
    // Appends an item for the action to a menu that is not bound (a popup
    // built for one showing): caption with shortcut, enabled state as of now.
    void AppendTo(HMENU Menu, int Id);

    // An accelerator table of every action that has a shortcut.
    TAcceleratorHandle CreateAccelerators() const;

private:
    void Show(const TAction& Action, bool CaptionToo);

    std::vector<std::unique_ptr<TAction>> FActions;
    std::vector<HMENU> FMenus;
    std::vector<HWND> FToolBars;
    bool FSuspended = false;
};

// Suspends a list for its own lifetime, restoring the state it found.
class TActionListSuspension {
public:
    explicit TActionListSuspension(TActionList& List) : FList(List), FWas(List.Suspended()) {
        List.SetSuspended(true);
    }
    ~TActionListSuspension() { FList.SetSuspended(FWas); }
    TActionListSuspension(const TActionListSuspension&) = delete;
    TActionListSuspension& operator=(const TActionListSuspension&) = delete;

private:
    TActionList& FList;
    bool FWas;
};
