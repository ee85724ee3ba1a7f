// The shared dialog pieces: busy indicator, About box, button frames.
#include <gtest/gtest.h>

#include "dialogs/About.h"
#include "dialogs/BusyDialog.h"
#include "dialogs/ModalCtl.h"
#include "dialogs/ModalCtlVert.h"
#include "dialogs/ProductInfo.h"
#include "localisation/LangClass.h"
#include "support/TestSupport.h"
#include "ui/Dpi.h"
#include "ui/LinkLabel.h"
#include "ui/UiTestSupport.h"

#include <algorithm>

namespace {

// Every test starts in English at 96 dpi; TearDown sets English back because several tests switch
// to German and the language is shared across tests.
struct DialogsTest : testing::Test {
    void SetUp() override {
        SetScreenDpiForTests(96);
        Lang().SetCurrLang(L"English");
    }
    void TearDown() override {
        Lang().SetCurrLang(L"English");
        SetScreenDpiForTests(0);
    }
};

// A visible owner at a given place.
struct TOwner : TTableForm {
    // Created from an empty table, then moved so X, Y, W, H give its window rectangle;
    // SW_SHOWNOACTIVATE shows it without taking activation from other windows.
    TOwner(int X, int Y, int W, int H, bool Show = true) {
        Create({}, 100, 100);
        MoveWindow(Handle(), X, Y, W, H, FALSE);
        if (Show)
            ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    }
};

TEST_F(DialogsTest, BusyWindowIsCentredOnItsOwner) {
    TOwner owner(100, 100, 500, 401);
    TProgressWindow busy(owner.Handle());
    RECT r = busy.Form().Window().WindowRect();
    // The indicator is 160x50 and centred on the owner's window rectangle: left = 100 + (500 -
    // 160) / 2 = 270, top = 100 + (401 - 50) / 2 = 275, with the half pixel from the odd height
    // dropped.
    EXPECT_EQ(r.left, 270);
    EXPECT_EQ(r.top, 275);
    EXPECT_EQ(r.right - r.left, 160);
    EXPECT_EQ(r.bottom - r.top, 50);
    EXPECT_TRUE(busy.Form().Visible());
}

TEST_F(DialogsTest, BusyWindowReenablesExactlyWhatItDisabled) {
    TOwner owner(100, 100, 500, 401);
    // A second visible window of the same thread; the indicator is expected to disable it as well
    // as the owner.
    TOwner other(0, 0, 200, 100);
    TOwner alreadyDisabled(300, 0, 200, 100);
    TOwner hidden(0, 300, 200, 100, false);
    // Disabled before the indicator exists, so it must not appear in DisabledWindows and must stay
    // disabled afterwards.
    alreadyDisabled.Window().SetEnabled(false);
    {
        TProgressWindow busy(owner.Handle());
        busy.SetLabelText(L"Mounting...");
        EXPECT_EQ(busy.Form().Info().Text(), L"Mounting...");
        EXPECT_FALSE(owner.Window().Enabled());
        EXPECT_FALSE(other.Window().Enabled());
        // DisabledWindows lists the windows the indicator itself disabled: the owner, but neither
        // the window that was already disabled nor the hidden one.
        const auto& p = busy.Form().DisabledWindows();
        EXPECT_NE(std::find(p.begin(), p.end(), owner.Handle()), p.end());
        EXPECT_EQ(std::find(p.begin(), p.end(), alreadyDisabled.Handle()), p.end());
        EXPECT_EQ(std::find(p.begin(), p.end(), hidden.Handle()), p.end());
        // The operation fails: the indicator goes with the unwinding.
    }
    // Leaving the scope destroys the indicator, which enables again only what it listed: the
    // hidden window was never touched, and the already disabled one stays disabled.
    EXPECT_TRUE(owner.Window().Enabled());
    EXPECT_TRUE(other.Window().Enabled());
    EXPECT_TRUE(hidden.Window().Enabled());
    EXPECT_FALSE(alreadyDisabled.Window().Enabled());
}

TEST_F(DialogsTest, BusyWindowOverAHiddenOwnerShowsAndDisablesNothing) {
    TOwner owner(100, 100, 500, 401, false);
    TOwner other(0, 0, 200, 100);
    // Over a hidden owner the indicator stays hidden and disables no window, so its list stays
    // empty.
    TProgressWindow busy(owner.Handle());
    busy.SetLabelText(L"Unmounting...");
    EXPECT_FALSE(busy.Form().Visible());
    EXPECT_TRUE(other.Window().Enabled());
    EXPECT_TRUE(busy.Form().DisabledWindows().empty());
}

TEST_F(DialogsTest, BusyWindowCannotBeClosed) {
    TOwner owner(100, 100, 500, 401);
    TProgressWindow busy(owner.Handle());
    HWND wnd = busy.Form().Handle();
    // GetMenuState returns -1 when the item does not exist, so the system menu has no Close entry.
    EXPECT_EQ(GetMenuState(GetSystemMenu(wnd, FALSE), SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
    // Bit 29 of lParam is the context code, set when Alt is down; neither this key nor WM_CLOSE
    // may destroy or hide the window.
    SendMessageW(wnd, WM_SYSKEYDOWN, VK_F4, 1 << 29); // Alt+F4
    SendMessageW(wnd, WM_CLOSE, 0, 0);
    ProcessMessages();
    EXPECT_TRUE(IsWindow(wnd));
    EXPECT_TRUE(busy.Form().Visible());
}

TEST_F(DialogsTest, AboutBoxIgnoresEscAndEnterPressesTheFocusedOk) {
    std::vector<std::wstring> opened;
    TAboutForm about(L"1.0.0", [&](HWND, const std::wstring& a) { opened.push_back(a); });
    about.Create(nullptr);
    // Steps: note the focused control, press Esc, note whether the box is still shown, press
    // Enter. Esc must leave it open, and Enter closes it with mrOk because OK has the focus.
    bool openAfterEsc = false;
    int focused = 0;
    TIdleScript script(about, {[&] { focused = GetDlgCtrlID(GetFocus()); }, [] { PressKey(VK_ESCAPE); },
                               [&] { openAfterEsc = about.Visible(); }, [] { PressKey(VK_RETURN); }});
    EXPECT_EQ(about.ShowModal(), mrOk);
    EXPECT_EQ(focused, TAboutForm::OKButtonId);
    EXPECT_TRUE(openAfterEsc);
}

TEST_F(DialogsTest, AboutBoxLinksAreReachedAndFollowedFromTheKeyboard) {
    std::vector<std::wstring> opened;
    TAboutForm about(L"1.0.0", [&](HWND, const std::wstring& a) { opened.push_back(a); });
    about.Create(nullptr);
    std::vector<int> focused;
    auto note = [&] { focused.push_back(GetDlgCtrlID(GetFocus())); };
    // From OK each Tab moves on: to the website link, where Enter follows it; to the contact link,
    // where Space follows it; and back to OK, where Enter closes the box. The focus is noted after
    // each Tab.
    TIdleScript script(about, {[] { PressKey(VK_TAB); }, note, [] { PressKey(VK_RETURN); },
                               [] { PressKey(VK_TAB); }, note, [] { PressKey(VK_SPACE); },
                               [] { PressKey(VK_TAB); }, note, [] { PressKey(VK_RETURN); }});
    EXPECT_EQ(about.ShowModal(), mrOk);
    EXPECT_EQ(focused, (std::vector<int>{TAboutForm::WebSiteLabelId, TAboutForm::ContactLabelId,
                                         TAboutForm::OKButtonId}));
    // Enter on a link follows it and leaves the box open; Enter on OK closes it.
    EXPECT_EQ(opened, (std::vector<std::wstring>{HomePageAddress, SupportPageAddress}));
}

TEST_F(DialogsTest, AboutBoxTextsLinksAndSize) {
    Lang().SetCurrLang(L"German");
    std::vector<std::wstring> opened;
    TAboutForm about(L"1.2.3", [&](HWND, const std::wstring& a) { opened.push_back(a); });
    about.Create(nullptr);
    RECT client = about.Window().ClientRect();
    // The client area is 332x240 at the fixture's 96 dpi.
    EXPECT_EQ(client.right, 332);
    EXPECT_EQ(client.bottom, 240);
    EXPECT_EQ(about.Window().Text(), L"Info \u00FCber Norvaxa RAM Disk");
    EXPECT_EQ(about.Item(TAboutForm::ProdNameLabelId).Text(), L"Norvaxa RAM Disk");
    std::wstring version = about.Item(TAboutForm::VerInfoLabelId).Text();
    // The version label holds more than one line; Narrow turns it into UTF-8 for the failure
    // message.
    EXPECT_NE(version.find(L"1.2.3 64-bit\r\n"), std::wstring::npos) << Narrow(version);
    EXPECT_EQ(about.Item(TAboutForm::OKButtonId).Text(), Lang().GetItemName(L"&OK"));
    EXPECT_EQ(about.Item(TAboutForm::WebSiteLabelId).Text(), L"Website");

    TLinkLabel web = about.Item<TLinkLabel>(TAboutForm::WebSiteLabelId);
    TLinkLabel contact = about.Item<TLinkLabel>(TAboutForm::ContactLabelId);
    EXPECT_EQ(web.TextColor(), LinkColor);
    // A mouse move over the link switches its colour to LinkHotColor, and WM_MOUSELEAVE switches
    // it back.
    web.Send(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(web.TextColor(), LinkHotColor);
    web.Send(WM_MOUSELEAVE);
    EXPECT_EQ(web.TextColor(), LinkColor);

    // A press and release inside each link opens its address through the callback, the website
    // first.
    for (TLinkLabel link : {web, contact}) {
        link.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        link.Send(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    }
    EXPECT_EQ(opened, (std::vector<std::wstring>{HomePageAddress, SupportPageAddress}));
}

TEST_F(DialogsTest, ButtonFramesPlaceTranslateAndActAsDialogButtons) {
    struct TCase {
        const char* Name;
        TButtonFrame* Frame;
        RECT Ok;
        RECT Cancel;
    };
    TModalCtlFrame horizontal;
    TModalCtrlVertFrame vertical;
    // Both frames are created at 10,20 in the form. The expected rectangles put OK at 4,3 and
    // Cancel at 92,3 inside the horizontal frame, and at 3,4 and 3,40 inside the vertical one,
    // each 75x25.
    TCase cases[] = {
        {"side by side", &horizontal, {14, 23, 89, 48}, {102, 23, 177, 48}},
        {"one above the other", &vertical, {13, 24, 88, 49}, {13, 60, 88, 85}},
    };
    Lang().SetCurrLang(L"German");
    for (TCase& c : cases) {
        TTableForm form;
        form.Create({}, 200, 120);
        c.Frame->Create(form, 10, 20);
        // Translate runs after the switch to German, so the captions must equal the current
        // language's entries for &OK and &Cancel.
        c.Frame->Translate();
        RECT ok = c.Frame->OKButton().RectInParent();
        RECT cancel = c.Frame->CancelButton().RectInParent();
        EXPECT_TRUE(EqualRect(&ok, &c.Ok)) << c.Name;
        EXPECT_TRUE(EqualRect(&cancel, &c.Cancel)) << c.Name;
        EXPECT_EQ(c.Frame->OKButton().Text(), Lang().GetItemName(L"&OK")) << c.Name;
        EXPECT_EQ(c.Frame->CancelButton().Text(), Lang().GetItemName(L"&Cancel")) << c.Name;
        // BS_TYPEMASK keeps only the button type bits; OK must be the default push button.
        EXPECT_EQ(c.Frame->OKButton().Style() & BS_TYPEMASK, BS_DEFPUSHBUTTON) << c.Name;
        // OK first in tab order, Enter and Esc act on the pair.
        TIdleScript script(form, {[&] { form.Item(IDCANCEL).SetFocus(); }, [] { PressKey(VK_TAB); },
                                  [] { PressKey(VK_ESCAPE); }});
        // The focus goes to Cancel and Tab moves it to OK, yet Esc still ends the dialog with
        // mrCancel.
        EXPECT_EQ(form.ShowModal(), mrCancel) << c.Name;
        TIdleScript enter(form, {[&] { form.Item(IDCANCEL).SetFocus(); }, [] { PressKey(VK_TAB); },
                                 [] { PressKey(VK_RETURN); }});
        // The same form is shown a second time: from Cancel, Tab moves to OK, and Enter there ends
        // with mrOk.
        EXPECT_EQ(form.ShowModal(), mrOk) << c.Name;
    }
}

} // namespace
