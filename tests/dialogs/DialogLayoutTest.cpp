// The dialogs' layout: tab order, and every text fitting its control
// at each dpi in English and in German.
#include "dialogs/AutoLaunch.h"
#include "dialogs/CreateImage.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/MountImage.h"
#include "dialogs/TempFolder.h"
#include "dialogs/Settings.h"
#include "dialogs/UnmountImage.h"
#include "engine/Format.h"

#include <memory>

namespace {

// Name labels the failure messages, and Make returns a dialog that has already been created.
struct TDialogCase {
    const char* Name;
    std::function<std::unique_ptr<TForm>()> Make;
    std::vector<int> TabOrder;
};

// This works for dialogs with a default constructor, while the temp-folder and applications
// dialogs need arguments and so have their own lambdas.
template <typename TDialog> std::function<std::unique_ptr<TForm>()> Maker() {
    return [] {
        auto form = std::make_unique<TDialog>();
        form->Create(nullptr);
        return std::unique_ptr<TForm>(std::move(form));
    };
}

std::vector<TDialogCase> Cases() {
    using C = TCreateImageForm;
    using M = TMountImageForm;
    using U = TUnmountImageForm;
    using S = TSettingsForm;
    using A = TAutoLaunchForm;
    // In the applications dialog, OK and Cancel come first in the tab order.
    return {
        {"create",
         Maker<C>(),
         {C::FileNameEditId, C::BrowseButtonId, C::ImageTypeComboBoxId, C::SizeEditId,
          C::FileSystemComboBoxId, C::LabelEditId, IDOK, IDCANCEL}},
        {"mount",
         Maker<M>(),
         {M::FileNameEditId, M::BrowseButtonId, M::DriveLetterComboBoxId, M::HardDiskEmulationCheckBoxId,
          IDOK, IDCANCEL}},
        {"unmount", Maker<U>(), {U::ListViewId, IDOK, IDCANCEL}},
        {"temp",
         [] {
             auto form = std::make_unique<TTempFolderForm>(L"R:\\Temp");
             form->Create(nullptr);
             return std::unique_ptr<TForm>(std::move(form));
         },
         {TTempFolderForm::EditTempId, TTempFolderForm::EditTmpId, IDOK, IDCANCEL}},
        {"settings",
         Maker<S>(),
         {S::CheckBoxLoadWithWindowsId, S::CheckBoxAllowNonAdminModifyId, S::CheckBoxAllowEjectId,
          S::CheckBoxSystemWideLinksId, S::CheckBoxShowTrayIconId, IDOK, IDCANCEL}},
        {"applications",
         [] {
             // A selected entry, so Delete is enabled and in the tab order.
             auto form = std::make_unique<A>(std::vector<std::wstring>{L"C:\\Tools\\tool.exe"});
             form->Create(nullptr);
             form->ListView().SetSelected(0);
             return std::unique_ptr<TForm>(std::move(form));
         },
         {IDOK, IDCANCEL, A::ListViewId, A::ButtonAddId, A::ButtonDelId}},
    };
}

// The ids Tab visits from the first tab stop round to it again.
std::vector<int> TabOrder(TForm& Form) {
    std::vector<int> ids;
    HWND first = GetNextDlgTabItem(Form.Handle(), nullptr, FALSE);
    // The limit of 20 ends the walk if Tab cycles without coming back to the first control.
    for (HWND at = first; at && ids.size() < 20;) {
        ids.push_back(GetDlgCtrlID(at));
        at = GetNextDlgTabItem(Form.Handle(), at, FALSE);
        if (at == first)
            break;
    }
    return ids;
}

// Collects one message for each Static or Button whose text does not fit its client area when
// measured in the control's own font.
struct TFitCheck {
    std::vector<std::string> Problems;
    static BOOL CALLBACK Visit(HWND Wnd, LPARAM Self) {
        reinterpret_cast<TFitCheck*>(Self)->Check(Wnd);
        return TRUE;
    }
    void Check(HWND Wnd) {
        wchar_t cls[64] = {};
        GetClassNameW(Wnd, cls, 64);
        std::wstring name = cls;
        if (name != L"Static" && name != L"Button")
            return;
        TWindow view(Wnd);
        std::wstring text = view.Text();
        // A label without a size is not shown: it names the next control for a screen reader.
        RECT size = view.ClientRect();
        if (text.empty() || IsRectEmpty(&size))
            return;
        LONG_PTR style = view.Style();
        // The value is scaled from 96 dpi with MulDiv, so at 144 dpi a check box's 18 becomes 27
        // and another button's 8 becomes 12.
        int spare = 0; // what the control needs besides its text
        if (name == L"Button") {
            LONG_PTR type = style & BS_TYPEMASK;
            spare = (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX) ? MulDiv(18, Dpi(Wnd), 96)
                                                                     : MulDiv(8, Dpi(Wnd), 96);
        }
        RECT have = view.ClientRect();
        // A wrapping button may take more lines, as long as they fit its height.
        const bool wraps = name == L"Button" && (style & BS_MULTILINE);
        HDC dc = GetDC(Wnd);
        HGDIOBJ old = SelectObject(dc, view.Font());
        // A wrapping button's width is fixed to its client width minus the spare, so DT_CALCRECT
        // gives back the height, while single-line text starts at zero and gets its width.
        RECT need{0, 0, wraps ? have.right - spare : 0, 0};
        DrawTextW(dc, text.c_str(), -1, &need,
                  DT_CALCRECT | (wraps ? DT_WORDBREAK : DT_SINGLELINE) |
                      ((style & SS_NOPREFIX) && name == L"Static" ? DT_NOPREFIX : 0));
        SelectObject(dc, old);
        ReleaseDC(Wnd, dc);
        if (need.right + spare > have.right || need.bottom > have.bottom)
            Problems.push_back(Narrow(text) + " needs " + std::to_string(need.right + spare) + "x" +
                               std::to_string(need.bottom) + ", has " + std::to_string(have.right) + "x" +
                               std::to_string(have.bottom));
    }
    static int Dpi(HWND Wnd) {
        TForm* form = TForm::FromHandle(GetAncestor(Wnd, GA_ROOT));
        // 96 is used when the root window is not a TForm.
        return form ? form->Dpi() : 96;
    }
};

struct DialogLayoutTest : DialogTest {};

TEST_F(DialogLayoutTest, TabVisitsTheControlsInOrder) {
    for (const TDialogCase& c : Cases()) {
        std::unique_ptr<TForm> form = c.Make();
        // Disabled controls are not tab stops, so OK and the label edit have to be enabled first.
        if (std::string(c.Name) == "create") {
            // OK and the label edit enabled, as once the user has filled in the dialog.
            auto& create = static_cast<TCreateImageForm&>(*form);
            create.FileNameEdit().SetText(L"c:\\x.img");
            SelectItem(create.FileSystemComboBox(), fsNTFS);
        }
        EXPECT_EQ(TabOrder(*form), c.TabOrder) << c.Name;
    }
}

TEST_F(DialogLayoutTest, NoTextIsCutOffAtAnyDpiInEnglishOrGerman) {
    for (int dpi : {96, 120, 144, 192})
        for (const wchar_t* language : {L"English", L"German"}) {
            // The dpi and the language are set before any form is created, so each form is laid
            // out under them.
            SetScreenDpiForTests(dpi);
            Lang().SetCurrLang(language);
            for (const TDialogCase& c : Cases()) {
                std::unique_ptr<TForm> form = c.Make();
                if (std::string(c.Name) == "create") {
                    // The longest free-space text: a large drive.
                    auto& create = static_cast<TCreateImageForm&>(*form);
                    // 123456789 MB gives a long figure to test the widest free-space text.
                    create.SizeLabel().SetText(
                        FormatText(Lang().GetItemName(L"Free Space on %s\\ %u MB"), {L"C:", 123456789u}));
                }
                TFitCheck check;
                EnumChildWindows(form->Handle(), &TFitCheck::Visit, reinterpret_cast<LPARAM>(&check));
                EXPECT_TRUE(check.Problems.empty())
                    << c.Name << " at " << dpi << " dpi in " << Narrow(language) << ": "
                    << testing::PrintToString(check.Problems);
            }
        }
}

} // namespace
