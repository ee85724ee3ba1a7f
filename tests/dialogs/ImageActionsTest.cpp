// The Image menu of the real main window against the stand-in engine: create,
// mount and unmount through the dialogs, engine failures with the engine's
// message, and nothing left half-made.
#include "app/ConfigFile.h"
#include "app/MainGUI.h"
#include "dialogs/CreateImage.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/MountImage.h"
#include "dialogs/UnmountImage.h"
#include "engine/Common.h"
#include "engine/VirtualVolume.h"
#include "mainwindow/MainCommands.h"
#include "ui/ListView.h"

#include <memory>

namespace {

// Every test gets a freshly created main window, with the settings key and the data file deleted
// and the engine reset, so nothing carries over between tests.
struct ImageActionsTest : DialogTest {
    void SetUp() override {
        DialogTest::SetUp();
        DeleteSettingsKey();
        // The reset must succeed; an ASSERT failure in SetUp stops the test before it runs.
        ASSERT_EQ(OstraCtl(L"reset"), 0);
        // The path is kept so that TearDown deletes the same file.
        FDataFile = GetDataFilePath();
        DeleteFileW(FDataFile.c_str());
        Form = std::make_unique<TNvMainGUIForm>();
        Form->SetQuitOnDestroy(false);
        Form->Create(false);
        // Both must hold before any test drives the Image commands; a false value stops the test
        // at setup.
        ASSERT_TRUE(Form->InitDone());
        ASSERT_TRUE(Form->CanModify());
        // Clears prompts shown while the window started, so each test sees only the prompts its
        // own action caused.
        Prompt().Clear();
    }
    void TearDown() override {
        Form.reset();
        OstraCtl(L"reset");
        DeleteFileW(FDataFile.c_str());
        DeleteSettingsKey();
        DialogTest::TearDown();
    }
    // Returns the engine's list output. An empty string means nothing is mounted, which several
    // tests check.
    std::string EngineList() {
        std::string out;
        OstraCtl(L"list", &out);
        return out;
    }
    // Throws rather than returning null, because callers use the result at once by chaining calls
    // on it.
    static TCreateImageForm& CreateImageDialog() {
        auto* form = OpenDialog<TCreateImageForm>(L"TCreateImageForm");
        if (!form)
            throw std::runtime_error("the create dialog is not up");
        return *form;
    }
    static TMountImageForm& MountImageDialog() {
        auto* form = OpenDialog<TMountImageForm>(L"TMountImageForm");
        if (!form)
            throw std::runtime_error("the mount dialog is not up");
        return *form;
    }
    // Runs an Image command while the script answers its dialog.
    void Run(int Action, std::vector<std::function<void()>> Steps) {
        // The script is set up before the action starts, because the command's dialog is modal and
        // only the script's steps can answer it while ExecuteAction waits.
        TModalScript script(std::move(Steps));
        ASSERT_TRUE(Form->ExecuteAction(Action));
        // EXPECT rather than ASSERT, so the checks after an unfinished script still report.
        EXPECT_TRUE(script.Done());
    }
    // Makes a FAT image directly, without the dialog, for the mount tests. Its size is 4 * 1048576
    // = 4194304 bytes, the number later looked for in the engine list.
    void MakeImage(const std::wstring& File) {
        TImageCreator creator;
        creator.SetFileName(File);
        creator.SetImageSize(4 * 1048576);
        creator.SetFileSystem(fsFAT);
        creator.CreateImage();
    }

    std::wstring FDataFile;
    std::unique_ptr<TNvMainGUIForm> Form;
    TTempDir Temp;
};

TEST_F(ImageActionsTest, CreateImageMakesTheFileAndSaysWhere) {
    std::wstring file = Temp.Path() + L"new.img";
    Run(aiCreateImage, {[&] {
            TCreateImageForm& d = CreateImageDialog();
            d.FileNameEdit().SetText(file);
            // The size box is in megabytes: "3" gives 3 * 1048576 data bytes, and the file is 512
            // bytes larger, 3146240 in all, as checked below.
            d.SizeEdit().SetText(L"3");
            SelectItem(d.FileSystemComboBox(), fsFAT32);
            d.LabelEdit().SetText(L"Images");
            d.ClickButton(IDOK);
        }});
    EXPECT_EQ(PromptTexts(),
              std::vector<std::wstring>{L"Image file created in '" + file +
                                        L"'. You can now mount it by choosing Image > Mount Image."});
    // The success message must use the program's own caption and an information icon.
    EXPECT_EQ(Prompt().Calls()[0].Caption, L"Norvaxa RAM Disk");
    EXPECT_EQ(Prompt().Calls()[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(FileSizeByName(file), 512u + 3 * 1048576);
    EXPECT_EQ(EngineList(), "") << "creating mounts nothing";

    // The image mounts with what the dialog asked for.
    TDiskVolume volume;
    // The new file is mounted outside the dialogs to read back what the creation stored.
    volume.SetImageFile(file);
    volume.SetLetter(L'R');
    volume.MountDiskVolume();
    std::string list = EngineList();
    // 3145728 is the 3 MiB typed in the dialog. The label typed there must also appear, in quotes.
    EXPECT_NE(list.find(" 3145728 2 image "), std::string::npos) << list;
    EXPECT_NE(list.find("\"Images\""), std::string::npos) << list;
}

TEST_F(ImageActionsTest, CancelledCreateDoesNothing) {
    std::wstring file = Temp.Path() + L"new.img";
    Run(aiCreateImage, {[&] {
            CreateImageDialog().FileNameEdit().SetText(file);
            CreateImageDialog().ClickButton(IDCANCEL);
        }});
    EXPECT_TRUE(Prompt().Calls().empty());
    // INVALID_FILE_ATTRIBUTES means no file exists at that path.
    EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ImageActionsTest, FailedCreateShowsTheEngineMessageAndLeavesNoFile) {
    std::wstring file = Temp.Path() + L"new.img";
    // Makes the engine's create call fail with code 112. The error message must carry that code at
    // the start of its second line.
    ASSERT_EQ(OstraCtl(L"fail OstraCreateImage 112"), 0);
    Run(aiCreateImage, {[&] {
            CreateImageDialog().FileNameEdit().SetText(file);
            CreateImageDialog().ClickButton(IDOK);
        }});
    ASSERT_EQ(Prompt().Calls().size(), 1u);
    EXPECT_EQ(Prompt().Calls()[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    std::vector<std::wstring> lines = Lines(Prompt().Calls()[0].Text);
    ASSERT_EQ(lines.size(), 2u) << Narrow(Prompt().Calls()[0].Text);
    EXPECT_EQ(lines[0], L"Creation of image file failed");
    // Only the leading code and a blank are checked; the rest of the line is not fixed by this
    // test.
    EXPECT_EQ(lines[1].substr(0, 4), L"112 ");
    EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ImageActionsTest, TypedExistingNameIsReplacedOnlyAfterYes) {
    std::wstring file = Temp.Path() + L"old.img";
    WriteTextFile(file, "keep me");
    // The first replace question is answered No and the second Yes. With the success message, this
    // makes three prompts in all.
    Prompt().QueueAnswer(IDNO);
    Prompt().QueueAnswer(IDYES);
    bool openAfterNo = false;
    Run(aiCreateImage, {[&] {
                            CreateImageDialog().FileNameEdit().SetText(file);
                            CreateImageDialog().ClickButton(IDOK);
                        },
                        [&] {
                            // After No, the dialog must still be up and the 7-byte "keep me" file
                            // untouched.
                            openAfterNo = CreateImageDialog().Visible();
                            EXPECT_EQ(FileSizeByName(file), 7u);
                            CreateImageDialog().ClickButton(IDOK);
                        }});
    EXPECT_TRUE(openAfterNo);
    ASSERT_EQ(Prompt().Calls().size(), 3u);
    EXPECT_EQ(Prompt().Calls()[2].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    // No size was typed, so the replacing image holds 1048576 bytes plus the 512 extra: 1049088.
    EXPECT_EQ(FileSizeByName(file), 512u + 1048576);
}

TEST_F(ImageActionsTest, MountImageMountsARemovableDriveOutsideTheDiskList) {
    std::wstring file = Temp.Path() + L"disk.img";
    MakeImage(file);
    Run(aiMountImage, {[&] {
            TMountImageForm& d = MountImageDialog();
            d.FileNameEdit().SetText(file);
            TComboBox letters = d.DriveLetterComboBox();
            // R: is picked by its text. If R: is already in use it is not offered, the default
            // letter stays selected, and the list check below fails.
            for (int i = 0; i < letters.Count(); ++i)
                if (letters.ItemText(i) == L"R:")
                    letters.SetItemIndex(i);
            d.HardDiskEmulationCheckBox().SetChecked(true);
            d.ClickButton(IDOK);
        }});
    EXPECT_TRUE(Prompt().Calls().empty());
    std::string list = EngineList();
    // 4194304 is the size MakeImage gave. The image must also be mounted on R and marked
    // removable.
    EXPECT_NE(list.find(" R 4194304 1 image removable "), std::string::npos) << list;
    EXPECT_EQ(TListView(Form->ListViewHandle()).Count(), 0) << "image mounts are not configured disks";

    // The unmount dialog lists it and takes it away.
    Run(aiUnmountImage, {[&] {
            // An ASSERT inside this lambda returns from the step only, not from the whole test.
            auto* d = OpenDialog<TUnmountImageForm>(L"TUnmountImageForm");
            ASSERT_NE(d, nullptr);
            ASSERT_EQ(d->ListView().Count(), 1);
            // Column 2 of the unmount list must show the image file's path.
            EXPECT_EQ(d->ListView().ItemText(0, 2), file);
            d->ListView().SetSelected(0);
            d->ClickButton(IDOK);
        }});
    EXPECT_TRUE(Prompt().Calls().empty());
    EXPECT_EQ(EngineList(), "");
}

TEST_F(ImageActionsTest, FailedMountShowsTheEngineMessageAndLeavesNoVolume) {
    std::wstring file = Temp.Path() + L"disk.img";
    MakeImage(file);
    // Makes the engine's link call fail with code 5, after the volume itself has been made.
    ASSERT_EQ(OstraCtl(L"fail OstraCreateLink 5"), 0);
    Run(aiMountImage, {[&] {
            MountImageDialog().FileNameEdit().SetText(file);
            MountImageDialog().ClickButton(IDOK);
        }});
    ASSERT_EQ(Prompt().Calls().size(), 1u);
    EXPECT_EQ(Prompt().Calls()[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    std::vector<std::wstring> lines = Lines(Prompt().Calls()[0].Text);
    // The message may run to more than two lines; the code is looked for at the start of the last
    // one.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back().substr(0, 2), L"5 ") << Narrow(Prompt().Calls()[0].Text);
    EXPECT_EQ(EngineList(), "") << "the volume without a letter is taken away again";
}

TEST_F(ImageActionsTest, MountDialogRefusesAMissingFileAndStaysOpen) {
    bool openAfterOk = false;
    Run(aiMountImage, {[&] {
                           MountImageDialog().FileNameEdit().SetText(Temp.Path() + L"missing.img");
                           MountImageDialog().ClickButton(IDOK);
                       },
                       [&] {
                           openAfterOk = MountImageDialog().Visible();
                           MountImageDialog().ClickButton(IDCANCEL);
                       }});
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(PromptTexts(), std::vector<std::wstring>{L"Specified image file does not exist"});
    EXPECT_EQ(EngineList(), "");
}

} // namespace
