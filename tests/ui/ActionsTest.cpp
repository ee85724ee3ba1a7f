// Actions: enabled rules run when the queue runs empty and before executing;
// bound menus and tool bars follow; shortcuts become accelerators.
#include <gtest/gtest.h>

#include "ui/Actions.h"
#include "ui/Dpi.h"
#include "ui/Menu.h"
#include "ui/MessageLoop.h"
#include "ui/ToolBar.h"
#include "ui/UiTestSupport.h"

namespace {

using enum TControlKind;

// Command ids shared by the actions, the menu items and the tool bar buttons; WM_COMMAND and the
// accelerator table carry them back.
constexpr int ActionDelete = 200;
constexpr int ActionUserManual = 201;
constexpr int ToolBarId = 300;

const TControlSpec ToolBarControls[] = {
    {ckToolBar, ToolBarId, 0, 0, 0, 0},
};

struct ActionsTest : testing::Test {
    void SetUp() override {
        SetScreenDpiForTests(96);
        form.Create(ToolBarControls, 300, 200);
        form.SetActionList(&actions);
        // Delete has the shortcut Ctrl+Del ({VK_DELETE, true}, as the caption and accelerator
        // tests expect). Its rule counts its runs and returns allowDelete, so a test can switch
        // the action off by changing one field.
        actions.Add({ActionDelete,
                     L"&Delete",
                     L"Delete Disk",
                     {VK_DELETE, true},
                     1,
                     [this] { ++deleted; },
                     [this] {
                         ++ruleRuns;
                         return allowDelete;
                     }});
        // User Manual has F1 and no rule ({}); the tests expect it to stay enabled in every bound
        // place.
        actions.Add(
            {ActionUserManual, L"User &Manual", L"Show User Manual", {VK_F1}, 5, [this] { ++manuals; }, {}});
        // Delete sits in a submenu and User Manual at the top level, so the tests check that
        // binding reaches nested items; the item texts "x" and "y" end up replaced by the action
        // captions.
        menu.Reset(CreatePopupMenu());
        HMENU sub = CreatePopupMenu();
        TMenu(sub).Append(ActionDelete, L"x");
        TMenu(menu.Get()).AppendSubMenu(sub, L"&Disk");
        TMenu(menu.Get()).Append(ActionUserManual, L"y");
        actions.BindMenu(menu.Get());
        TToolBar bar = form.Item<TToolBar>(ToolBarId);
        bar.Initialise(50, 40);
        bar.AddButton(ActionDelete, 1);
        bar.AddSeparator(8);
        bar.AddButton(ActionUserManual, 5);
        actions.BindToolBar(bar.Handle());
    }
    void TearDown() override { SetScreenDpiForTests(0); }

    // Lets the queue run empty once (a thread timer wakes the wait after it).
    void RunUntilIdle() {
        // UpdateAll is what runs the rules at idle here; the WM_NULL posted next keeps the queue
        // non-empty for the first HandleMessage.
        TIdleHandler updater([this] { actions.UpdateAll(); });
        UINT_PTR timer = SetTimer(nullptr, 0, 10, nullptr);
        PostMessageW(form.Handle(), WM_NULL, 0, 0);
        HandleMessage(); // the posted message
        // Any rule runs counted so far happened while the posted message was still waiting; the
        // first test expects none.
        ruleRunsBeforeIdle = ruleRuns;
        // Handles messages until a rule has run or HandleMessage returns false; the 10 ms timer
        // keeps a wait from blocking for good.
        while (HandleMessage() && ruleRuns == ruleRunsBeforeIdle) {
        }
        KillTimer(nullptr, timer);
        // Handles what is left, so a WM_TIMER already queued does not carry over into the next
        // call.
        ProcessMessages();
    }

    TTableForm form;
    TActionList actions;
    TMenuHandle menu;
    bool allowDelete = true;
    int ruleRuns = 0;
    int ruleRunsBeforeIdle = 0;
    int deleted = 0;
    int manuals = 0;
};

TEST_F(ActionsTest, RulesRunWhenTheQueueRunsEmptyAndBoundItemsFollow) {
    allowDelete = false;
    RunUntilIdle();
    EXPECT_EQ(ruleRunsBeforeIdle, 0) << "the rule ran while messages were waiting";
    EXPECT_GE(ruleRuns, 1);
    TMenu m(menu.Get());
    TToolBar bar = form.Item<TToolBar>(ToolBarId);
    // Both bound places follow the same rule result: the submenu item and the button are disabled,
    // while the rule-less action stays enabled.
    EXPECT_FALSE(TMenu(m.SubMenuAt(0)).Enabled(ActionDelete));
    EXPECT_FALSE(bar.ButtonEnabled(ActionDelete));
    EXPECT_TRUE(m.Enabled(ActionUserManual));
    EXPECT_TRUE(bar.ButtonEnabled(ActionUserManual));

    allowDelete = true;
    RunUntilIdle();
    EXPECT_TRUE(TMenu(m.SubMenuAt(0)).Enabled(ActionDelete));
    EXPECT_TRUE(bar.ButtonEnabled(ActionDelete));
}

TEST_F(ActionsTest, ADisabledActionDoesNotExecuteFromAnySource) {
    allowDelete = true;
    // UpdateAll runs the rule while allowDelete is true, so the state last seen is enabled when
    // the rule then turns false.
    actions.UpdateAll(); // enabled as last seen
    allowDelete = false;
    // The rule runs again right before executing, so a stale enabled state does not count.
    EXPECT_FALSE(actions.Execute(ActionDelete));
    // A menu command, an accelerator, a tool bar button.
    form.Window().Send(WM_COMMAND, MAKEWPARAM(ActionDelete, 0), 0);
    // A high word of 1 marks a command from an accelerator; BN_CLICKED is 0, so the tool bar's
    // command differs from the menu's only by the control handle in lParam.
    form.Window().Send(WM_COMMAND, MAKEWPARAM(ActionDelete, 1), 0);
    form.Window().Send(WM_COMMAND, MAKEWPARAM(ActionDelete, BN_CLICKED),
                       reinterpret_cast<LPARAM>(form.Item(ToolBarId).Handle()));
    // None of the three sources reached the execute lambda.
    EXPECT_EQ(deleted, 0);
    allowDelete = true;
    // Once the rule allows it, the same menu command executes exactly once.
    form.Window().Send(WM_COMMAND, MAKEWPARAM(ActionDelete, 0), 0);
    EXPECT_EQ(deleted, 1);
}

TEST_F(ActionsTest, MenuCaptionsCarryTheShortcutAndFollowACaptionChange) {
    TMenu m(menu.Get());
    // The menu caption is the action caption, a tab and the shortcut's name; Ctrl comes from the
    // true flag of {VK_DELETE, true}.
    EXPECT_EQ(TMenu(m.SubMenuAt(0)).Caption(ActionDelete), L"&Delete\tCtrl+Del");
    EXPECT_EQ(m.Caption(ActionUserManual), L"User &Manual\tF1");
    // A new caption reaches the already bound item and keeps the shortcut suffix.
    actions.SetCaption(ActionDelete, L"&L\u00F6schen");
    EXPECT_EQ(TMenu(m.SubMenuAt(0)).Caption(ActionDelete), L"&L\u00F6schen\tCtrl+Del");
}

TEST_F(ActionsTest, ShortcutsBecomeAcceleratorsThatExecuteTheAction) {
    TAcceleratorHandle table = actions.CreateAccelerators();
    ASSERT_TRUE(table);
    ACCEL entries[4]{};
    // Room for four entries, but only the two actions with shortcuts give one each;
    // CopyAcceleratorTableW returns the number copied, in the order the actions were added.
    ASSERT_EQ(CopyAcceleratorTableW(table.Get(), entries, 4), 2);
    EXPECT_EQ(entries[0].key, VK_DELETE);
    // The true flag becomes FCONTROL; both entries are virtual-key entries.
    EXPECT_EQ(entries[0].fVirt, FVIRTKEY | FCONTROL);
    EXPECT_EQ(entries[0].cmd, ActionDelete);
    EXPECT_EQ(entries[1].key, VK_F1);
    EXPECT_EQ(entries[1].fVirt, FVIRTKEY);

    // F1 pressed in the form goes through the loop's accelerator table.
    SetAccelerators(form.Handle(), table.Get());
    // A bare WM_KEYDOWN for F1 with a repeat count of 1 in lParam, as the keyboard would send it
    // to the form.
    MSG msg{};
    msg.hwnd = form.Handle();
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_F1;
    msg.lParam = 1;
    EXPECT_TRUE(PreTranslateMessage(msg));
    // Clearing the table afterwards keeps it from catching keys in later tests.
    SetAccelerators(nullptr, nullptr);
    EXPECT_EQ(manuals, 1);
}

TEST_F(ActionsTest, PopupItemsTakeTheStateOfTheMomentTheyAreBuilt) {
    TMenuHandle popup(CreatePopupMenu());
    allowDelete = false;
    // AppendTo runs the rule at once: with allowDelete false the new Delete item is disabled, and
    // the item text takes the same caption-and-shortcut form as bound menus.
    actions.AppendTo(popup.Get(), ActionDelete);
    actions.AppendTo(popup.Get(), ActionUserManual);
    TMenu p(popup.Get());
    EXPECT_FALSE(p.Enabled(ActionDelete));
    EXPECT_TRUE(p.Enabled(ActionUserManual));
    EXPECT_EQ(p.Caption(ActionUserManual), L"User &Manual\tF1");
}

} // namespace
