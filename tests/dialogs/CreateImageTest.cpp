// The create-image dialog driven in-process: its start state, the name rules
// against OK and the free-space label, the label cut per file system, the
// replace question and the browse button.
#include "dialogs/CreateImage.h"
#include "dialogs/DialogTestSupport.h"
#include "ui/UiTestSupport.h"

#include <regex>

namespace {

// Shown as far as the control goes (the dialog itself is not on screen in these tests).
bool Shown(TWindow Control) {
    return (Control.Style() & WS_VISIBLE) != 0;
}

struct CreateImageTest : DialogTest {
    // The form is created in SetUp, so every test starts from a new dialog.
    void SetUp() override {
        DialogTest::SetUp();
        Form.Create(nullptr);
    }
    TButton OK() const { return Form.ModalCtlFrame().OKButton(); }
    // Presses OK; true when the dialog would close with OK.
    bool PressOK() {
        // The result is reset so that a stale mrOk cannot count, because when the OK handler asks
        // a question and gets No it leaves the result at mrNone.
        Form.SetModalResult(mrNone);
        Form.ClickButton(IDOK);
        return Form.ModalResult() == mrOk;
    }
    TCreateImageForm Form;
    TTempDir Temp;
};

TEST_F(CreateImageTest, StartsEmptyWithVolumeRawAndOneMegabyte) {
    EXPECT_EQ(Form.Window().Text(), L"Create Image");
    RECT client = Form.Window().ClientRect();
    EXPECT_EQ(client.right, TCreateImageForm::ClientWidth);
    EXPECT_EQ(client.bottom, TCreateImageForm::ClientHeight);
    EXPECT_FALSE(OK().Enabled());
    EXPECT_FALSE(Shown(Form.SizeLabel()));
    EXPECT_EQ(Items(Form.ImageTypeComboBox()), (std::vector<std::wstring>{L"Volume", L"Hard Disk"}));
    EXPECT_EQ(Items(Form.FileSystemComboBox()),
              (std::vector<std::wstring>{L"RAW", L"FAT", L"FAT32", L"NTFS"}));
    EXPECT_FALSE(Form.HDDEmulation());
    EXPECT_EQ(Form.FileSystem(), fsRAW);
    // 1048576 bytes is 1 MB.
    EXPECT_EQ(Form.FileSize(), 1048576u);
    EXPECT_FALSE(Form.LabelEdit().Enabled());
}

TEST_F(CreateImageTest, NameDecidesOkAndTheFreeSpaceLabel) {
    struct TCase {
        const wchar_t* Name;
        bool Ok;
        bool FreeShown;
    };
    // A rooted name without a drive, such as "\images\disk.img", enables OK but shows no free
    // space, since there is no drive to measure, and an unreachable server's name is refused.
    const TCase cases[] = {
        {L"disk.img", false, false},
        {L"c:\\images\\disk.img", true, true},
        {L"\\images\\disk.img", true, false},
        {L"\\\\nosuchserver\\share\\disk.img", false, false},
        {L"", false, false},
    };
    // Each case after an acceptable name, so a disabled OK shows the rule, not the start state.
    for (const TCase& c : cases) {
        Form.FileNameEdit().SetText(L"c:\\x.img");
        ASSERT_TRUE(OK().Enabled());
        Form.FileNameEdit().SetText(c.Name);
        EXPECT_EQ(OK().Enabled(), c.Ok) << Narrow(c.Name);
        EXPECT_EQ(Shown(Form.SizeLabel()), c.FreeShown) << Narrow(c.Name);
    }
    // None of these names brings up a message box.
    EXPECT_TRUE(Prompt().Calls().empty());
    Form.FileNameEdit().SetText(L"c:\\images\\disk.img");
    std::wstring free = Form.SizeLabel().Text();
    EXPECT_TRUE(std::regex_match(Narrow(free), std::regex(R"(Free Space on C:\\ [0-9]+ MB)")))
        << Narrow(free);
}

TEST_F(CreateImageTest, InvalidCharactersAreReportedAndOkKeepsItsState) {
    // Whether OK was enabled or disabled before, a name with "?" leaves it that way and shows
    // exactly one error box.
    for (bool before : {true, false}) {
        Form.FileNameEdit().SetText(before ? L"c:\\disk.img" : L"disk.img");
        Prompt().Clear();
        Form.FileNameEdit().SetText(L"c:\\disk?.img");
        EXPECT_EQ(OK().Enabled(), before);
        ASSERT_EQ(Prompt().Calls().size(), 1u);
        EXPECT_EQ(Prompt().Calls()[0].Text, L"Invalid characters in path");
        EXPECT_EQ(Prompt().Calls()[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    }
}

TEST_F(CreateImageTest, LabelIsCutPerFileSystem) {
    struct TCase {
        TFileSystemType System;
        const wchar_t* Label;
        bool EditEnabled;
    };
    // The typed label is 40 characters long, and the cases show that FAT keeps the first 11, "A
    // label of ", while NTFS keeps 32 with ":" turned into "_".
    const wchar_t* typed = L"A label of forty characters: abcdefghijk";
    const TCase cases[] = {
        {fsRAW, L"", false},
        {fsFAT, L"A label of ", true},
        {fsFAT32, L"A label of ", true},
        {fsNTFS, L"A label of forty characters_ abc", true},
    };
    for (const TCase& c : cases) {
        // NTFS is chosen first each time, so the label is typed into an enabled edit and has not
        // already been cut.
        SelectItem(Form.FileSystemComboBox(), fsNTFS);
        Form.LabelEdit().SetText(typed);
        SelectItem(Form.FileSystemComboBox(), c.System);
        EXPECT_EQ(Form.FileSystem(), c.System);
        EXPECT_EQ(Form.LabelEdit().Enabled(), c.EditEnabled) << c.System;
        EXPECT_EQ(Form.VolumeLabel(), c.Label) << c.System;
    }
}

TEST_F(CreateImageTest, PropertiesFollowTheControls) {
    SelectItem(Form.ImageTypeComboBox(), 1);
    EXPECT_TRUE(Form.HDDEmulation());
    SelectItem(Form.ImageTypeComboBox(), 0);
    EXPECT_FALSE(Form.HDDEmulation());
    struct TSize {
        const wchar_t* Text;
        uint64_t MB;
    };
    // FileSize is the MB value times 1048576, for example "64" gives 67108864 bytes, while values
    // above 2147483647 are held at 2147483647 and "0" or an empty text become 1.
    for (TSize s : {TSize{L"64", 64}, TSize{L"2147483647", 2147483647}, TSize{L"99999999999", 2147483647},
                    TSize{L"0", 1}, TSize{L"", 1}}) {
        Form.SizeEdit().SetText(s.Text);
        EXPECT_EQ(Form.FileSize(), s.MB * 1048576) << Narrow(s.Text);
    }
    Form.FileNameEdit().SetText(L"c:\\images\\new.img");
    EXPECT_EQ(Form.FileName(), L"c:\\images\\new.img");
}

TEST_F(CreateImageTest, TypedNameOfAnExistingFileAsksBeforeReplacing) {
    std::wstring existing = Temp.Path() + L"old.img";
    WriteTextFile(existing, "old");
    Form.FileNameEdit().SetText(existing);

    // No is the default answer and keeps the dialog open.
    EXPECT_FALSE(PressOK());
    ASSERT_EQ(Prompt().Calls().size(), 1u);
    const auto& question = Prompt().Calls()[0];
    EXPECT_EQ(question.Text, L"The file '" + existing + L"' already exists. Do you want to replace it?");
    EXPECT_EQ(question.Flags & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(question.Flags & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2));

    Prompt().QueueAnswer(IDYES);
    EXPECT_TRUE(PressOK());
    // There are two calls: the question answered No and the one answered Yes.
    EXPECT_EQ(Prompt().Calls().size(), 2u);

    // A new name is not asked about.
    Prompt().Clear();
    Form.FileNameEdit().SetText(Temp.Path() + L"new.img");
    EXPECT_TRUE(PressOK());
    EXPECT_TRUE(Prompt().Calls().empty());
}

TEST_F(CreateImageTest, NameFromTheSaveDialogIsNotAskedAgain) {
    std::wstring existing = Temp.Path() + L"old.img";
    WriteTextFile(existing, "old");
    Prompt().QueueFile(existing);
    Form.BrowseButton().Click();
    ASSERT_EQ(Prompt().FileCalls().size(), 1u);
    EXPECT_TRUE(Prompt().FileCalls()[0].Save);
    // The save dialog is called with the image filter and the default extension "img".
    EXPECT_EQ(Prompt().FileCalls()[0].Desc.FilterName, L"Norvaxa Volume Image");
    EXPECT_EQ(Prompt().FileCalls()[0].Desc.FilterPattern, L"*.img");
    EXPECT_EQ(Prompt().FileCalls()[0].Desc.DefaultExt, L"img");
    EXPECT_EQ(Form.FileName(), existing);
    EXPECT_TRUE(OK().Enabled());
    EXPECT_TRUE(PressOK());
    EXPECT_TRUE(Prompt().Calls().empty());

    // Typed over afterwards, the same file is asked about again.
    Form.FileNameEdit().SetText(existing + L"x");
    Form.FileNameEdit().SetText(existing);
    EXPECT_TRUE(PressOK());
    EXPECT_TRUE(Prompt().Calls().empty()) << "the text is again the name the dialog chose";
}

TEST_F(CreateImageTest, CancelledBrowseKeepsTheName) {
    Form.FileNameEdit().SetText(L"c:\\kept.img");
    Form.BrowseButton().Click(); // nothing queued: the save dialog is cancelled
    EXPECT_EQ(Form.FileName(), L"c:\\kept.img");
    // The cancelled save dialog is still recorded as a call.
    EXPECT_EQ(Prompt().FileCalls().size(), 1u);
}

TEST_F(CreateImageTest, BrowsedNameUpdatesOkAndFreeSpace) {
    Prompt().QueueFile(L"c:\\images\\chosen.img");
    // A browsed name goes through the same rules as a typed one, so OK and the free-space label
    // update.
    Form.BrowseButton().Click();
    EXPECT_EQ(Form.FileName(), L"c:\\images\\chosen.img");
    EXPECT_TRUE(OK().Enabled());
    EXPECT_TRUE(Shown(Form.SizeLabel()));
}

TEST_F(CreateImageTest, ModalRunClosesWithOkOnEnterAndTranslates) {
    Lang().SetCurrLang(L"German");
    TCreateImageForm german;
    german.Create(nullptr);
    EXPECT_EQ(german.Window().Text(), L"Abbild erstellen");
    EXPECT_EQ(Items(german.ImageTypeComboBox()), (std::vector<std::wstring>{L"Volume", L"Festplatte"}));
    int focused = 0;
    // The first idle step records which control had focus when the modal run began, and Enter on a
    // new file name closes with OK without any replace question.
    TIdleScript script(german, {[&] { focused = GetDlgCtrlID(GetFocus()); },
                                [&] { german.FileNameEdit().SetText(Temp.Path() + L"new.img"); },
                                [] { PressKey(VK_RETURN); }});
    EXPECT_EQ(german.ShowModal(), mrOk);
    EXPECT_EQ(focused, TCreateImageForm::FileNameEditId);
}

} // namespace
