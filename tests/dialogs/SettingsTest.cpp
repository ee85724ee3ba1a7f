// The settings dialog: its texts in English and another language, the
// widening for other languages, and the boxes handed back as they were set.
#include "dialogs/DialogTestSupport.h"
#include "dialogs/Settings.h"
#include "ui/UiTestSupport.h"

#include <cmath>

namespace {

using S = TSettingsForm;

struct SettingsTest : DialogTest {
    // Outer width, from the screen rectangle, frame included.
    static int Width(HWND Wnd) {
        RECT r;
        GetWindowRect(Wnd, &r);
        return r.right - r.left;
    }
};

TEST_F(SettingsTest, TextsInEnglishLoseTheTrailingBlankAndFollowTheLanguage) {
    S english;
    english.Create(nullptr);
    EXPECT_EQ(english.Window().Text(), L"Settings");
    EXPECT_EQ(english.Item(S::GroupBoxGeneralId).Text(), L"General");
    EXPECT_EQ(english.CheckBoxSystemWideLinks().Text(), L"Global drive letters for RAM volumes");
    EXPECT_EQ(english.ModalCtlFrame().OKButton().Text(), L"&OK");

    // The language is changed after the English form is made, so the two forms differ only in
    // their language.
    Lang().SetCurrLang(L"German");
    S german;
    german.Create(nullptr);
    // The texts are compared with the translation table rather than fixed words, but must still
    // differ from the English text.
    EXPECT_EQ(german.Window().Text(), Lang().GetItemName(L"Settings"));
    EXPECT_NE(german.Window().Text(), L"Settings");
    EXPECT_EQ(german.CheckBoxShowTrayIcon().Text(), Lang().GetItemName(L"Show icon in the system tray"));
    EXPECT_EQ(german.ModalCtlFrame().CancelButton().Text(), Lang().GetItemName(L"&Cancel"));
}

TEST_F(SettingsTest, OtherLanguagesWidenTheDialogAndItsBoxesByAQuarter) {
    S english;
    english.Create(nullptr);
    Lang().SetCurrLang(L"German");
    S german;
    german.Create(nullptr);
    // The extra width is what the German form adds. For example, a 400-pixel English form gives
    // 500 German and an extra of 100.
    const int extra = Width(german.Handle()) - Width(english.Handle());
    // nearbyint rounds a fractional quarter to the nearest integer under the default rounding
    // mode, so 401 * 1.25 = 501.25 gives 501.
    EXPECT_EQ(Width(german.Handle()), static_cast<int>(std::nearbyint(Width(english.Handle()) * 1.25)));
    // The group box and the two check boxes must grow by the same pixels the dialog grew.
    for (int id : {S::GroupBoxGeneralId, S::CheckBoxLoadWithWindowsId, S::CheckBoxShowTrayIconId})
        EXPECT_EQ(Width(german.Item(id).Handle()), Width(english.Item(id).Handle()) + extra) << id;
    // The buttons keep their size and stay at the right edge.
    EXPECT_EQ(german.ModalCtlFrame().OKButton().RectInParent().left,
              english.ModalCtlFrame().OKButton().RectInParent().left + extra);
    EXPECT_EQ(Width(german.ModalCtlFrame().OKButton().Handle()),
              Width(english.ModalCtlFrame().OKButton().Handle()));
}

TEST_F(SettingsTest, BoxesComeBackAsSetUnlessTheUserChangesThem) {
    S form;
    form.Create(nullptr);
    const TCheckBox boxes[] = {form.CheckBoxLoadWithWindows(), form.CheckBoxAllowNonAdminModify(),
                               form.CheckBoxAllowEject(), form.CheckBoxSystemWideLinks(),
                               form.CheckBoxShowTrayIcon()};
    const bool given[] = {true, false, true, false, true};
    for (size_t i = 0; i < std::size(boxes); ++i)
        boxes[i].SetChecked(given[i]);
    // A click by the user turns exactly its own box over; OK checks nothing.
    TIdleScript script(form, {[&] { boxes[3].Send(BM_CLICK); }, [&] { form.ClickButton(IDOK); }});
    EXPECT_EQ(form.ShowModal(), mrOk);
    for (size_t i = 0; i < std::size(boxes); ++i)
        EXPECT_EQ(boxes[i].Checked(), i == 3 ? !given[i] : given[i]) << i;
}

TEST_F(SettingsTest, EnterClosesWithOkAndEscWithCancel) {
    // Each key gets a fresh form, because ShowModal ends the one before.
    for (auto [key, result] : {std::pair{VK_RETURN, mrOk}, std::pair{VK_ESCAPE, mrCancel}}) {
        S form;
        form.Create(nullptr);
        // The key is pressed with the focus on a check box, away from the buttons.
        TIdleScript script(form, {[&] { form.CheckBoxAllowEject().SetFocus(); }, [key] { PressKey(key); }});
        EXPECT_EQ(form.ShowModal(), result) << key;
    }
}

} // namespace
