// The main window in a right-to-left language: chosen while the window is
// open, it turns the window, its controls and its menus around in place, and
// a left-to-right language turns them back. Also what the keyboard and a
// screen reader need of the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/ConfigFile.h"
#include "app/MainGUI.h"
#include "dialogs/MountImage.h"
#include "localisation/LangClass.h"
#include "mainwindow/MainCommands.h"
#include "support/TestSupport.h"
#include "ui/Direction.h"
#include "ui/ListView.h"
#include "ui/Menu.h"

namespace {

class MainWindowDirectionTest : public testing::Test {
protected:
    void SetUp() override {
        TestPrompt().Clear();
        DeleteSettingsKey();
        std::string out;
        RunAndCapture(L"\"" + BinDir() + L"ostractl.exe\" reset", out);
        DeleteFileW(GetDataFilePath().c_str());
        Form = std::make_unique<TNvMainGUIForm>();
        Form->SetQuitOnDestroy(false);
        Form->Create(false);
    }
    void TearDown() override {
        Form.reset();
        DeleteFileW(GetDataFilePath().c_str());
        DeleteSettingsKey();
        Lang().SetCurrLang(L"English");
        TestPrompt().Clear();
    }

    // Clicks a language in Help > Language.
    void Choose(const std::wstring& Language) {
        const std::vector<std::wstring> names = Lang().GetLanguages();
        const auto at = std::find(names.begin(), names.end(), Language);
        ASSERT_NE(at, names.end());
        SendMessageW(Form->Handle(), WM_COMMAND,
                     MAKEWPARAM(LanguageMenuFirstId + static_cast<int>(at - names.begin()), 0), 0);
        ASSERT_EQ(Lang().CurrLang(), Language);
    }

    std::vector<HWND> Windows() const {
        HWND list = Form->ListViewHandle();
        return {Form->Handle(), list, Form->ToolBarHandle(), Form->StatusBarHandle(),
                reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0))};
    }

    // Right to left when every menu the bar drops down is; the bar's own
    // entries follow the mirrored window and are never marked.
    bool MenusRightToLeft() const {
        TMenu bar(GetMenu(Form->Handle()));
        bool all = true;
        for (int pos = 0; pos < bar.Count(); ++pos) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_FTYPE;
            GetMenuItemInfoW(bar.Handle(), static_cast<UINT>(pos), TRUE, &info);
            EXPECT_FALSE(info.fType & MFT_RIGHTORDER) << "bar entry " << pos;
            all = all && MenuIsRightToLeft(bar.SubMenuAt(pos));
        }
        return all && MenuIsRightToLeft(Form->TrayMenu());
    }

    // The tool bar's pictures as it draws them, each over white, row by row.
    std::vector<std::vector<uint32_t>> ToolBarPictures() const {
        auto list = reinterpret_cast<HIMAGELIST>(SendMessageW(Form->ToolBarHandle(), TB_GETIMAGELIST, 0, 0));
        int cx = 0, cy = 0;
        ImageList_GetIconSize(list, &cx, &cy);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        std::vector<std::vector<uint32_t>> pictures;
        for (int i = 0; i < ImageList_GetImageCount(list); ++i) {
            RECT all{0, 0, cx, cy};
            FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            ImageList_Draw(list, i, dc, 0, 0, ILD_NORMAL);
            GdiFlush();
            pictures.emplace_back(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + cx * cy);
        }
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
        return pictures;
    }
    // Pictures are square.
    static std::vector<std::vector<uint32_t>> Flipped(std::vector<std::vector<uint32_t>> Pictures) {
        for (auto& picture : Pictures)
            for (size_t row = 0, width = static_cast<size_t>(std::lround(std::sqrt(picture.size())));
                 row + width <= picture.size(); row += width)
                std::reverse(picture.begin() + row, picture.begin() + row + width);
        return Pictures;
    }

    std::unique_ptr<TNvMainGUIForm> Form;
};

TEST_F(MainWindowDirectionTest, ArabicTurnsTheOpenWindowAroundAndEnglishBack) {
    const RECT listPlace = TWindow(Form->ListViewHandle()).RectInParent();
    auto doubleBuffered = [&] {
        return (TWindow(Form->ListViewHandle()).Send(LVM_GETEXTENDEDLISTVIEWSTYLE) & LVS_EX_DOUBLEBUFFER) !=
               0;
    };
    ASSERT_FALSE(IsMirrored(Form->Handle()));
    EXPECT_TRUE(doubleBuffered());
    const auto pictures = ToolBarPictures();
    ASSERT_TRUE(Flipped(pictures) != pictures) << "every tool bar picture is symmetric";

    Choose(L"Arabic");
    for (HWND w : Windows())
        EXPECT_TRUE(IsMirrored(w)) << TWindow(w).Id();
    // The mirrored bar flips its pictures as it draws them: it holds them flipped,
    // so the help book's question mark reads the right way round.
    EXPECT_TRUE(ToolBarPictures() == Flipped(pictures)) << "the bar holds its pictures unflipped";
    // Counted from the leading edge, nothing moved.
    const RECT mirroredPlace = TWindow(Form->ListViewHandle()).RectInParent();
    EXPECT_TRUE(EqualRect(&mirroredPlace, &listPlace));
    EXPECT_TRUE(MenusRightToLeft());
    // The per-disk items the tray menu gets at each popup read the same way.
    Form->BuildTrayDiskMenu();
    EXPECT_TRUE(MenuIsRightToLeft(Form->TrayMenu()));
    EXPECT_FALSE(doubleBuffered());
    {
        TMountImageForm dialog;
        dialog.Create(Form->Handle());
        EXPECT_TRUE(IsMirrored(dialog.Handle()));
    }

    Choose(L"English");
    for (HWND w : Windows())
        EXPECT_FALSE(IsMirrored(w)) << TWindow(w).Id();
    EXPECT_TRUE(ToolBarPictures() == pictures) << "the bar still holds its pictures flipped";
    const RECT backPlace = TWindow(Form->ListViewHandle()).RectInParent();
    EXPECT_TRUE(EqualRect(&backPlace, &listPlace));
    Form->BuildTrayDiskMenu();
    TMenu bar(GetMenu(Form->Handle()));
    for (int pos = 0; pos < bar.Count(); ++pos)
        EXPECT_FALSE(MenuIsRightToLeft(bar.SubMenuAt(pos))) << pos;
    EXPECT_FALSE(MenuIsRightToLeft(Form->TrayMenu()));
    EXPECT_TRUE(doubleBuffered());
    TMountImageForm dialog;
    dialog.Create(Form->Handle());
    EXPECT_FALSE(IsMirrored(dialog.Handle()));
}

// The list's menu as the menu key (or Shift+F10) opens it: the system sends
// WM_CONTEXTMENU at -1, -1. Answers the menu's place on the screen.
RECT OpenListMenuFromTheKeyboard(TNvMainGUIForm& Form) {
    static RECT shown;
    shown = RECT{};
    SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR Timer, DWORD) {
        KillTimer(nullptr, Timer);
        if (HWND menu = FindWindowW(L"#32768", nullptr); menu && IsWindowVisible(menu))
            GetWindowRect(menu, &shown);
        EndMenu();
    });
    SendMessageW(Form.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Form.ListViewHandle()),
                 MAKELPARAM(-1, -1));
    return shown;
}

TEST_F(MainWindowDirectionTest, TheMenuKeyOpensTheListMenuAtTheListsLeadingCorner) {
    ShowWindow(Form->Handle(), SW_SHOWNOACTIVATE);
    auto listOnScreen = [&] {
        RECT r = TWindow(Form->ListViewHandle()).ClientRect();
        MapWindowPoints(Form->ListViewHandle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    const int inset = Form->Scale(8);

    RECT menu = OpenListMenuFromTheKeyboard(*Form);
    RECT list = listOnScreen();
    ASSERT_FALSE(IsRectEmpty(&menu)) << "no menu opened";
    EXPECT_EQ(menu.left, list.left + inset);
    EXPECT_EQ(menu.top, list.top + inset);

    // Right to left, the menu opens leftwards from the list's right-hand corner.
    Choose(L"Arabic");
    menu = OpenListMenuFromTheKeyboard(*Form);
    list = listOnScreen();
    ASSERT_FALSE(IsRectEmpty(&menu)) << "no menu opened";
    EXPECT_EQ(menu.right, list.right - inset);
    EXPECT_EQ(menu.top, list.top + inset);
}

TEST_F(MainWindowDirectionTest, TheListIsNamedAndEveryToolButtonHasAHint) {
    // The list has no label before it: its window text names it, in the current language.
    EXPECT_EQ(TWindow(Form->ListViewHandle()).Text(), L"RAM Disk");
    Choose(L"German");
    std::wstring name = Lang().GetItemName(L"&RAM Disk");
    name.erase(std::remove(name.begin(), name.end(), L'&'), name.end());
    EXPECT_EQ(TWindow(Form->ListViewHandle()).Text(), name);

    TWindow bar(Form->ToolBarHandle());
    const int count = static_cast<int>(bar.Send(TB_BUTTONCOUNT));
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        bar.Send(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
        if (button.fsStyle & BTNS_SEP)
            continue;
        const TAction* action = Form->ActionList().Find(button.idCommand);
        ASSERT_NE(action, nullptr) << button.idCommand;
        EXPECT_FALSE(action->Hint.empty()) << button.idCommand;
    }
}

} // namespace
