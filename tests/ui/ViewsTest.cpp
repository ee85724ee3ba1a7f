// The control views read back what they were given: list view rows, groups
// and selection, status panels, combo items; a timer fires its handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "ui/Dpi.h"
#include "ui/ListView.h"
#include "ui/ListViewRows.h"
#include "ui/Pictures.h"
#include "ui/StatusBar.h"
#include "ui/Timer.h"
#include "ui/UiTestSupport.h"

namespace {

using enum TControlKind;

constexpr int ListId = 10;
constexpr int StatusId = 11;
constexpr int ComboId = 12;

const TControlSpec Controls[] = {
    {ckListView, ListId, 0, 30, 300, 150},
    {ckComboList, ComboId, 0, 0, 120, 21},
    {ckStatusBar, StatusId, 0, 0, 0, 0},
};

struct ViewsTest : testing::Test {
    void SetUp() override {
        SetScreenDpiForTests(96);
        form.Create(Controls, 300, 200);
    }
    void TearDown() override { SetScreenDpiForTests(0); }
    TTableForm form;
};

TEST_F(ViewsTest, ListViewKeepsRowsImagesAndSelection) {
    TListView list = form.Item<TListView>(ListId);
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    list.EnableGroupView(true);
    list.AddGroup(0, L"Disks mounted on logon");
    list.AddGroup(1, L"Disks mounted on boot");
    list.AddColumn(L"Letter");
    list.AddColumn(L"Image File");
    EXPECT_EQ(list.ColumnCount(), 2);
    // Longer than the first buffer the reader tries.
    std::wstring longPath = L"C:\\" + std::wstring(600, L'x') + L".img";
    struct TRow {
        const wchar_t* Letter;
        int Group;
        int Image;
        std::wstring Path;
    } rows[] = {{L"R:", 0, 0, L""}, {L"S:", 1, 1, longPath}, {L"T:", 0, 1, L"D:\\t.img"}};
    for (const TRow& r : rows) {
        int index = list.AddItem(r.Letter, r.Image, r.Group);
        list.SetSubItem(index, 1, r.Path);
    }
    list.AutoSizeColumns();
    ASSERT_EQ(list.Count(), 3);
    // Rows keep their order whatever the grouped display shows.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.ItemText(i), rows[i].Letter);
        EXPECT_EQ(list.ItemText(i, 1), rows[i].Path);
        // Wine's list view keeps no group ids (it draws no groups), so they are not read back here.
        EXPECT_EQ(list.ItemImage(i), rows[i].Image);
    }
    EXPECT_EQ(list.SelectedIndex(), -1);
    list.SetSelected(1);
    EXPECT_EQ(list.SelectedIndex(), 1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.SelectedIndex(), -1);
}

// A list of three columns whose rows are kept by TListViewRows.
struct ListViewRowsTest : ViewsTest {
    void SetUp() override {
        ViewsTest::SetUp();
        for (const wchar_t* header : {L"Letter", L"Size", L"Image File"})
            List().AddColumn(header);
    }
    TListView List() { return form.Item<TListView>(ListId); }
    // Rows as one line each, "R:|512|D:\\r.img #0"; the group is left out,
    // since Wine's list view keeps none.
    static std::string Describe(const std::vector<TListRow>& Rows) {
        std::wstring text;
        for (const TListRow& row : Rows) {
            for (size_t i = 0; i < row.Cells.size(); ++i)
                text += (i ? L"|" : L"") + row.Cells[i];
            text += L" #" + std::to_wstring(row.Image) + L"\n";
        }
        return Narrow(text);
    }
    std::string Shown() {
        std::vector<TListRow> rows;
        for (int i = 0; i < List().Count(); ++i)
            rows.push_back(
                {{List().ItemText(i, 0), List().ItemText(i, 1), List().ItemText(i, 2)}, List().ItemImage(i)});
        return Describe(rows);
    }
};

TEST_F(ListViewRowsTest, TheListShowsExactlyTheLatestRowsWithNothingSelected) {
    const TListRow r{{L"R:", L"512", L""}, 0, 0};
    const TListRow s{{L"S:", L"64", L"D:\\s.img"}, 1, 0};
    const TListRow t{{L"T:", L"8", L""}, 1, 1};
    TListRow sBigger = s;
    sBigger.Cells[1] = L"2048";
    TListRow sMounted = sBigger;
    sMounted.Image = 0;
    TListRow rBoot = r;
    rBoot.GroupId = 1;
    struct TStep {
        const char* What;
        std::vector<TListRow> Rows;
    } steps[] = {
        {"first rows", {r, s, t}},
        {"the same again", {r, s, t}},
        {"a cell changed", {r, sBigger, t}},
        {"an image changed", {r, sMounted, t}},
        {"the middle row gone", {r, t}},
        {"a row added", {r, t, s}},
        {"the first row in another group", {rBoot, t, s}},
        {"every row gone", {}},
        {"rows again", {s, t}},
    };
    TListViewRows rows;
    for (const TStep& step : steps) {
        if (List().Count() > 0)
            List().SetSelected(List().Count() - 1);
        rows.Show(List(), step.Rows);
        EXPECT_EQ(Shown(), Describe(step.Rows)) << step.What;
        EXPECT_EQ(List().SelectedIndex(), -1) << step.What;
        EXPECT_EQ(List().FocusedIndex(), -1) << step.What;
    }

    // Items changed behind its back, whatever it remembers: it starts over.
    List().Clear();
    for (const wchar_t* letter : {L"X:", L"Y:", L"Z:"})
        List().AddItem(letter, 0);
    rows.Show(List(), {s, t});
    EXPECT_EQ(Shown(), Describe({s, t}));
}

TEST_F(ListViewRowsTest, ColumnsFitTheTextsHeadersAndDraggedDividersAtEachRefresh) {
    TListViewRows rows;
    const std::vector<TListRow> shortRows{{{L"R:", L"16", L""}, 0, 0}};
    rows.Show(List(), shortRows);
    const std::vector<int> fitted = List().ColumnWidths();

    // A longer text widens its column only, as wide as the list's own measure makes it.
    std::vector<TListRow> longRows = shortRows;
    longRows[0].Cells[2] = L"D:\\images\\" + std::wstring(60, L'x') + L".img";
    rows.Show(List(), longRows);
    const std::vector<int> widened = List().ColumnWidths();
    EXPECT_GT(widened[2], fitted[2]);
    EXPECT_EQ(widened[0], fitted[0]);
    EXPECT_EQ(widened[1], fitted[1]);
    List().AutoSizeColumns();
    EXPECT_EQ(List().ColumnWidths(), widened);

    // And the column narrows again when the text goes.
    rows.Show(List(), shortRows);
    EXPECT_EQ(List().ColumnWidths(), fitted);

    // A longer header (a language change) widens its column with the rows unchanged.
    List().SetColumnHeader(1, L"Size of the disk in megabytes");
    rows.Show(List(), shortRows);
    EXPECT_GT(List().ColumnWidth(1), fitted[1]);
    List().SetColumnHeader(1, L"Size");

    // A divider dragged by hand is fitted again at the next refresh.
    rows.Show(List(), shortRows);
    List().Send(LVM_SETCOLUMNWIDTH, 0, 300);
    rows.Show(List(), shortRows);
    EXPECT_EQ(List().ColumnWidths(), fitted);
}

TEST_F(ListViewRowsTest, ARefreshLeavesToPaintOnlyTheItemsThatChanged) {
    ShowWindow(form.Handle(), SW_SHOWNOACTIVATE);
    std::vector<TListRow> shown{
        {{L"R:", L"512", L""}, 0, 0}, {{L"S:", L"64", L""}, 1, 0}, {{L"T:", L"8", L""}, 1, 0}};
    TListViewRows rows;
    rows.Show(List(), shown);
    // The part of the list waiting to be painted.
    auto pending = [&] {
        RECT dirty{};
        GetUpdateRect(List().Handle(), &dirty, FALSE);
        return dirty;
    };
    UpdateWindow(List().Handle());
    const RECT painted = pending();
    ASSERT_TRUE(IsRectEmpty(&painted));

    rows.Show(List(), shown);
    const RECT unchanged = pending();
    EXPECT_TRUE(IsRectEmpty(&unchanged)) << "nothing changed, nothing to paint";

    shown[1].Cells[1] = L"65";
    shown[1].Image = 0;
    rows.Show(List(), shown);
    const RECT dirty = pending();
    const RECT item = List().ItemRect(1);
    EXPECT_FALSE(IsRectEmpty(&dirty));
    EXPECT_GE(dirty.top, item.top);
    EXPECT_LE(dirty.bottom, item.bottom);
}

TEST_F(ListViewRowsTest, ResumingPaintingKeepsTheListAsVisibleAsItWas) {
    ShowWindow(form.Handle(), SW_SHOWNOACTIVATE);
    for (bool visible : {true, false}) {
        List().SetVisible(visible);
        List().SetRedraw(false);
        List().ResumeRedraw();
        EXPECT_EQ((List().Style() & WS_VISIBLE) != 0, visible);
        EXPECT_EQ(List().Visible(), visible);
    }
}

TEST_F(ViewsTest, StatusPanelsAndComboItems) {
    TStatusBar status = form.Item<TStatusBar>(StatusId);
    status.SetPanels({150, 150, 50});
    EXPECT_EQ(status.PanelCount(), 3);
    status.SetPanelText(0, L"2 RAM disks mounted");
    status.SetPanelText(1, L"1024 MB memory free");
    EXPECT_EQ(status.PanelText(0), L"2 RAM disks mounted");
    EXPECT_EQ(status.PanelText(1), L"1024 MB memory free");
    EXPECT_EQ(status.PanelText(2), L"");

    // A text longer than its panel widens that panel only; a short one keeps the given width.
    auto edges = [&] {
        int right[3] = {};
        status.Send(SB_GETPARTS, 3, reinterpret_cast<LPARAM>(right));
        return std::vector<int>(right, right + 3);
    };
    status.FitPanels({150, 150, 50}, 12);
    EXPECT_EQ(edges(), (std::vector<int>{150, 300, 350}));
    status.SetPanelText(
        0, L"Montierte RAM-Datentr\u00e4ger insgesamt: 2, davon beim Anmelden eingeh\u00e4ngt: 2");
    status.FitPanels({150, 150, 50}, 12);
    std::vector<int> widened = edges();
    EXPECT_GT(widened[0], 150);
    EXPECT_EQ(widened[1] - widened[0], 150);
    EXPECT_EQ(widened[2] - widened[1], 50);

    TComboBox combo = form.Item<TComboBox>(ComboId);
    for (const wchar_t* fs : {L"RAW", L"FAT", L"FAT32", L"NTFS"})
        combo.AddItem(fs);
    combo.SetItemIndex(3);
    EXPECT_EQ(combo.Count(), 4);
    EXPECT_EQ(combo.ItemIndex(), 3);
    EXPECT_EQ(combo.ItemText(2), L"FAT32");
}

TEST_F(ViewsTest, TimerRunsItsHandlerUntilDisabled) {
    int ticks = 0;
    TTimer timer(form, 7, 10, [&] { ++ticks; });
    EXPECT_TRUE(WaitFor([&] { return ticks >= 2; }, 5000));
    timer.SetEnabled(false);
    PumpMessages(0);
    int stopped = ticks;
    PumpMessages(100);
    EXPECT_EQ(ticks, stopped);
}

// A 32-bit bitmap one row high: the picture red then blue (opaque), or an
// empty canvas.
struct TRow {
    TBitmapHandle Bitmap;
    DWORD* Bits = nullptr;
    explicit TRow(std::vector<DWORD> Pixels) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = static_cast<LONG>(Pixels.size());
        info.bmiHeader.biHeight = -1;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        Bitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        Bits = static_cast<DWORD*>(bits);
        std::copy(Pixels.begin(), Pixels.end(), Bits);
    }
};

TEST(PicturesTest, AMirroredCanvasPlacesPicturesButDoesNotMirrorThem) {
    TRow picture({0xFFFF0000, 0xFF0000FF});
    for (bool mirrored : {false, true}) {
        TRow canvas({0, 0, 0, 0, 0, 0});
        TMemoryDC dc(nullptr);
        HGDIOBJ old = SelectObject(dc.Get(), canvas.Bitmap.Get());
        if (mirrored)
            SetLayout(dc.Get(), LAYOUT_RTL);
        DrawPicture(dc.Get(), picture.Bitmap.Get(), {0, 0, 2, 1});
        EXPECT_EQ(GetLayout(dc.Get()), mirrored ? LAYOUT_RTL : 0u) << "the layout is given back";
        GdiFlush();
        std::wstring seen; // one letter per canvas pixel, left to right on the screen
        for (int x = 0; x < 6; ++x) {
            DWORD c = canvas.Bits[x] & 0xFFFFFF;
            seen += c == 0xFF0000 ? L'R' : c == 0x0000FF ? L'B' : L'.';
        }
        // Placed from the leading edge, the picture reads red then blue either way.
        EXPECT_NE(seen.find(L"RB"), std::wstring::npos) << Narrow(seen);
        EXPECT_EQ(seen.find(L'R') < 3, !mirrored) << Narrow(seen);
        SelectObject(dc.Get(), old);
    }
}

} // namespace
