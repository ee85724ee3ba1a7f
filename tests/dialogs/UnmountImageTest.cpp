// The unmount dialog against the stand-in engine: which volumes it lists, the
// dismount on OK, the force question while a volume is busy, and the refresh.
#include "dialogs/DialogTestSupport.h"
#include "dialogs/UnmountImage.h"
#include "engine/VirtualVolume.h"
#include "model/Volumes.h"

namespace {

// A 2 MB image file made by the engine, mounted on a letter.
struct TMountedImage {
    // Creates the image with overwrite allowed, so a file left by an earlier case is replaced,
    // then mounts it as a removable volume. Later checks expect the volume to stay listed by the
    // engine after this constructor returns; the fixture's reset removes it.
    TMountedImage(const std::wstring& File, wchar_t Letter) {
        TImageCreator creator;
        creator.SetFileName(File);
        creator.SetOverwrite(true);
        // The 1000 extra bytes make the size a non-whole number of megabytes: 2 * 1048576 + 1000 =
        // 2098152 bytes, and 2098152 / 1048576 is about 2.001, which the dialog must show as "2".
        creator.SetImageSize(2 * 1048576 + 1000);
        creator.SetFileSystem(fsFAT);
        creator.CreateImage();
        TDiskVolume volume;
        volume.SetImageFile(File);
        volume.SetLetter(Letter);
        volume.SetRemovable(true);
        volume.MountDiskVolume();
    }
};

// SetUp must see the engine reset succeed, or nothing afterwards can be trusted. TearDown resets
// again so volumes mounted here never reach the next test.
struct UnmountImageTest : DialogTest {
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_EQ(OstraCtl(L"reset"), 0);
    }
    void TearDown() override {
        OstraCtl(L"reset");
        DialogTest::TearDown();
    }
    // The caller searches this text for a letter with a space on each side, such as " R ", to tell
    // whether that volume is still mounted.
    std::string EngineList() {
        std::string out;
        OstraCtl(L"list", &out);
        return out;
    }
    // The modal result is cleared first so a result left by an earlier press cannot pass for this
    // one. True means the OK handler set mrOk, that is, the dialog would close.
    bool PressOK(TUnmountImageForm& Form) {
        Form.SetModalResult(mrNone);
        Form.ClickButton(IDOK);
        return Form.ModalResult() == mrOk;
    }
    TTempDir Temp;
};

// A memory volume on S is mounted next to the image on R. The list must hold only the image
// volume, with its letter, its size in whole megabytes and its file path.
TEST_F(UnmountImageTest, ListsImageVolumesOnlyWithLetterSizeAndFile) {
    TMountedImage image(Temp.Path() + L"a.img", L'R');
    TMemoryVolume memory;
    memory.SetSize(4 * 1048576);
    memory.SetLetter(L'S');
    memory.CreateMemoryVolume(fsFAT, 0, "");

    TUnmountImageForm form;
    form.Create(nullptr);
    EXPECT_EQ(form.Window().Text(), L"Unmount Image");
    TListView list = form.ListView();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.ItemText(0, 0), L"R:");
    EXPECT_EQ(list.ItemText(0, 1), L"2") << "whole megabytes, rounded down";
    EXPECT_EQ(list.ItemText(0, 2), Temp.Path() + L"a.img");
    EXPECT_EQ(list.ItemImage(0), 2);
    EXPECT_EQ(list.ColumnHeader(0), L"Drive Letter");
    EXPECT_EQ(list.ColumnHeader(1), L"Size (MB)");
    EXPECT_EQ(list.ColumnHeader(2), L"Image File");
}

// The dialog owns the row pictures and frees them itself: the list, which
// goes first, must leave them alone, or they would be freed twice.
TEST_F(UnmountImageTest, TheRowPicturesOutliveTheList) {
    TUnmountImageForm form;
    form.Create(nullptr);
    // The handle is read before the list window is destroyed, so it can still be queried
    // afterwards.
    auto pictures = reinterpret_cast<HIMAGELIST>(form.ListView().Send(LVM_GETIMAGELIST, LVSIL_SMALL));
    ASSERT_NE(pictures, nullptr);
    DestroyWindow(form.ListView().Handle());
    // A count above zero shows the list was not created with its own image list.
    EXPECT_GT(ImageList_GetImageCount(pictures), 0);
}

// With no volumes to list, OK still closes the dialog and asks nothing.
TEST_F(UnmountImageTest, EmptyListOkCloses) {
    TUnmountImageForm form;
    form.Create(nullptr);
    EXPECT_EQ(form.ListView().Count(), 0);
    EXPECT_TRUE(PressOK(form));
    EXPECT_TRUE(Prompt().Calls().empty());
}

// A volume is mounted but no row is selected, so OK closes the dialog and the engine still lists
// that volume.
TEST_F(UnmountImageTest, OkWithoutSelectionClosesAndDismountsNothing) {
    TMountedImage image(Temp.Path() + L"a.img", L'R');
    TUnmountImageForm form;
    form.Create(nullptr);
    EXPECT_TRUE(PressOK(form));
    EXPECT_NE(EngineList(), "");
}

// Rows follow mount order, so row 1 is T. Only T may go, and a volume that is not busy is
// dismounted without any question.
TEST_F(UnmountImageTest, OkDismountsTheSelectedVolume) {
    TMountedImage a(Temp.Path() + L"a.img", L'R');
    TMountedImage b(Temp.Path() + L"b.img", L'T');
    TUnmountImageForm form;
    form.Create(nullptr);
    ASSERT_EQ(form.ListView().Count(), 2);
    form.ListView().SetSelected(1);
    EXPECT_TRUE(PressOK(form));
    std::string list = EngineList();
    EXPECT_NE(list.find(" R "), std::string::npos) << list;
    EXPECT_EQ(list.find(" T "), std::string::npos) << list;
    EXPECT_TRUE(Prompt().Calls().empty());
}

// Each case mounts busy.img on R again and marks it busy. No keeps the dialog open and the volume
// mounted, while Yes forces the dismount and closes the dialog. In both cases the list still has
// its one row, because OK does not enumerate the volumes again.
TEST_F(UnmountImageTest, BusyVolumeAsksToForce) {
    struct TCase {
        const char* Name;
        int Answer;
        bool Closes;
        bool Remains;
    };
    const TCase cases[] = {
        {"no keeps the dialog open", IDNO, false, true},
        {"yes forces the dismount", IDYES, true, false},
    };
    for (const TCase& c : cases) {
        TMountedImage image(Temp.Path() + L"busy.img", L'R');
        ASSERT_EQ(OstraCtl(L"busy R on"), 0);
        TUnmountImageForm form;
        form.Create(nullptr);
        form.ListView().SetSelected(0);
        // The earlier case's calls are cleared so that exactly one prompt is counted for this
        // case.
        Prompt().Clear();
        Prompt().QueueAnswer(c.Answer);
        EXPECT_EQ(PressOK(form), c.Closes) << c.Name;
        ASSERT_EQ(Prompt().Calls().size(), 1u) << c.Name;
        EXPECT_EQ(
            Prompt().Calls()[0].Text,
            L"Unable to dismount volume R: Perhaps it contains open files or is locked. Force dismount?");
        EXPECT_EQ(Prompt().Calls()[0].Caption, L"") << "the system's own title";
        EXPECT_EQ(Prompt().Calls()[0].Flags, static_cast<UINT>(MB_YESNO | MB_ICONWARNING));
        EXPECT_EQ(EngineList().find(" R ") != std::string::npos, c.Remains) << c.Name;
        EXPECT_EQ(form.ListView().Count(), 1) << c.Name;
        // The reset ends each case so the next one can mount the same file on the same letter.
        OstraCtl(L"reset");
    }
}

// The volume is busy and the engine is set to fail the unmount. After Yes, a second prompt reports
// the engine error, and the dialog stays open with R still mounted.
TEST_F(UnmountImageTest, FailingForcedDismountShowsTheEngineErrorAndStaysOpen) {
    TMountedImage image(Temp.Path() + L"busy.img", L'R');
    ASSERT_EQ(OstraCtl(L"busy R on"), 0);
    ASSERT_EQ(OstraCtl(L"fail OstraUnmount 1117 2"), 0);
    TUnmountImageForm form;
    form.Create(nullptr);
    form.ListView().SetSelected(0);
    Prompt().QueueAnswer(IDYES);
    EXPECT_FALSE(PressOK(form));
    // Call 0 is the force question and call 1 is the error box, whose text must contain the
    // engine's error code.
    ASSERT_EQ(Prompt().Calls().size(), 2u);
    const auto& error = Prompt().Calls()[1];
    EXPECT_EQ(error.Flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_NE(error.Text.find(L"1117 "), std::wstring::npos) << Narrow(error.Text);
    EXPECT_NE(EngineList().find(" R "), std::string::npos);
}

// The list is filled once when the dialog is created. UpdateDisplay reads the volumes again, so
// the new T shows up as row 1 after R, and after a reset the list is empty.
TEST_F(UnmountImageTest, UpdateDisplayShowsVolumesGoneOrNew) {
    TMountedImage a(Temp.Path() + L"a.img", L'R');
    TUnmountImageForm form;
    form.Create(nullptr);
    ASSERT_EQ(form.ListView().Count(), 1);
    TMountedImage b(Temp.Path() + L"b.img", L'T');
    EXPECT_EQ(form.ListView().Count(), 1) << "enumerated once at creation";
    form.UpdateDisplay();
    ASSERT_EQ(form.ListView().Count(), 2);
    EXPECT_EQ(form.ListView().ItemText(1, 0), L"T:");
    OstraCtl(L"reset");
    form.UpdateDisplay();
    EXPECT_EQ(form.ListView().Count(), 0);
}

} // namespace
