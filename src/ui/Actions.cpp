/*
 * Keeps menus and tool bars in step with a list of actions, and turns the actions' shortcuts into
 * menu text and an accelerator table. Update runs an action's rule and, only when the result
 * changes, Show pushes the new enabled state into every bound menu that holds the id (submenus
 * searched too) and every bound tool bar with a button of that id. Execute runs the rule again
 * just before the handler, so a state left stale since the last idle pass cannot let a disabled
 * action run. While the list is suspended, neither rules nor handlers run.
 */
#include "ui/Actions.h"

#include "ui/Menu.h"
#include "ui/ToolBar.h"

#include <algorithm>

namespace {

// The codes for F1 to F24 are contiguous, and those for letters and digits equal their uppercase
// characters: VK_F5 gives "F5" and 'D' gives "D". Any key not listed gives an empty name.
std::wstring KeyName(UINT Key) {
    if (Key >= VK_F1 && Key <= VK_F24)
        return L"F" + std::to_wstring(Key - VK_F1 + 1);
    if ((Key >= L'A' && Key <= L'Z') || (Key >= L'0' && Key <= L'9'))
        return std::wstring(1, static_cast<wchar_t>(Key));
    switch (Key) {
    case VK_DELETE:
        return L"Del";
    case VK_INSERT:
        return L"Ins";
    case VK_RETURN:
        return L"Enter";
    case VK_ESCAPE:
        return L"Esc";
    case VK_BACK:
        return L"BkSp";
    case VK_TAB:
        return L"Tab";
    case VK_SPACE:
        return L"Space";
    case VK_HOME:
        return L"Home";
    case VK_END:
        return L"End";
    case VK_PRIOR:
        return L"PgUp";
    case VK_NEXT:
        return L"PgDn";
    case VK_LEFT:
        return L"Left";
    case VK_RIGHT:
        return L"Right";
    case VK_UP:
        return L"Up";
    case VK_DOWN:
        return L"Down";
    default:
        return {};
    }
}

// Every menu that holds the item, submenus included.
template <typename F> void ForEachMenuWith(HMENU Menu, int Id, F&& Fn) {
    TMenu menu(Menu);
    int count = menu.Count();
    bool here = false;
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = menu.SubMenuAt(i))
            ForEachMenuWith(sub, Id, Fn);
        else if (menu.IdAt(i) == Id)
            here = true;
    }
    if (here)
        Fn(menu);
}

} // namespace

// Modifiers come in a fixed order, Ctrl, Shift, Alt, so Ctrl and Shift on Delete read
// "Ctrl+Shift+Del".
std::wstring TShortcut::Text() const {
    if (Empty())
        return {};
    std::wstring text;
    if (Ctrl)
        text += L"Ctrl+";
    if (Shift)
        text += L"Shift+";
    if (Alt)
        text += L"Alt+";
    return text + KeyName(Key);
}

std::wstring TAction::MenuCaption() const {
    return Shortcut.Empty() ? Caption : Caption + L"\t" + Shortcut.Text();
}

TAction& TActionList::Add(TAction Action) {
    FActions.push_back(std::make_unique<TAction>(std::move(Action)));
    return *FActions.back();
}

TAction* TActionList::Find(int Id) {
    auto it = std::find_if(FActions.begin(), FActions.end(), [Id](auto& a) { return a->Id == Id; });
    return it == FActions.end() ? nullptr : it->get();
}

const TAction* TActionList::Find(int Id) const {
    // Reuses the searching overload; the search itself changes nothing.
    return const_cast<TActionList*>(this)->Find(Id);
}

// CaptionToo is false when only the enabled state changed, so captions are rewritten only after a
// caption change. Tool bar buttons get the state but never a caption.
void TActionList::Show(const TAction& Action, bool CaptionToo) {
    for (HMENU m : FMenus)
        ForEachMenuWith(m, Action.Id, [&](TMenu menu) {
            if (CaptionToo)
                menu.SetCaption(Action.Id, Action.MenuCaption());
            menu.SetEnabled(Action.Id, Action.Enabled);
        });
    for (HWND t : FToolBars) {
        TToolBar bar(t);
        if (bar.HasButton(Action.Id))
            bar.SetButtonEnabled(Action.Id, Action.Enabled);
    }
}

bool TActionList::Update(TAction& Action) {
    // While suspended the last computed state stands, and nothing is redrawn.
    if (FSuspended)
        return Action.Enabled;
    bool enabled = Action.OnUpdate ? Action.OnUpdate() : true;
    if (enabled != Action.Enabled) {
        Action.Enabled = enabled;
        Show(Action, false);
    }
    return enabled;
}

void TActionList::UpdateAll() {
    for (auto& a : FActions)
        Update(*a);
}

bool TActionList::Execute(int Id) {
    TAction* action = Find(Id);
    // Runs nothing and returns false when the list is suspended, the id is unknown, the fresh rule
    // says disabled, or there is no handler.
    if (FSuspended || !action || !Update(*action) || !action->OnExecute)
        return false;
    action->OnExecute();
    return true;
}

void TActionList::SetCaption(int Id, const std::wstring& Caption) {
    if (TAction* a = Find(Id)) {
        a->Caption = Caption;
        Show(*a, true);
    }
}

void TActionList::SetHint(int Id, const std::wstring& Hint) {
    // No refresh follows, because the form's tool tip handling reads the hint each time a tip is
    // shown.
    if (TAction* a = Find(Id))
        a->Hint = Hint;
}

void TActionList::BindMenu(HMENU Menu) {
    // Binding twice keeps one entry, but every call shows the current captions and states again.
    if (std::find(FMenus.begin(), FMenus.end(), Menu) == FMenus.end())
        FMenus.push_back(Menu);
    for (auto& a : FActions)
        ForEachMenuWith(Menu, a->Id, [&](TMenu menu) {
            menu.SetCaption(a->Id, a->MenuCaption());
            menu.SetEnabled(a->Id, a->Enabled);
        });
}

void TActionList::UnbindMenu(HMENU Menu) {
    // Removes every copy of the handle, so later changes no longer reach that menu.
    FMenus.erase(std::remove(FMenus.begin(), FMenus.end(), Menu), FMenus.end());
}

void TActionList::BindToolBar(HWND ToolBar) {
    if (std::find(FToolBars.begin(), FToolBars.end(), ToolBar) == FToolBars.end())
        FToolBars.push_back(ToolBar);
    TToolBar bar(ToolBar);
    for (auto& a : FActions)
        if (bar.HasButton(a->Id))
            bar.SetButtonEnabled(a->Id, a->Enabled);
}

void TActionList::AppendTo(HMENU Menu, int Id) {
    TAction* a = Find(Id);
    if (!a)
        return;
    // The rule runs first so the item starts with the current state. The menu is not bound, so
    // later changes never reach the item.
    Update(*a);
    TMenu menu(Menu);
    menu.Append(Id, a->MenuCaption());
    menu.SetEnabled(Id, a->Enabled);
}

TAcceleratorHandle TActionList::CreateAccelerators() const {
    std::vector<ACCEL> table;
    for (auto& a : FActions) {
        if (a->Shortcut.Empty())
            continue;
        ACCEL accel{};
        // FVIRTKEY makes key a virtual-key code, matching TShortcut::Key. cmd becomes the
        // WM_COMMAND id that Execute later receives.
        accel.fVirt = FVIRTKEY | (a->Shortcut.Ctrl ? FCONTROL : 0) | (a->Shortcut.Shift ? FSHIFT : 0) |
                      (a->Shortcut.Alt ? FALT : 0);
        accel.key = static_cast<WORD>(a->Shortcut.Key);
        accel.cmd = static_cast<WORD>(a->Id);
        table.push_back(accel);
    }
    // When no action has a shortcut, no table is created and the handle stays empty.
    if (table.empty())
        return {};
    return TAcceleratorHandle(CreateAcceleratorTableW(table.data(), static_cast<int>(table.size())));
}
