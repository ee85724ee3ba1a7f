// The mount dialog: the free letters it offers, the missing-file check on OK
// and the browse button.
#include "dialogs/DialogTestSupport.h"
#include "dialogs/MountImage.h"

namespace {

struct MountImageTest : DialogTest {
    void SetUp() override {
        DialogTest::SetUp();
        Form.Create(nullptr);
    }
    bool PressOK() {
        // The result is reset first, so a refused OK reads as mrNone rather than as the result of
        // an earlier press.
        Form.SetModalResult(mrNone);
        Form.ClickButton(IDOK);
        return Form.ModalResult() == mrOk;
    }
    TMountImageForm Form;
    TTempDir Temp;
};

TEST_F(MountImageTest, OffersTheFreeLettersInOrderFirstSelected) {
    std::vector<std::wstring> expected;
    // Bit n of GetLogicalDrives stands for the letter 'A' + n, so clear bits give the expected
    // letters from A to Z. For example, with only C in use (bit 2), the list starts "A:", "B:",
    // "D:".
    DWORD used = GetLogicalDrives();
    for (wchar_t c = L'A'; c <= L'Z'; ++c)
        if (!(used & (1u << (c - L'A'))))
            expected.push_back(std::wstring(1, c) + L":");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Items(Form.DriveLetterComboBox()), expected);
    EXPECT_EQ(Form.DriveLetterComboBox().ItemIndex(), 0);
    // Letter() must be the first character of the selected item.
    EXPECT_EQ(Form.Letter(), expected[0][0]);
    EXPECT_FALSE(Form.HDDEmulation());
    EXPECT_EQ(Form.Window().Text(), L"Mount Image");
    EXPECT_EQ(Form.HardDiskEmulationCheckBox().Text(), L"&Hard Disk Emulation (slower)");
}

TEST_F(MountImageTest, OkRefusesNamesOfNoFileAndKeepsTheEntries) {
    std::wstring existing = Temp.Path() + L"disk.img";
    WriteTextFile(existing, "image");
    struct TCase {
        std::wstring Name;
        bool Closes;
    };
    // An empty name, a missing file and a folder must each be refused; only the existing file
    // closes the dialog.
    const TCase cases[] = {
        {L"", false},
        {Temp.Path() + L"missing.img", false},
        {Temp.Path().substr(0, Temp.Path().size() - 1), false}, // a folder
        {existing, true},
    };
    // These choices are set once, before the loop, so each refused press can show they were kept.
    Form.HardDiskEmulationCheckBox().SetChecked(true);
    Form.DriveLetterComboBox().SetItemIndex(1);
    for (const TCase& c : cases) {
        Prompt().Clear();
        Form.FileNameEdit().SetText(c.Name);
        EXPECT_EQ(PressOK(), c.Closes) << Narrow(c.Name);
        if (c.Closes) {
            EXPECT_TRUE(Prompt().Calls().empty());
            continue;
        }
        ASSERT_EQ(Prompt().Calls().size(), 1u) << Narrow(c.Name);
        EXPECT_EQ(Prompt().Calls()[0].Text, L"Specified image file does not exist");
        EXPECT_EQ(Prompt().Calls()[0].Caption, L"");
        EXPECT_EQ(Prompt().Calls()[0].Flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
        EXPECT_EQ(Form.FileName(), c.Name);
        EXPECT_TRUE(Form.HDDEmulation());
        EXPECT_EQ(Form.DriveLetterComboBox().ItemIndex(), 1);
    }
}

TEST_F(MountImageTest, BrowseReplacesTheTypedNameAndCancelKeepsIt) {
    Form.FileNameEdit().SetText(L"typed.img");
    // An empty queued file stands for a cancelled browse, which must leave the typed name in
    // place.
    Prompt().QueueFile(L"");
    Form.BrowseButton().Click();
    EXPECT_EQ(Form.FileName(), L"typed.img");
    Prompt().QueueFile(L"c:\\images\\picked.img");
    Form.BrowseButton().Click();
    EXPECT_EQ(Form.FileName(), L"c:\\images\\picked.img");
    ASSERT_EQ(Prompt().FileCalls().size(), 2u);
    // Index 1 is the second, accepted browse; it must ask for a file to open, not to save.
    EXPECT_FALSE(Prompt().FileCalls()[1].Save);
    EXPECT_EQ(Prompt().FileCalls()[1].Desc.FilterName, L"Norvaxa Volume Image");
    EXPECT_EQ(Prompt().FileCalls()[1].Desc.FilterPattern, L"*.img");
}

} // namespace
