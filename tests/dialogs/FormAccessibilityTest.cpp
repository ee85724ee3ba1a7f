// Every dialog reached from the keyboard and named for a screen reader, in
// both layout directions. A form added later joins by one row in Forms().
//
// Screen readers name an edit, a combo box or a list by the static text
// created right before it; buttons and check boxes by their own caption.
#include "dialogs/About.h"
#include "dialogs/AddDisk.h"
#include "dialogs/AddDiskMoreSettings.h"
#include "dialogs/AutoLaunch.h"
#include "dialogs/CreateImage.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/MountImage.h"
#include "dialogs/Settings.h"
#include "dialogs/TempFolder.h"
#include "dialogs/UnmountImage.h"
#include "ui/Direction.h"
#include "update/UpdateCheckForms.h"

#include <memory>

namespace {

struct TFormCase {
    const char* Name;
    std::function<std::unique_ptr<TForm>()> Make;
};

// Builds a form whose constructor takes no arguments and creates its window with no parent. Forms
// whose constructors need arguments get their own lambdas in Forms() instead.
template <typename TDialog> std::unique_ptr<TForm> Created() {
    auto form = std::make_unique<TDialog>();
    form->Create(nullptr);
    return form;
}

// The table is built anew on each call, so every loop gets fresh factories. The row order is the
// order the forms are checked in, and the last check of the mirroring test uses the first row.
std::vector<TFormCase> Forms() {
    return {
        {"disk", [] { return std::unique_ptr<TForm>(std::make_unique<TAddDiskForm>(nullptr, false, 0)); }},
        {"disk-advanced",
         [] { return std::unique_ptr<TForm>(std::make_unique<TAddDiskMoreSettingsForm>(nullptr)); }},
        {"create-image", &Created<TCreateImageForm>},
        {"mount-image", &Created<TMountImageForm>},
        {"unmount-image", &Created<TUnmountImageForm>},
        {"settings", &Created<TSettingsForm>},
        {"temp-folder",
         [] {
             // The constructor argument is the remembered-folder text, as the TempFolder fixture
             // passes it. One entry is enough to give the boxes a list.
             auto form = std::make_unique<TTempFolderForm>(L"C:\\Temp");
             form->Create(nullptr);
             return std::unique_ptr<TForm>(std::move(form));
         }},
        {"applications",
         [] {
             auto form = std::make_unique<TAutoLaunchForm>(std::vector<std::wstring>{L"C:\\Tools\\a.exe"});
             form->Create(nullptr);
             return std::unique_ptr<TForm>(std::move(form));
         }},
        {"about",
         [] {
             // The callback has an empty body, so nothing runs if the form calls it during the
             // checks.
             auto form = std::make_unique<TAboutForm>(L"1.0.0", [](HWND, const std::wstring&) {});
             form->Create(nullptr);
             return std::unique_ptr<TForm>(std::move(form));
         }},
        {"update-found",
         [] {
             auto form = std::make_unique<UpdateCheck::TUpdateFoundForm>(L"Update Found", L"New version",
                                                                         L"&Download Now", [] {});
             form->Create(nullptr);
             return std::unique_ptr<TForm>(std::move(form));
         }},
    };
}

// Reads the window class into 64 characters. That is room for every class name compared here; a
// longer name is cut and matches none of them.
std::wstring ClassOf(HWND Wnd) {
    wchar_t name[64] = {};
    GetClassNameW(Wnd, name, 64);
    return name;
}

// A static counts as a label only if it is visible, has text and KeepsOrientation is false for it.
// A static that keeps its orientation names nothing.
bool IsLabel(HWND Wnd) {
    return ClassOf(Wnd) == L"Static" && !KeepsOrientation(Wnd) && !TWindow(Wnd).Text().empty() &&
           (GetWindowLongPtrW(Wnd, GWL_STYLE) & WS_VISIBLE);
}

// Controls whose name comes from the label before them.
bool NamedByLabel(HWND Wnd) {
    // Class names are compared exactly, so a control registered under another class name is not
    // taken for a labelled field.
    const std::wstring name = ClassOf(Wnd);
    return name == L"Edit" || name == L"ComboBox" || name == L"ListBox" || name == WC_LISTVIEWW;
}

// The controls Tab visits, from the first tab stop round to it again.
std::vector<HWND> TabOrder(const TForm& Form) {
    std::vector<HWND> order;
    // Passing nullptr as the start asks for the first tab stop in the dialog.
    HWND first = GetNextDlgTabItem(Form.Handle(), nullptr, FALSE);
    // The cap of 50 ends the walk if the chain never comes back to the first control. A form with
    // more stops than that would be cut short and fail the comparison.
    for (HWND at = first; at && order.size() < 50;) {
        order.push_back(at);
        at = GetNextDlgTabItem(Form.Handle(), at, FALSE);
        // GetNextDlgTabItem wraps from the last stop to the first, so meeting the first again
        // closes the cycle. A single stop returns itself and gives a list of one.
        if (at == first)
            break;
    }
    return order;
}

// Forms are compared by control id rather than handle, because the English and Arabic forms of one
// row have different handles.
std::vector<int> Ids(const std::vector<HWND>& Windows) {
    std::vector<int> ids;
    for (HWND w : Windows)
        ids.push_back(GetDlgCtrlID(w));
    return ids;
}

// What a screen reader would have no name for, one line per control.
std::vector<std::string> Unnamed(const TForm& Form) {
    std::vector<std::string> problems;
    // Only direct children are walked, in z-order. The label rule depends on that order:
    // GW_HWNDPREV is the sibling created just before.
    for (HWND child = GetWindow(Form.Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
        // Hidden controls are left out of both the label and the caption checks.
        if (!(style & WS_VISIBLE))
            continue;
        // Each report line is the class and id of the control, followed by the problem found.
        const std::string what = Narrow(ClassOf(child)) + " " + std::to_string(GetDlgCtrlID(child));
        // Fields of a class named by a label need a visible, labelled static directly before them.
        // Other Button-class controls, group boxes excepted, need their own text.
        if (NamedByLabel(child)) {
            // The first child has no previous sibling, so a field created first is always
            // reported.
            HWND before = GetWindow(child, GW_HWNDPREV);
            if (!before || !IsLabel(before))
                problems.push_back(what + " has no label before it");
        } else if (ClassOf(child) == L"Button" && (style & BS_TYPEMASK) != BS_GROUPBOX &&
                   TWindow(child).Text().empty()) {
            problems.push_back(what + " has no caption");
        }
    }
    return problems;
}

struct FormAccessibilityTest : DialogTest {
    void SetUp() override {
        DialogTest::SetUp();
        // Registers the common control classes, list views among them, before any form that holds
        // one is created.
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&icc);
    }
};

TEST_F(FormAccessibilityTest, EveryControlIsNamedAndTabReachesEveryFocusableOne) {
    for (const TFormCase& c : Forms()) {
        std::unique_ptr<TForm> form = c.Make();
        // An empty vector means every visible control has a name. On failure, the printed list
        // says which controls lack one.
        EXPECT_EQ(Unnamed(*form), std::vector<std::string>{}) << c.Name;

        // Every visible, enabled tab stop is in the cycle, and nothing else.
        std::vector<HWND> stops;
        // The expected stops are collected in child z-order, the order GetNextDlgTabItem follows,
        // so the two id lists compare element by element. Only direct children are counted.
        for (HWND child = GetWindow(form->Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
            if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED))
                stops.push_back(child);
        }
        // A form with no stops would make both lists empty and pass the equality check, so this
        // case is checked on its own.
        EXPECT_FALSE(stops.empty()) << c.Name << ": nothing to reach from the keyboard";
        EXPECT_EQ(Ids(TabOrder(*form)), Ids(stops)) << c.Name;
    }
}

TEST_F(FormAccessibilityTest, ARightToLeftLanguageMirrorsEveryFormButKeepsTabOrderAndPictures) {
    for (const TFormCase& c : Forms()) {
        // The language is set before each Make, so the two forms of a row differ only in the
        // language in force when they were made.
        Lang().SetCurrLang(L"English");
        std::unique_ptr<TForm> english = c.Make();
        EXPECT_FALSE(IsMirrored(english->Handle())) << c.Name;
        // The ids are kept as plain values because the English form is destroyed before the Arabic
        // one is made.
        const std::vector<int> order = Ids(TabOrder(*english));
        english.reset();

        Lang().SetCurrLang(L"Arabic");
        std::unique_ptr<TForm> arabic = c.Make();
        EXPECT_TRUE(IsMirrored(arabic->Handle())) << c.Name;
        EXPECT_EQ(Ids(TabOrder(*arabic)), order) << c.Name;
        EXPECT_EQ(Unnamed(*arabic), std::vector<std::string>{}) << c.Name;
        // Every direct child must be mirrored exactly when KeepsOrientation is false for it.
        for (HWND child = GetWindow(arabic->Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            EXPECT_EQ(IsMirrored(child), !KeepsOrientation(child))
                << c.Name << ": " << Narrow(ClassOf(child)) << " " << GetDlgCtrlID(child);
    }
    // Back in a left-to-right language, new forms are no longer mirrored.
    Lang().SetCurrLang(L"English");
    // The temporary unique_ptr lives to the end of the full expression, so Handle() is read from a
    // live form, which is then destroyed.
    EXPECT_FALSE(IsMirrored(Forms().front().Make()->Handle()));
}

} // namespace
