// Forms built from tables: modal result, Enter and Esc, tab order, scaling
// to the dpi, and exceptions in handlers.
#include <gtest/gtest.h>

#include "base/Exception.h"
#include "support/TestSupport.h"
#include "ui/Dpi.h"
#include "ui/Form.h"
#include "ui/MessageLoop.h"
#include "ui/UiTestSupport.h"

#include <stdexcept>

namespace {

using enum TControlKind;
using enum TButtonRole;

// Ids of the table's fields; the buttons use IDOK and IDCANCEL.
constexpr int EditId = 10;
constexpr int CheckId = 11;
constexpr int LabelId = 12;
constexpr int Edit2Id = 13;

// A dialog of the usual shape: fields, then the OK/Cancel pair.
const TControlSpec DialogControls[] = {
    {ckEdit, EditId, 10, 10, 120, 21},
    {ckCheckBox, CheckId, 10, 40, 120, 17, L"&Check"},
    {ckLabel, LabelId, 10, 62, 120, 14, L"&Name"},
    {ckEdit, Edit2Id, 10, 78, 120, 21},
    {ckButton, IDOK, 14, 113, 75, 25, L"&OK", 0, 0, mrOk, brDefault},
    {ckButton, IDCANCEL, 102, 113, 75, 25, L"&Cancel", 0, 0, mrCancel, brCancel},
};

// Every test starts at 96 dpi with the recorded test prompt cleared; TearDown sets the dpi back to
// 0.
class FormTest : public testing::Test {
protected:
    void SetUp() override {
        SetScreenDpiForTests(96);
        TestPrompt().Clear();
    }
    void TearDown() override { SetScreenDpiForTests(0); }
};

TEST_F(FormTest, HandlerThatResetsTheResultKeepsTheDialogOpen) {
    TTableForm form;
    form.Create(DialogControls, 200, 150);
    int clicks = 0;
    int resultSeenByHandler = -1;
    // Returning false passes other commands on. For OK the handler notes the result already set
    // and, on the first click only, sets it back to mrNone.
    form.Command = [&](const TCommandArgs& a) {
        if (a.Id != IDOK)
            return false;
        // The button's result is already set when its handler runs.
        resultSeenByHandler = form.ModalResult();
        // Setting mrNone inside the handler cancels the close that the button's mrOk would cause;
        // the second click leaves mrOk, and ShowModal returns.
        if (++clicks == 1)
            form.SetModalResult(mrNone);
        return true;
    };
    bool openAfterFirst = false;
    // Steps: click OK, note whether the form is still visible, then click OK again.
    TIdleScript script(form, {[&] { form.ClickButton(IDOK); }, [&] { openAfterFirst = form.Visible(); },
                              [&] { form.ClickButton(IDOK); }});
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(resultSeenByHandler, mrOk);
    EXPECT_TRUE(openAfterFirst);
    // Once ShowModal has returned, the form is hidden.
    EXPECT_FALSE(form.Visible());
}

TEST_F(FormTest, ModalShowingDisablesTheOwnerUntilItEnds) {
    TTableForm owner;
    owner.Create(DialogControls, 200, 150);
    ShowWindow(owner.Handle(), SW_SHOW);
    TTableForm form;
    // Created with owner as its owner window, so showing it modally is expected to disable owner.
    form.Create(DialogControls, 200, 150, owner.Handle());
    bool ownerEnabledWhileModal = true;
    TIdleScript script(form, {[&] { ownerEnabledWhileModal = owner.Window().Enabled(); },
                              [&] { form.ClickButton(IDCANCEL); }});
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_FALSE(ownerEnabledWhileModal);
    // The owner is enabled again by the time ShowModal returns.
    EXPECT_TRUE(owner.Window().Enabled());
}

// The focused control decides Enter: in an edit or on a check box it presses the default OK, while
// on Cancel it presses Cancel. Esc presses Cancel from anywhere, even from OK.
TEST_F(FormTest, EnterAndEscapePressTheRightButton) {
    struct TCase {
        const char* Name;
        int FocusId;
        UINT Key;
        int Expected;
    } cases[] = {
        {"Enter in an edit presses the default button", EditId, VK_RETURN, mrOk},
        {"Enter on a check box presses the default button", CheckId, VK_RETURN, mrOk},
        {"Enter on Cancel presses Cancel", IDCANCEL, VK_RETURN, mrCancel},
        {"Esc in an edit presses Cancel", EditId, VK_ESCAPE, mrCancel},
        {"Esc on OK presses Cancel", IDOK, VK_ESCAPE, mrCancel},
    };
    for (const TCase& c : cases) {
        TTableForm form;
        form.Create(DialogControls, 200, 150);
        TIdleScript script(form, {[&] { form.Item(c.FocusId).SetFocus(); }, [&] { PressKey(c.Key); }});
        EXPECT_EQ(form.ShowModal(), c.Expected) << c.Name;
    }
}

TEST_F(FormTest, EnterWithADisabledDefaultButtonDoesNothing) {
    TTableForm form;
    form.Create(DialogControls, 200, 150);
    bool openAfterEnter = false;
    TIdleScript script(form, {[&] {
                                  // With OK disabled, Enter from the edit must press nothing; the
                                  // dialog stays visible until Cancel is clicked.
                                  form.Item(IDOK).SetEnabled(false);
                                  form.Item(EditId).SetFocus();
                              },
                              [&] { PressKey(VK_RETURN); }, [&] { openAfterEnter = form.Visible(); },
                              [&] { form.ClickButton(IDCANCEL); }});
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_TRUE(openAfterEnter);
}

TEST_F(FormTest, TabVisitsTheControlsInTableOrderAndWraps) {
    TTableForm form;
    form.Create(DialogControls, 200, 150);
    std::vector<int> visited;
    // The focus starts on the first edit; then come five Tabs, each followed by noting the focused
    // id, and a Cancel click ends the dialog.
    std::vector<std::function<void()>> steps{[&] { form.Item(EditId).SetFocus(); }};
    for (int i = 0; i < 5; ++i) {
        steps.push_back([] { PressKey(VK_TAB); });
        steps.push_back([&] { visited.push_back(GetDlgCtrlID(GetFocus())); });
    }
    steps.push_back([&] { form.ClickButton(IDCANCEL); });
    TIdleScript script(form, steps);
    form.ShowModal();
    // The label takes no focus; after Cancel comes the first edit again.
    EXPECT_EQ(visited, (std::vector<int>{CheckId, Edit2Id, IDOK, IDCANCEL, EditId}));
}

TEST_F(FormTest, MnemonicOfALabelFocusesTheControlAfterIt) {
    TTableForm form;
    form.Create(DialogControls, 200, 150);
    int focused = 0;
    // The label "&Name" has mnemonic N. Alt+N arrives as WM_SYSCHAR to the focused edit, with bit
    // 29 as the Alt context code, and moves the focus to Edit2Id, the control after the label in
    // the table.
    TIdleScript script(form,
                       {[&] { form.Item(EditId).SetFocus(); },
                        [&] {
                            // Alt+N as the keyboard sends it.
                            PostMessageW(GetFocus(), WM_SYSCHAR, L'n', 1 << 29);
                        },
                        [&] { focused = GetDlgCtrlID(GetFocus()); }, [&] { form.ClickButton(IDCANCEL); }});
    form.ShowModal();
    EXPECT_EQ(focused, Edit2Id);
}

// The expected numbers fit scaling position and size each by dpi / 96 and rounding. At 144 dpi,
// OK's 14,113 becomes 21,170 (169.5 rounded up) and 75x25 becomes 113x38, so right = 21 + 113 =
// 134 and bottom = 170 + 38 = 208. At 120 dpi they become 18,141 and 94x31, giving 112 and 172.
TEST_F(FormTest, ControlsFontAndClientSizeFollowTheDpi) {
    struct TCase {
        int Dpi;
        RECT Ok;     // the OK button at 14,113 75x25
        RECT Client; // 200 x 150
        LONG FontHeight;
    } cases[] = {
        {96, {14, 113, 89, 138}, {0, 0, 200, 150}, -11},
        {144, {21, 170, 134, 208}, {0, 0, 300, 225}, -16},
        {120, {18, 141, 112, 172}, {0, 0, 250, 188}, -13},
    };
    for (const TCase& c : cases) {
        SetScreenDpiForTests(c.Dpi);
        TTableForm form;
        form.Create(DialogControls, 200, 150);
        RECT ok = form.Item(IDOK).RectInParent();
        EXPECT_EQ(ok.left, c.Ok.left) << c.Dpi;
        EXPECT_EQ(ok.top, c.Ok.top) << c.Dpi;
        EXPECT_EQ(ok.right, c.Ok.right) << c.Dpi;
        EXPECT_EQ(ok.bottom, c.Ok.bottom) << c.Dpi;
        RECT client = form.Window().ClientRect();
        EXPECT_EQ(client.right, c.Client.right) << c.Dpi;
        EXPECT_EQ(client.bottom, c.Client.bottom) << c.Dpi;
        LOGFONTW lf{};
        GetObjectW(form.Item(IDOK).Font(), sizeof(lf), &lf);
        EXPECT_EQ(lf.lfHeight, c.FontHeight) << c.Dpi;
        // The face stays Tahoma at every dpi; only the height changes.
        EXPECT_STREQ(lf.lfFaceName, L"Tahoma");
    }
}

TEST_F(FormTest, ControlsAreCreatedInTableOrderAtTheFramesOffset) {
    const TControlSpec frame[] = {
        {ckButton, IDOK, 4, 3, 75, 25, L"&OK"},
        {ckButton, IDCANCEL, 92, 3, 75, 25, L"&Cancel"},
    };
    TTableForm form;
    form.Create(DialogControls, 200, 150);
    // An embedded frame is a sub-table placed at an offset.
    form.AddControls(frame, 20, 100);
    // The frame's buttons reuse the ids; the later ones come after the table's in the z-order.
    std::vector<int> ids;
    // GW_CHILD gives the topmost child, and GW_HWNDNEXT each next one down the z-order.
    for (HWND child = GetWindow(form.Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        ids.push_back(GetDlgCtrlID(child));
    EXPECT_EQ(ids, (std::vector<int>{EditId, CheckId, LabelId, Edit2Id, IDOK, IDCANCEL, IDOK, IDCANCEL}));
    // GW_HWNDLAST gives the bottom child, the frame's Cancel: 20 + 92 = 112 and 100 + 3 = 103 at
    // 96 dpi.
    RECT last = TWindow(GetWindow(GetWindow(form.Handle(), GW_CHILD), GW_HWNDLAST)).RectInParent();
    EXPECT_EQ(last.left, 112);
    EXPECT_EQ(last.top, 103);
}

// A prompt that, while its box is "up", lets the failing handler run again,
// as the box's own message loop would.
class TReenteringPrompt : public TRecordingPrompt {
public:
    // Called after the box call is recorded and before its answer returns, so a reentered report
    // would show up as a second recorded call.
    std::function<void()> WhileShown;
    int ShowMessageBox(HWND Owner, const std::wstring& Text, const std::wstring& Caption,
                       UINT Flags) override {
        // The base records the call and gives the answer; the reentry runs after that.
        int answer = TRecordingPrompt::ShowMessageBox(Owner, Text, Caption, Flags);
        if (WhileShown)
            WhileShown();
        return answer;
    }
};

class ErrorReportTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        // The swapped-in prompt takes every report for the length of the test; TearDown puts the
        // previous prompt back before the base resets the dpi.
        FPrevious = SetPrompt(&FPrompt);
    }
    void TearDown() override {
        SetPrompt(FPrevious);
        FormTest::TearDown();
    }
    TReenteringPrompt FPrompt;
    IPrompt* FPrevious = nullptr;
};

TEST_F(ErrorReportTest, ErrorInAHandlerIsReportedOnceEvenWhenReenteredDuringTheReport) {
    TTableForm form;
    form.Create(DialogControls, 200, 150);
    int calls = 0;
    // Each OK click runs this handler, and it throws every time.
    form.Command = [&](const TCommandArgs&) -> bool {
        ++calls;
        throw std::runtime_error("Disk list damaged");
    };
    // While the report is up, OK is clicked again, so the handler runs a second time and throws
    // again.
    FPrompt.WhileShown = [&] { form.ClickButton(IDOK); };
    form.ClickButton(IDOK);
    EXPECT_EQ(calls, 2);
    // Only one report is expected: the error raised while a report is showing is not reported
    // again.
    ASSERT_EQ(FPrompt.Calls().size(), 1u);
    EXPECT_EQ(FPrompt.Calls()[0].Text, L"Disk list damaged");
    // MB_ICONMASK keeps only the icon bits; the report must use the error icon.
    EXPECT_EQ(FPrompt.Calls()[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    // Once the report is closed, the next error is reported again.
    FPrompt.WhileShown = nullptr;
    form.ClickButton(IDOK);
    // With no reentry, the error of the third click gives a second report.
    EXPECT_EQ(FPrompt.Calls().size(), 2u);
}

TEST_F(ErrorReportTest, FailingPaintIsReportedOnceAndNotRepainted) {
    TTableForm form;
    form.Create(DialogControls, 200, 150);
    int paints = 0;
    // Every paint throws, so any repaint fails again.
    form.Paint = [&] {
        ++paints;
        throw std::runtime_error("Cannot draw");
    };
    // While the box is up its loop would paint again and again.
    FPrompt.WhileShown = [&] {
        // Invalidate followed by Update forces a paint at once, inside the report, and that paint
        // throws again.
        form.Window().Invalidate();
        form.Window().Update();
    };
    ShowWindow(form.Handle(), SW_SHOW);
    form.Window().Update();
    ProcessMessages();
    // One report, however many paints failed.
    EXPECT_EQ(FPrompt.Calls().size(), 1u);
    EXPECT_GE(paints, 1);
    // The failed paint left nothing to paint behind it.
    RECT update{};
    // GetUpdateRect returns false when nothing is left to paint, so the failed paint still
    // validated the window.
    EXPECT_FALSE(GetUpdateRect(form.Handle(), &update, FALSE));
}

class TThrowingForm : public TForm {
public:
    // Private messages above WM_APP, one for each kind of exception that OnMessage throws.
    static constexpr UINT WM_THROW_STD = WM_APP + 10;
    static constexpr UINT WM_THROW_OWN = WM_APP + 11;
    // A form with no controls, made from a class name and a caption, with no owner.
    void Create() { CreateForm({L"NorvaxaFormTest", L"Test"}, nullptr); }

protected:
    // Returning false leaves every other message unhandled; only the two test messages throw.
    bool OnMessage(UINT Msg, WPARAM, LPARAM, LRESULT&) override {
        // Throws a standard exception whose what() text holds multi-byte UTF-8 sequences.
        if (Msg == WM_THROW_STD)
            throw std::runtime_error("Gr\xC3\xB6\xC3\x9F"
                                     "e \xD0\xB4\xD0\xB8\xD1\x81\xD0\xBA\xD0\xB0 \xE2\x82\xAC");
        // Throws the program's own Exception, whose message is already wide text.
        if (Msg == WM_THROW_OWN)
            throw Exception(L"own \x4E2D");
        return false;
    }
};

TEST_F(ErrorReportTest, EachExceptionIsReportedWithItsWholeText) {
    TThrowingForm form;
    form.Create();
    // SendMessageW dispatches synchronously, so each exception is raised and reported before the
    // next send.
    SendMessageW(form.Handle(), TThrowingForm::WM_THROW_STD, 0, 0);
    SendMessageW(form.Handle(), TThrowingForm::WM_THROW_OWN, 0, 0);
    ASSERT_EQ(FPrompt.Calls().size(), 2u);
    // The C runtime's texts are UTF-8; widened byte by byte they would be mojibake.
    EXPECT_EQ(FPrompt.Calls()[0].Text, L"Gr\x00F6\x00DF"
                                       L"e \x0434\x0438\x0441\x043A\x0430 \x20AC");
    // The own exception's message reaches the report unchanged.
    EXPECT_EQ(FPrompt.Calls()[1].Text, L"own \x4E2D");
}

} // namespace
