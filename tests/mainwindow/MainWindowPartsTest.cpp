// The main window's parts that need no window: row texts, status texts, the
// message routines and the image-list rescaling.
#include <gtest/gtest.h>

#include <memory>

#include "app/HighDPI.h"
#include "mainwindow/DiskListText.h"
#include "mainwindow/MessageBoxes.h"
#include "model/Volumes.h"
#include "support/TestSupport.h"

namespace {

// One row of the flag table: Logon picks a logon disk, otherwise a boot disk; the flags feed the
// setters one by one, and Expected is the whole string DiskFlagString must give.
struct TFlagCase {
    const char* Name;
    bool Logon;
    bool Wipe, Removable, SaveToImage, Compressed, HDD, SpecNuma;
    uint32_t Node;
    const wchar_t* Expected;
};

class DiskFlagStringTest : public testing::TestWithParam<TFlagCase> {};

TEST_P(DiskFlagStringTest, LettersInOrder) {
    const TFlagCase& c = GetParam();
    std::unique_ptr<TUserVolume> disk;
    // Wipe is set only through the logon type, so a boot row never passes its Wipe value to the
    // disk at all.
    if (c.Logon) {
        auto logon = std::make_unique<TLogonVolume>();
        logon->SetWipeOnDismount(c.Wipe);
        disk = std::move(logon);
    } else {
        disk = std::make_unique<TBootVolume>();
    }
    disk->SetRemovable(c.Removable);
    disk->SetSaveToImage(c.SaveToImage);
    disk->SetCompressed(c.Compressed);
    disk->SetHDDEmulation(c.HDD);
    disk->SetSpecNuma(c.SpecNuma);
    disk->SetNumaNode(c.Node);
    EXPECT_EQ(DiskFlagString(*disk), c.Expected);
}

// Letters come in a fixed order, W R P C H N, then the node. A false flag drops its letter: the
// "all" row gives WRPCHN12, while wipe, removable, save and NUMA on node 1 give WRPN1.
INSTANTIATE_TEST_SUITE_P(
    Table, DiskFlagStringTest,
    testing::Values(
        TFlagCase{"none", true, false, false, false, false, false, false, 0, L""},
        TFlagCase{"wipe_removable_save_numa", true, true, true, true, false, false, true, 1, L"WRPN1"},
        TFlagCase{"all", true, true, true, true, true, true, true, 12, L"WRPCHN12"},
        // A boot disk never wipes, whatever it was told.
        TFlagCase{"boot_never_w", false, true, true, false, false, true, false, 0, L"RH"},
        // The node shows only when the disk is bound to one.
        TFlagCase{"node_without_binding", true, false, false, false, false, false, false, 3, L""}),
    [](const testing::TestParamInfo<TFlagCase>& info) { return std::string(info.param.Name); });

// The size is shown in whole megabytes, rounded down, and the letter is upper-cased. A disk that
// was never mounted gets status image 1, the index the list also shows for unmounted rows.
TEST(DiskCellTextTest, LetterSizeAndGroup) {
    TLogonVolume logon;
    logon.SetLetter(L'r');
    logon.SetSize(1048575); // just under a megabyte: shown as 0
    logon.SetFileSystem(fsFAT32);
    EXPECT_EQ(DiskCellText(logon, dcLetter), L"R:");
    EXPECT_EQ(DiskCellText(logon, dcSize), L"0");
    EXPECT_EQ(DiskCellText(logon, dcFileSystem), L"FAT32");
    EXPECT_EQ(DiskCellText(logon, dcImageFile), L"");
    EXPECT_EQ(DiskGroupOf(logon), dgLogon);
    EXPECT_EQ(DiskStatusImage(logon), 1);
    TBootVolume boot;
    boot.SetSize(512ull * 1048576 + 1048575);
    EXPECT_EQ(DiskCellText(boot, dcSize), L"512");
    EXPECT_EQ(DiskGroupOf(boot), dgBoot);
}

// Free memory is rounded down as well: 2 MB less one byte reads as 1 MB.
TEST(StatusTextTest, CountsAndTruncatedMemory) {
    EXPECT_EQ(MountedCountText(0), L"0 RAM disks mounted");
    EXPECT_EQ(FreeMemoryText(2 * 1048576ull - 1), L"1 MB memory free");
    EXPECT_EQ(FreeMemoryText(0), L"0 MB memory free");
    // Without version information the first line is the caption and one blank.
    EXPECT_EQ(TrayHintText(L"Norvaxa RAM Disk", L"", L"a", L"b"), L"Norvaxa RAM Disk \r\na\r\nb");
}

// Every test starts with an empty prompt record, so Calls() counts from zero and queued answers
// cannot carry over from another test.
class MessageBoxesTest : public testing::Test {
protected:
    void SetUp() override { TestPrompt().Clear(); }
    void TearDown() override { TestPrompt().Clear(); }
};

// The three calls are recorded in order, so calls[i] lines up with icons[i].
TEST_F(MessageBoxesTest, KindsCarryCaptionAndIcon) {
    ErrorBox(nullptr, L"e");
    WarningBox(nullptr, L"w");
    InfoBox(nullptr, L"i");
    const auto& calls = TestPrompt().Calls();
    ASSERT_EQ(calls.size(), 3u);
    const UINT icons[] = {MB_ICONERROR, MB_ICONWARNING, MB_ICONINFORMATION};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].Caption, L"Norvaxa RAM Disk");
        EXPECT_EQ(calls[i].Flags & MB_ICONMASK, icons[i]);
        EXPECT_EQ(calls[i].Flags & MB_TYPEMASK, static_cast<UINT>(MB_OK));
    }
}

// Flags is compared whole: ConfirmBox must add exactly MB_OKCANCEL to the icon it is given, and
// nothing else.
TEST_F(MessageBoxesTest, ConfirmIsTrueOnlyForOk) {
    TestPrompt().QueueAnswer(IDOK);
    EXPECT_TRUE(ConfirmBox(nullptr, L"q", MB_ICONWARNING));
    EXPECT_EQ(TestPrompt().Calls().back().Flags, static_cast<UINT>(MB_OKCANCEL | MB_ICONWARNING));
    // Closing the box answers Cancel.
    TestPrompt().QueueAnswer(IDCANCEL);
    EXPECT_FALSE(ConfirmBox(nullptr, L"q", MB_ICONQUESTION));
}

// A ticked box means "don't show again", so it stores false. An unticked box stores true, whatever
// showAgain held before.
TEST_F(MessageBoxesTest, OptOutStoresTheNegatedTick) {
    bool showAgain = true;
    TestPrompt().QueueCheck(true);
    InfoWithOptOut(nullptr, L"t", showAgain);
    EXPECT_FALSE(showAgain);
    TestPrompt().QueueCheck(false);
    InfoWithOptOut(nullptr, L"t", showAgain);
    EXPECT_TRUE(showAgain);
    EXPECT_EQ(TestPrompt().Calls().back().Caption, L"Norvaxa RAM Disk");
}

// The colour at (X, Y) of picture Index drawn over white.
COLORREF PixelOf(HIMAGELIST List, int Index, int X, int Y) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(List, &cx, &cy);
    // The bitmap matches the screen, and it is filled with WHITENESS before drawing, so any pixel
    // the picture leaves alone reads white. Every GDI object is released before the colour is
    // returned.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, cx, cy);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, cx, cy, WHITENESS);
    ImageList_Draw(List, Index, dc, 0, 0, ILD_NORMAL);
    COLORREF c = GetPixel(dc, X, Y);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return c;
}

TEST(AdjustImageListForDpiTest, CellsGrowAndPicturesStayCentred) {
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
    ASSERT_NE(list, nullptr);
    HDC screen = GetDC(nullptr);
    // Two solid 16 by 16 pictures, red then blue, so any pixel inside a picture has a known
    // colour.
    for (COLORREF colour : {RGB(255, 0, 0), RGB(0, 0, 255)}) {
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(colour);
        RECT all{0, 0, 16, 16};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        SelectObject(dc, old);
        DeleteDC(dc);
        ImageList_Add(list, bitmap, nullptr);
        DeleteObject(bitmap);
    }
    ReleaseDC(nullptr, screen);

    // At 96 dpi the scale is one to one, so the cell stays 16.
    ASSERT_TRUE(AdjustImageListForDpi(list, 96));
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    EXPECT_EQ(cx, 16);

    // At 144 dpi the cell grows to 16 * 144 / 96 = 24. The picture keeps its 16 pixels and is
    // centred, with (24 - 16) / 2 = 4 pixels of margin on each side.
    ASSERT_TRUE(AdjustImageListForDpi(list, 144));
    ImageList_GetIconSize(list, &cx, &cy);
    EXPECT_EQ(cx, 24);
    EXPECT_EQ(cy, 24);
    ASSERT_EQ(ImageList_GetImageCount(list), 2);
    // Drawn at (4, 4): the picture spans 4..19, the margin stays empty.
    EXPECT_EQ(PixelOf(list, 0, 4, 4) & 0xFFFFFF, RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(list, 0, 19, 19) & 0xFFFFFF, RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(list, 0, 3, 3) & 0xFFFFFF, RGB(255, 255, 255));
    EXPECT_EQ(PixelOf(list, 0, 20, 20) & 0xFFFFFF, RGB(255, 255, 255));
    // The second picture is moved the same way, and (10, 10) falls inside its span.
    EXPECT_EQ(PixelOf(list, 1, 10, 10) & 0xFFFFFF, RGB(0, 0, 255));
    ImageList_Destroy(list);
}

// The cell is size * dpi / 96, rounded to the nearest whole pixel. For example, 16 * 110 / 96
// rounds down to 18, while 16 * 120 / 96 and 32 * 144 / 96 are already whole numbers.
TEST(AdjustImageListForDpiTest, CellSizeRoundsToNearest) {
    EXPECT_EQ(ScaledCellSize(16, 120), 20);
    EXPECT_EQ(ScaledCellSize(32, 144), 48);
    EXPECT_EQ(ScaledCellSize(16, 110), 18); // 18.33
    EXPECT_EQ(ScaledCellSize(16, 114), 19); // 19.0
}

} // namespace
