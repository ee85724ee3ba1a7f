// The applications dialog: each row's text and program icon, adding and
// deleting entries, and in-place editing that Enter ends without closing the
// dialog.
#include "dialogs/AutoLaunch.h"
#include "dialogs/DialogTestSupport.h"
#include "engine/Common.h"
#include "ui/UiTestSupport.h"

#include <shellapi.h>

namespace {

using A = TAutoLaunchForm;

// Adds a temporary folder to the shared dialog fixture, and each test builds its own form from a
// list of command-line entries.
struct AutoLaunchTest : DialogTest {
    // A program under a folder with a blank in its name.
    std::wstring MakeTool() {
        // The blank in the folder name makes an unquoted entry such as "...\Tool Dir\tool.exe
        // -silent" ambiguous, so its icon depends on cutting the text at blanks until an existing
        // file is found.
        std::wstring folder = Temp.Path() + L"Tool Dir";
        CreateDirectoryW(folder.c_str(), nullptr);
        std::wstring tool = folder + L"\\tool.exe";
        // A copy of notepad gives a real executable that has its own icon, and FALSE lets the copy
        // overwrite an earlier one.
        EXPECT_TRUE(CopyFileW(ExpandEnvStrings(L"%windir%\\notepad.exe").c_str(), tool.c_str(), FALSE));
        return tool;
    }
    // Returns the index in the system small-icon list, or -1 when SHGetFileInfoW fails, which is
    // what the test expects for a program that does not exist.
    static int SystemIcon(const std::wstring& Path) {
        SHFILEINFOW info{};
        if (!SHGetFileInfoW(Path.c_str(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON))
            return -1;
        return info.iIcon;
    }
    // Reads the rows in list order, so a comparison with the entries checks both their order and
    // their exact text.
    static std::vector<std::wstring> Rows(const A& Form) {
        std::vector<std::wstring> rows;
        for (int i = 0; i < Form.ListView().Count(); ++i)
            rows.push_back(Form.ListView().ItemText(i));
        return rows;
    }
    TTempDir Temp;
};

TEST_F(AutoLaunchTest, RowsShowTheEntryAsStoredWithItsProgramsIcon) {
    const std::wstring tool = MakeTool();
    const std::wstring notepad = ExpandEnvStrings(L"%windir%\\notepad.exe");
    // Without this check, a notepad icon of -1 would make the first case pass without proving
    // anything.
    ASSERT_GE(SystemIcon(notepad), 0);
    struct TCase {
        std::wstring Entry;
        int Icon;
    } cases[] = {
        {L"%windir%\\notepad.exe", SystemIcon(notepad)},
        {tool + L" -silent", SystemIcon(tool)},
        {L"\"" + tool + L"\" /x", SystemIcon(tool)},
        {Temp.Path() + L"Missing Dir\\tool.exe -silent", -1},
    };
    std::vector<std::wstring> entries;
    for (const TCase& c : cases)
        entries.push_back(c.Entry);
    A form(entries);
    // The form is shown before its rows and images are read, so its show handler has already run.
    form.Create(nullptr);
    ShowForTest(form);
    EXPECT_EQ(Rows(form), entries);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(form.ListView().ItemImage(static_cast<int>(i)), cases[i].Icon) << Narrow(cases[i].Entry);
    EXPECT_EQ(form.AutoStartingApps(), entries) << "showing changes no entry";
}

// Only two files are queued for three clicks, so each picked file is appended after "first.exe" in
// order, and the third click adds no row.
TEST_F(AutoLaunchTest, AddQuotesAPathWithABlankAndCancelAddsNothing) {
    A form({L"first.exe"});
    form.Create(nullptr);
    Prompt().QueueFile(L"C:\\Program Files\\Tool\\tool.exe");
    Prompt().QueueFile(L"C:\\Tools\\tool.exe");
    form.ButtonAdd().Click();
    form.ButtonAdd().Click();
    form.ButtonAdd().Click(); // nothing queued: the dialog is cancelled
    const std::vector<std::wstring> expected = {L"first.exe", L"\"C:\\Program Files\\Tool\\tool.exe\"",
                                                L"C:\\Tools\\tool.exe"};
    EXPECT_EQ(form.AutoStartingApps(), expected);
    EXPECT_EQ(Rows(form), expected);
    // The cancelled third click still counts as a call, and the checks below show that the dialog
    // opens files rather than saving them and offers only .exe files.
    ASSERT_EQ(Prompt().FileCalls().size(), 3u);
    EXPECT_FALSE(Prompt().FileCalls()[0].Save);
    EXPECT_EQ(Prompt().FileCalls()[0].Desc.FilterName, L"Applications");
    EXPECT_EQ(Prompt().FileCalls()[0].Desc.FilterPattern, L"*.exe");
}

TEST_F(AutoLaunchTest, DeleteNeedsASelectionAndCanEmptyTheList) {
    A form({L"a.exe", L"b.exe", L"c.exe"});
    form.Create(nullptr);
    EXPECT_FALSE(form.ButtonDel().Enabled());
    EXPECT_TRUE(form.ButtonAdd().Enabled());

    form.ListView().SetSelected(1);
    EXPECT_TRUE(form.ButtonDel().Enabled());
    form.ButtonDel().Click();
    EXPECT_EQ(form.AutoStartingApps(), (std::vector<std::wstring>{L"a.exe", L"c.exe"}));
    // Deleting clears the selection, and that is what disables Delete again.
    EXPECT_EQ(form.ListView().SelectedIndex(), -1);
    EXPECT_FALSE(form.ButtonDel().Enabled());
    form.ButtonDel().Click(); // disabled: nothing happens
    EXPECT_EQ(form.AutoStartingApps().size(), 2u);

    // With left at 2 this selects index 1 and deletes "c.exe", and with left at 1 it selects index
    // 0 and deletes "a.exe".
    for (int left = 2; left > 0; --left) {
        form.ListView().SetSelected(left - 1);
        form.ButtonDel().Click();
    }
    EXPECT_TRUE(form.AutoStartingApps().empty());
    EXPECT_EQ(form.ListView().Count(), 0);
    // Even with an empty list, OK ends the modal run with mrOk.
    TIdleScript script(form, {[&] { form.ClickButton(IDOK); }});
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_TRUE(form.AutoStartingApps().empty());
}

TEST_F(AutoLaunchTest, EnterEndsAnInPlaceEditWithoutClosingTheDialog) {
    A form({L"old.exe", L"other.exe"});
    form.Create(nullptr);
    HWND edit = nullptr;
    bool openAfterEnter = false, openAfterEsc = false, openAfterListEnter = false;
    std::vector<std::wstring> afterEnter, afterEsc;
    // The list view is focused before the edit starts because label editing needs the control to
    // have focus, and the returned handle is the in-place edit box.
    auto startEdit = [&](int Index) {
        form.ListView().SetFocus();
        form.ListView().SetSelected(Index);
        edit = reinterpret_cast<HWND>(form.ListView().Send(LVM_EDITLABELW, static_cast<WPARAM>(Index)));
    };
    TIdleScript script(form, {[&] { startEdit(0); },
                              [&] {
                                  ASSERT_TRUE(edit);
                                  SetWindowTextW(edit, L"\"C:\\Program Files\\New\\new.exe\" -x");
                                  PressKey(VK_RETURN);
                              },
                              [&] {
                                  // This is read one idle step after Enter, once the key has been
                                  // handled, and it checks that the form is still up with no
                                  // result set.
                                  openAfterEnter = form.Visible() && form.ModalResult() == mrNone;
                                  afterEnter = form.AutoStartingApps();
                                  startEdit(1);
                              },
                              [&] {
                                  SetWindowTextW(edit, L"dropped.exe");
                                  PressKey(VK_ESCAPE);
                              },
                              [&] {
                                  openAfterEsc = form.Visible() && form.ModalResult() == mrNone;
                                  afterEsc = form.AutoStartingApps();
                                  form.ListView().SetFocus();
                                  // With no edit active, Enter reaches the list itself.
                                  PressKey(VK_RETURN);
                              },
                              [&] {
                                  openAfterListEnter = form.Visible() && form.ModalResult() == mrNone;
                                  // Clicking OK closes the run, so ShowModal below returns mrOk.
                                  form.ClickButton(IDOK);
                              }});
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(afterEnter,
              (std::vector<std::wstring>{L"\"C:\\Program Files\\New\\new.exe\" -x", L"other.exe"}));
    EXPECT_TRUE(openAfterEsc) << "Esc ends the edit, not the dialog";
    EXPECT_EQ(afterEsc, afterEnter) << "a cancelled edit keeps the entry";
    EXPECT_TRUE(openAfterListEnter) << "OK is no default button";
    EXPECT_EQ(form.AutoStartingApps(), afterEnter);
}

TEST_F(AutoLaunchTest, EnterOnTheFocusedOkAndEscCloseTheDialog) {
    // Each key gets a new form with no entries, and focus is put on OK first, so Enter should give
    // mrOk and Esc should give mrCancel.
    for (auto [key, result] : {std::pair{VK_RETURN, mrOk}, std::pair{VK_ESCAPE, mrCancel}}) {
        A form({});
        form.Create(nullptr);
        TIdleScript script(
            form, {[&] { form.ModalCtrlVertFrame().OKButton().SetFocus(); }, [key] { PressKey(key); }});
        EXPECT_EQ(form.ShowModal(), result) << key;
    }
}

TEST_F(AutoLaunchTest, TextsFollowTheLanguage) {
    Lang().SetCurrLang(L"German");
    A form({});
    form.Create(nullptr);
    EXPECT_EQ(form.Window().Text(), Lang().GetItemName(L"Automatically Starting Applications"));
    EXPECT_EQ(form.ListView().ColumnHeader(0), Lang().GetItemName(L"Application"));
    EXPECT_EQ(form.ButtonAdd().Text(), Lang().GetItemName(L"&Add"));
    // This check makes sure a German text really exists, so the comparisons above cannot pass on
    // English alone.
    EXPECT_NE(form.ButtonAdd().Text(), L"&Add");
    EXPECT_EQ(form.ButtonDel().Text(), Lang().GetItemName(L"&Delete"));
    EXPECT_EQ(form.ModalCtrlVertFrame().OKButton().Text(), Lang().GetItemName(L"&OK"));
    // A file is queued so that the call is recorded, and only the filter name the dialog passed is
    // checked.
    Prompt().QueueFile(L"");
    form.ButtonAdd().Click();
    ASSERT_EQ(Prompt().FileCalls().size(), 1u);
    EXPECT_EQ(Prompt().FileCalls()[0].Desc.FilterName, Lang().GetItemName(L"Applications"));
}

} // namespace
