// The disk dialog's image field: creating an image through the create-image
// dialog and the scripted engine, and browsing for one.
#include "dialogs/DialogTestSupport.h"

#include "dialogs/AddDisk.h"
#include "dialogs/CreateImage.h"
#include "ui/UiTestSupport.h"

#include <memory>

namespace {

using Form = TAddDiskForm;

// Before each test, a non-boot disk dialog with no memory of its own is built, set to NTFS and
// shown. Each test then drives the dialog's image field through it.
struct AddDiskImageTest : ScriptedDialogTest {
    std::unique_ptr<TAddDiskForm> Dialog;

    void SetUp() override {
        ScriptedDialogTest::SetUp();
        Dialog = std::make_unique<TAddDiskForm>(nullptr, false, 0);
        Dialog->SetFileSystem(fsNTFS);
        ShowForTest(*Dialog);
    }
    void TearDown() override {
        // The dialog is destroyed before the base fixture tears down its own setup.
        Dialog.reset();
        ScriptedDialogTest::TearDown();
    }

    // The create-image dialog over the disk dialog, while it is up.
    TCreateImageForm* CreateForm() const {
        // Finds a top-level create-image window. The owner check rejects one that does not belong
        // to this disk dialog. Gives nullptr when none is up.
        HWND wnd = FindWindowW(L"TCreateImageForm", nullptr);
        if (!wnd || GetWindow(wnd, GW_OWNER) != Dialog->Handle())
            return nullptr;
        return static_cast<TCreateImageForm*>(TForm::FromHandle(wnd));
    }
    // Fills the create dialog; Label goes in only for a formatted image.
    void Fill(TCreateImageForm& Create, const std::wstring& Name, TFileSystemType FileSystem,
              const std::wstring& Label = L"") {
        Create.FileNameEdit().SetText(Name);
        TComboBox list = Create.FileSystemComboBox();
        // Setting the selection by code raises no CBN_SELCHANGE, so the notification is sent by
        // hand and the form reacts as it would to a user's choice.
        list.SetItemIndex(FileSystem);
        Create.Window().Send(WM_COMMAND, MAKEWPARAM(TCreateImageForm::FileSystemComboBoxId, CBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(list.Handle()));
        Create.LabelEdit().SetText(Label);
    }
    // Runs Steps inside the create dialog's loop after the create button was
    // pressed, then ends the disk dialog.
    void RunCreate(std::vector<std::function<void()>> Steps) {
        // The image field's left button is the create-image button, so the first step opens the
        // create dialog. The added last step cancels the disk dialog so that ShowModal returns.
        Steps.insert(Steps.begin(), [this] { Dialog->ImageFileEdit().LeftButton().Click(); });
        Steps.push_back([this] { Dialog->SetModalResult(mrCancel); });
        TIdleScript script(*Dialog, std::move(Steps));
        // ShowModal blocks here while the script's steps run from the idle loop.
        Dialog->ShowModal();
    }
};

TEST_F(AddDiskImageTest, ACreatedImageBecomesTheDisksImageWithItsLabelCutForTheFileSystem) {
    std::wstring name = Temp.Path() + L"new.img";
    RunCreate({[&] {
        TCreateImageForm* create = CreateForm();
        ASSERT_NE(create, nullptr);
        Fill(*create, name, fsFAT, L"ABCDEFGHIJKLMNOP");
        create->ClickButton(IDOK);
    }});
    // Each recorded call is kept as text: the function name followed by its arguments.
    std::vector<std::wstring> calls = Engine.CallsOf(L"OstraCreateImage");
    ASSERT_EQ(calls.size(), 1u);
    // Overwrite set, a volume (type 1) of 1 MB, the creator's default algorithm, FAT (1), the
    // label cut to FAT's 11 characters.
    EXPECT_EQ(calls[0], L"OstraCreateImage(\"" + name + L"\",1,1,0x100000,\"\",1,1,'ABCDEFGHIJK')");
    // An empty Shown() means that no message box came up along the way.
    EXPECT_EQ(Dialog->ImageFile(), name);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(AddDiskImageTest, ARawImageKeepsTheCreatorsFileSystemAndNoLabel) {
    std::wstring name = Temp.Path() + L"raw.img";
    RunCreate({[&] {
        TCreateImageForm* create = CreateForm();
        ASSERT_NE(create, nullptr);
        // RAW is chosen with a label typed in, but the call below still carries an empty label.
        Fill(*create, name, fsRAW, L"IGNORED");
        create->ClickButton(IDOK);
    }});
    std::vector<std::wstring> calls = Engine.CallsOf(L"OstraCreateImage");
    ASSERT_EQ(calls.size(), 1u);
    // Against the FAT case, only the last two arguments differ: file system 0 and an empty label.
    EXPECT_EQ(calls[0], L"OstraCreateImage(\"" + name + L"\",1,1,0x100000,\"\",1,0,'')");
}

TEST_F(AddDiskImageTest, ATypedNameOfAnExistingFileIsReplacedOnlyAfterYes) {
    // The file already exists, so the create dialog must ask before replacing it. The No round
    // runs first, then the Yes round, and the prompt, the engine calls and the image name are
    // reset for each.
    std::wstring name = MakeFile(Temp.Path() + L"existing.img", 2 * MegaByte);
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        TestPrompt().Clear();
        Engine.ClearCalls();
        Dialog->SetImageFile(L"");
        bool stayedOpen = false;
        // The queued answer is what the overwrite question returns.
        TestPrompt().QueueAnswer(answer);
        RunCreate({[&] {
                       TCreateImageForm* create = CreateForm();
                       ASSERT_NE(create, nullptr);
                       Fill(*create, name, fsNTFS, L"DATA");
                       create->ClickButton(IDOK);
                   },
                   [&] {
                       // No keeps the create dialog open: cancel it by hand.
                       TCreateImageForm* create = CreateForm();
                       // After Yes the create dialog has closed on its own, so this step finds
                       // nothing to cancel.
                       stayedOpen = create != nullptr && create->Visible();
                       if (stayedOpen)
                           create->ClickButton(IDCANCEL);
                   }});
        ASSERT_EQ(TestPrompt().Calls().size(), 1u);
        EXPECT_NE(TestPrompt().Calls()[0].Text.find(name), std::wstring::npos);
        // The question is asked with its second button as the default.
        EXPECT_EQ(TestPrompt().Calls()[0].Flags & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2));
        if (answer == IDNO) {
            EXPECT_TRUE(stayedOpen);
            EXPECT_TRUE(Engine.CallsOf(L"OstraCreateImage").empty());
            EXPECT_EQ(Dialog->ImageFile(), L"");
        } else {
            EXPECT_FALSE(stayedOpen);
            EXPECT_EQ(Engine.CallsOf(L"OstraCreateImage").size(), 1u);
            EXPECT_EQ(Dialog->ImageFile(), name);
        }
    }
}

TEST_F(AddDiskImageTest, AFailedCreationShowsTheEnginesErrorAndKeepsTheOldName) {
    std::wstring old = MakeFile(Temp.Path() + L"old.img", MegaByte);
    Dialog->SetImageFile(old);
    // The engine's create call now fails with ERROR_DISK_FULL, whose Win32 value is 112.
    Engine.Fail(L"OstraCreateImage", ERROR_DISK_FULL);
    RunCreate({[&] {
        TCreateImageForm* create = CreateForm();
        ASSERT_NE(create, nullptr);
        Fill(*create, Temp.Path() + L"full.img", fsRAW);
        create->ClickButton(IDOK);
    }});
    ASSERT_EQ(TestPrompt().Calls().size(), 1u);
    // rfind with position 0 returns 0 only when the text starts with that prefix, so the message
    // must open with the fixed line and then the error code.
    EXPECT_EQ(TestPrompt().Calls()[0].Text.rfind(L"Creation of image file failed\r\n112 ", 0), 0u)
        << TestPrompt().Calls()[0].Text;
    EXPECT_EQ(TestPrompt().Calls()[0].Caption, L"");
    EXPECT_EQ(TestPrompt().Calls()[0].Flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
    // The earlier image name survives the failed creation.
    EXPECT_EQ(Dialog->ImageFile(), old);
}

TEST_F(AddDiskImageTest, CancellingTheCreateDialogCreatesNothing) {
    RunCreate({[&] {
        TCreateImageForm* create = CreateForm();
        ASSERT_NE(create, nullptr);
        create->ClickButton(IDCANCEL);
    }});
    EXPECT_TRUE(Engine.CallsOf(L"OstraCreateImage").empty());
    // With Cancel no engine call is made and the image field stays empty.
    EXPECT_EQ(Dialog->ImageFile(), L"");
}

TEST_F(AddDiskImageTest, BrowsingSetsTheChosenImageAndACancelKeepsTheOldOne) {
    std::wstring chosen = MakeFile(Temp.Path() + L"chosen.img", 4 * MegaByte);
    // The queued path is what the file dialog returns. The right button is the browse button.
    TestPrompt().QueueFile(chosen);
    Dialog->ImageFileEdit().RightButton().Click();
    ASSERT_EQ(TestPrompt().FileCalls().size(), 1u);
    // Browsing uses an open dialog, not a save dialog.
    EXPECT_FALSE(TestPrompt().FileCalls()[0].Save);
    EXPECT_EQ(Dialog->ImageFile(), chosen);
    EXPECT_EQ(Dialog->Item(Form::ImageSizeLabelId).Text(), L"Size 4 MB");
    // The size comes from the chosen image, so the size entry is disabled.
    EXPECT_FALSE(Dialog->Item(Form::SizeEditId).Enabled());
    Dialog->ImageFileEdit().RightButton().Click(); // nothing queued: cancelled
    EXPECT_EQ(Dialog->ImageFile(), chosen);
}

} // namespace
