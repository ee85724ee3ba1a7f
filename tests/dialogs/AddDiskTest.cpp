// The disk properties dialog, driven through its controls with the scripted
// engine's free memory and the recording prompt.
#include "dialogs/DialogTestSupport.h"

#include "dialogs/AddDisk.h"
#include "dialogs/AddDiskMoreSettings.h"
#include "ui/UiTestSupport.h"

#include <cmath>
#include <memory>

namespace {

using Form = TAddDiskForm;

// Make throws away any previous dialog, builds a new one for the given file system, boot flag and
// memory of its own, and shows it.
struct AddDiskTest : ScriptedDialogTest {
    std::unique_ptr<TAddDiskForm> Dialog;

    TAddDiskForm& Make(TFileSystemType FileSystem, bool BootDisk = false, uint64_t UsedFreeMemory = 0) {
        Dialog = std::make_unique<TAddDiskForm>(nullptr, BootDisk, UsedFreeMemory);
        Dialog->SetFileSystem(FileSystem);
        ShowForTest(*Dialog);
        return *Dialog;
    }
    // Presses OK; true when the dialog would close with OK.
    bool PressOK() {
        Dialog->ClickButton(IDOK);
        // A refused check leaves the modal result unset, so the dialog stays open.
        return Dialog->ModalResult() == mrOk;
    }
    // The size is typed in megabytes, while Size() returns bytes.
    void TypeSize(int MB) { Dialog->Item(Form::SizeEditId).SetText(std::to_wstring(MB)); }
    std::wstring Text(int Id) const { return Dialog->Item(Id).Text(); }
    bool Enabled(int Id) const { return Dialog->Item(Id).Enabled(); }
};

struct TRangeCase {
    TFileSystemType FileSystem;
    int SizeMB;
    const wchar_t* Message; // nullptr: passes
};

TEST_F(AddDiskTest, SizeMustLieInTheFileSystemsRangeBoundsIncluded) {
    // 4096 × 1024 = 4,194,304 MB free, and 95% of that is about 3,984,589 MB. That is above NTFS's
    // 2,097,151, so only the range check can refuse a case.
    Engine.FreeMemory = 4096ull * 1024 * MegaByte; // room for the largest NTFS disk
    // Each file system is tried at its bounds and one step outside them: FAT 1 to 2047, FAT32 16
    // to 32767, NTFS 5 to 2097151. RAW is tried at 1 only.
    const TRangeCase cases[] = {
        {fsRAW, 1, nullptr},
        {fsFAT, 1, nullptr},
        {fsFAT, 2047, nullptr},
        {fsFAT, 2048, L"FAT requires the disk to be 1 to 2047 MB in size"},
        {fsFAT32, 15, L"FAT32 requires the disk to be 16 to 32767 MB in size"},
        {fsFAT32, 16, nullptr},
        {fsFAT32, 32767, nullptr},
        {fsFAT32, 32768, L"FAT32 requires the disk to be 16 to 32767 MB in size"},
        {fsNTFS, 4, L"NTFS requires the disk to be 5 to 2097151 MB in size"},
        {fsNTFS, 5, nullptr},
        {fsNTFS, 2097151, nullptr},
        {fsNTFS, 2097152, L"NTFS requires the disk to be 5 to 2097151 MB in size"},
    };
    for (const TRangeCase& c : cases) {
        SCOPED_TRACE(std::to_wstring(c.FileSystem) + L" " + std::to_wstring(c.SizeMB));
        // The prompt keeps its record across dialogs, so it is cleared for each case.
        TestPrompt().Clear();
        Make(c.FileSystem);
        TypeSize(c.SizeMB);
        bool ok = PressOK();
        EXPECT_EQ(ok, c.Message == nullptr);
        if (c.Message) {
            ASSERT_EQ(TestPrompt().Calls().size(), 1u);
            EXPECT_EQ(TestPrompt().Calls()[0].Text, c.Message);
            // No caption of its own, the information icon, one OK button.
            EXPECT_EQ(TestPrompt().Calls()[0].Caption, L"");
            EXPECT_EQ(TestPrompt().Calls()[0].Flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
            // The dialog stays open with the entries as they were.
            EXPECT_EQ(Text(Form::SizeEditId), std::to_wstring(c.SizeMB));
            EXPECT_EQ(Dialog->FileSystem(), c.FileSystem);
        } else {
            EXPECT_TRUE(Shown().empty());
            // An accepted size comes back as the typed megabytes times MegaByte.
            EXPECT_EQ(Dialog->Size(), static_cast<uint64_t>(c.SizeMB) * MegaByte);
        }
    }
}

struct TLimitCase {
    uint64_t EngineFreeMB;
    uint64_t UsedFreeMB;
    int SizeMB;
    bool Passes;
};

TEST_F(AddDiskTest, SizeMayNotExceedNinetyFivePercentOfTheAvailableMemoryRoundedHalfToEven) {
    // The limit is 95% of the engine's free memory plus the disk's own memory, rounded half to
    // even. In the last pair, 1000 + 2048 = 3048 MB, and 95% of that is 2895.6, which rounds to
    // 2896. So 2896 passes and 2897 is refused.
    const TLimitCase cases[] = {
        {8000, 0, 7600, true},    {8000, 0, 7601, false},    // 7600 exactly
        {30, 0, 28, true},        {30, 0, 29, false},        // 28.5 rounds to 28
        {10, 0, 10, true},        {10, 0, 11, false},        // 9.5 rounds to 10
        {1000, 2048, 2896, true}, {1000, 2048, 2897, false}, // a mounted disk's own memory counts
    };
    for (const TLimitCase& c : cases) {
        SCOPED_TRACE(std::to_wstring(c.EngineFreeMB) + L"+" + std::to_wstring(c.UsedFreeMB) + L" " +
                     std::to_wstring(c.SizeMB));
        TestPrompt().Clear();
        Engine.FreeMemory = c.EngineFreeMB * MegaByte;
        // The third constructor argument is the memory the edited disk already holds, which counts
        // as free.
        Make(fsRAW, false, c.UsedFreeMB * MegaByte);
        TypeSize(c.SizeMB);
        EXPECT_EQ(PressOK(), c.Passes);
        if (!c.Passes) {
            EXPECT_EQ(Shown(), std::vector<std::wstring>{
                                   L"You cannot create a RAM disk exceeding 95% of the available RAM"});
        }
    }
}

TEST_F(AddDiskTest, FreeMemoryLabelCountsTheDisksOwnMemory) {
    // 1000 MB plus 5 bytes shows as 1000. Adding the disk's 2048 MB gives 3048.
    Engine.FreeMemory = 1000 * MegaByte + 5; // a remainder below a megabyte is dropped
    Make(fsRAW, false, 2048 * MegaByte);
    EXPECT_EQ(Text(Form::SizeInfoLabelId), L"3048 MB free");
}

TEST_F(AddDiskTest, WithoutTheEnginesFigureOnlyTheDisksOwnMemoryCounts) {
    // When the engine reports no figure, only the disk's own 100 MB counts. 95% of that is 95, so
    // 95 passes and 96 is refused.
    Engine.Fail(L"OstraGetMemoryInformation", ERROR_GEN_FAILURE);
    Make(fsRAW, false, 100 * MegaByte);
    EXPECT_EQ(Text(Form::SizeInfoLabelId), L"100 MB free");
    TypeSize(95);
    EXPECT_TRUE(PressOK());
    TypeSize(96);
    EXPECT_FALSE(PressOK());
}

TEST_F(AddDiskTest, TheFreeMemoryIsAskedAgainWhenOKIsPressed) {
    Engine.FreeMemory = 8000 * MegaByte;
    Make(fsRAW);
    TypeSize(1000);
    // Free memory drops to 100 MB after the dialog is built. Its limit of 95 MB refuses 1000,
    // while the label keeps the 8000 read at creation.
    Engine.FreeMemory = 100 * MegaByte;
    EXPECT_FALSE(PressOK());
    EXPECT_EQ(Text(Form::SizeInfoLabelId), L"8000 MB free");
}

TEST_F(AddDiskTest, AnImageGivesTheSizeAndSkipsTheRangeCheck) {
    // The file is 3 MB plus 100 bytes. The part below a megabyte is dropped, giving a size of 3
    // MB.
    std::wstring image = MakeFile(Temp.Path() + L"disk.img", 3 * MegaByte + 100);
    Make(fsFAT32); // 3 MB is below FAT32's smallest size
    Dialog->SetCreateFolders({L"Temp"});
    Dialog->SetEraseEnabled(true);
    Dialog->SetSaveToImage(true);
    Dialog->SetImageFile(image);
    EXPECT_TRUE(Dialog->Item(Form::ImageSizeLabelId).Visible());
    EXPECT_EQ(Text(Form::ImageSizeLabelId), L"Size 3 MB");
    // With an image, OK forces RAW and clears the folders and the erase option, but keeps the
    // save-to-image option.
    EXPECT_TRUE(PressOK());
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Dialog->Size(), 3 * MegaByte);
    EXPECT_EQ(Dialog->FileSystem(), fsRAW);
    EXPECT_TRUE(Dialog->CreateFolders().empty());
    EXPECT_FALSE(Dialog->EraseEnabled());
    EXPECT_TRUE(Dialog->SaveToImage());
}

TEST_F(AddDiskTest, OKWithoutAnImageClearsSaveToImage) {
    Make(fsNTFS);
    TypeSize(64);
    Dialog->SetSaveToImage(true);
    Dialog->SetEraseEnabled(true);
    Dialog->SetCreateFolders({L"Temp", L"Cache"});
    EXPECT_TRUE(PressOK());
    // Without an image only the save-to-image option is cleared. The erase option, the folders and
    // the file system are kept.
    EXPECT_FALSE(Dialog->SaveToImage());
    EXPECT_TRUE(Dialog->EraseEnabled());
    EXPECT_EQ(Dialog->CreateFolders(), (std::vector<std::wstring>{L"Temp", L"Cache"}));
    EXPECT_EQ(Dialog->FileSystem(), fsNTFS);
}

TEST_F(AddDiskTest, AnImageBelowOneMegabyteIsRefusedWithTheWholeRange) {
    Make(fsRAW);
    // One byte short of a megabyte counts as zero megabytes, which falls below the bottom of the
    // range.
    Dialog->SetImageFile(MakeFile(Temp.Path() + L"small.img", MegaByte - 1));
    EXPECT_FALSE(PressOK());
    EXPECT_EQ(Shown(), std::vector<std::wstring>{L"RAM disk size must be between 1 and 2147483647 MB"});
}

TEST_F(AddDiskTest, AMissingImageIsReportedBeforeTheBootDisksFolders) {
    // This is a boot disk with a nested folder and a missing image. Only the image message is
    // shown, so the image is checked before the folders.
    Make(fsNTFS, true);
    Dialog->SetCreateFolders({L"a\\b"});
    Dialog->SetImageFile(Temp.Path() + L"missing.img");
    // The size label is hidden when the file cannot be found.
    EXPECT_FALSE(Dialog->Item(Form::ImageSizeLabelId).Visible());
    EXPECT_FALSE(PressOK());
    EXPECT_EQ(Shown(), std::vector<std::wstring>{L"Specified image file does not exist"});
    EXPECT_EQ(Dialog->ImageFile(), Temp.Path() + L"missing.img");
}

struct TFolderCase {
    bool BootDisk;
    const wchar_t* Line;
    bool Passes;
};

TEST_F(AddDiskTest, BootDisksRefuseNestedFolders) {
    const TFolderCase cases[] = {
        {true, L"a\\b", false}, {true, L"a/b", false}, {true, L"Temp", true},
        {false, L"a\\b", true}, {false, L"a/b", true},
    };
    for (const TFolderCase& c : cases) {
        SCOPED_TRACE(std::wstring(c.BootDisk ? L"boot " : L"logon ") + c.Line);
        TestPrompt().Clear();
        Make(fsNTFS, c.BootDisk);
        TypeSize(64);
        // A plain first line comes before the tested line, so a later line is checked as well.
        // Both backslash and slash count as nesting, but only on a boot disk.
        Dialog->SetCreateFolders({L"Plain", c.Line});
        EXPECT_EQ(PressOK(), c.Passes);
        if (!c.Passes) {
            EXPECT_EQ(Shown(), std::vector<std::wstring>{L"Nested folders are not allowed on a boot disk"});
        }
    }
}

TEST_F(AddDiskTest, ABootDiskHidesTheWipeOption) {
    Make(fsNTFS, true);
    EXPECT_FALSE(Dialog->Item(Form::SecurelyEraseCheckBoxId).Visible());
    Make(fsNTFS, false);
    EXPECT_TRUE(Dialog->Item(Form::SecurelyEraseCheckBoxId).Visible());
}

struct TEnableCase {
    TFileSystemType FileSystem;
    bool Image;
    bool Size, Folders, SaveToImage, Erase, FileSystemList;
};

// With an image, the size, folders, erase option and file system list are disabled and saving to
// the image is enabled. Without one, the folders are enabled only for a file system other than
// RAW.
TEST_F(AddDiskTest, ControlsFollowTheImageAndTheFileSystem) {
    std::wstring image = MakeFile(Temp.Path() + L"disk.img", MegaByte);
    const TEnableCase cases[] = {
        {fsRAW, false, true, false, false, true, true},
        {fsFAT, false, true, true, false, true, true},
        {fsNTFS, false, true, true, false, true, true},
        {fsNTFS, true, false, false, true, false, false},
    };
    for (const TEnableCase& c : cases) {
        SCOPED_TRACE(std::to_wstring(c.FileSystem) + (c.Image ? L" image" : L""));
        Make(c.FileSystem);
        if (c.Image)
            Dialog->SetImageFile(image);
        EXPECT_EQ(Enabled(Form::SizeEditId), c.Size);
        EXPECT_EQ(Enabled(Form::SizeUpDownId), c.Size);
        EXPECT_EQ(Enabled(Form::FolderMemoId), c.Folders);
        EXPECT_EQ(Enabled(Form::FolderLabelId), c.Folders);
        EXPECT_EQ(Enabled(Form::SaveToImageCheckBoxId), c.SaveToImage);
        EXPECT_EQ(Enabled(Form::SecurelyEraseCheckBoxId), c.Erase);
        EXPECT_EQ(Enabled(Form::FileSystemComboBoxId), c.FileSystemList);
    }
    // Choosing a file system in the list updates at once.
    Make(fsRAW);
    TComboBox list = Dialog->Item<TComboBox>(Form::FileSystemComboBoxId);
    list.SetItemIndex(fsFAT32);
    // As with the create dialog, CBN_SELCHANGE must be sent by hand after setting the selection by
    // code.
    Dialog->Window().Send(WM_COMMAND, MAKEWPARAM(Form::FileSystemComboBoxId, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(list.Handle()));
    EXPECT_TRUE(Enabled(Form::FolderMemoId));
}

TEST_F(AddDiskTest, AReadOnlyImageStillShowsItsSize) {
    std::wstring image = MakeFile(Temp.Path() + L"readonly.img", 5 * MegaByte);
    // A read-only image still has its size read and shown. The attribute is cleared before the
    // field is emptied.
    SetFileAttributesW(image.c_str(), FILE_ATTRIBUTE_READONLY);
    Make(fsRAW);
    Dialog->SetImageFile(image);
    EXPECT_TRUE(Dialog->Item(Form::ImageSizeLabelId).Visible());
    EXPECT_EQ(Text(Form::ImageSizeLabelId), L"Size 5 MB");
    SetFileAttributesW(image.c_str(), FILE_ATTRIBUTE_NORMAL);
    Dialog->SetImageFile(L"");
    EXPECT_FALSE(Dialog->Item(Form::ImageSizeLabelId).Visible());
}

TEST_F(AddDiskTest, OnlyFreeLettersAreOfferedAndALetterInUseIsAppended) {
    Make(fsRAW);
    TComboBox letters = Dialog->Item<TComboBox>(Form::DriveLetterComboBoxId);
    // GetLogicalDrives sets bit 0 for A:, bit 1 for B: and so on. No offered letter may have its
    // bit set.
    DWORD used = GetLogicalDrives();
    ASSERT_TRUE(used & (1u << (L'C' - L'A'))); // Wine's system drive
    int count = letters.Count();
    for (int i = 0; i < count; ++i)
        EXPECT_FALSE(used & (1u << (letters.ItemText(i)[0] - L'A'))) << letters.ItemText(i);
    // The first free letter starts out selected.
    EXPECT_EQ(letters.ItemIndex(), 0);
    wchar_t freeLetter = letters.ItemText(count - 1)[0];
    // A letter already in the list is selected without adding an item. The used letter C: is
    // appended at the end as "C:" and then selected.
    Dialog->SetLetter(freeLetter);
    EXPECT_EQ(letters.Count(), count);
    EXPECT_EQ(Dialog->Letter(), freeLetter);
    Dialog->SetLetter(L'C');
    EXPECT_EQ(letters.Count(), count + 1);
    EXPECT_EQ(letters.ItemText(count), L"C:");
    EXPECT_EQ(Dialog->Letter(), L'C');
}

TEST_F(AddDiskTest, PropertiesComeBackAsTheyWereSet) {
    Make(fsFAT);
    // The 17 bytes beyond 123 MB are dropped. The empty folder line survives the round trip.
    Dialog->SetSize(123 * MegaByte + 17);
    Dialog->SetRemovable(true);
    Dialog->SetHDDEmulation(true);
    Dialog->SetCreateFolders({L"One", L"", L"Three"});
    Dialog->SetFileSystem(fsFAT32);
    EXPECT_EQ(Dialog->Size(), 123 * MegaByte);
    EXPECT_TRUE(Dialog->Removable());
    EXPECT_TRUE(Dialog->HDDEmulation());
    EXPECT_EQ(Dialog->CreateFolders(), (std::vector<std::wstring>{L"One", L"", L"Three"}));
    EXPECT_EQ(Dialog->FileSystem(), fsFAT32);
}

// The advanced dialog opened from the Advanced button, answered from inside its modal loop.
struct TAdvancedRun {
    bool EnableLabel = false, EnableCompression = false, EnableAutoFlush = false;
    std::wstring Label;
    bool Compression = false;
    uint32_t NumaNode = 0;
};

TAddDiskMoreSettingsForm* OpenAdvancedForm(HWND Owner) {
    // The owner check ties the found window to the disk dialog that opened it.
    HWND wnd = FindWindowW(L"TAddDiskMoreSettingsForm", nullptr);
    if (!wnd || GetWindow(wnd, GW_OWNER) != Owner)
        return nullptr;
    return static_cast<TAddDiskMoreSettingsForm*>(TForm::FromHandle(wnd));
}

TEST_F(AddDiskTest, AdvancedHandsItsValuesOverAndTakesThemBackOnlyOnOK) {
    // The query reports highest node 1, so the advanced list holds nodes 0 and 1, and both the old
    // and the new node can be selected.
    THighestNumaNodeQuery saved = SetHighestNumaNodeQuery([](uint32_t& Highest) {
        Highest = 1;
        return true;
    });
    Make(fsFAT);
    Dialog->SetVolumeLabel(L"Old");
    Dialog->SetAutoFlushTime(60);
    Dialog->SetNumaNode(1);
    TAdvancedRun seen;
    // Cancel runs first, so the OK round starts from the values the Cancel round left in place.
    for (int answer : {mrCancel, mrOk}) {
        // The first step clicks Advanced, which opens the modal advanced dialog. The second step
        // runs inside that dialog's loop and answers it. The third step ends the disk dialog.
        TIdleScript script(
            *Dialog,
            {[&] { Dialog->ClickButton(Form::AdvancedButtonId); },
             [&] {
                 TAddDiskMoreSettingsForm* more = OpenAdvancedForm(Dialog->Handle());
                 ASSERT_NE(more, nullptr);
                 seen.EnableLabel = more->Item(TAddDiskMoreSettingsForm::VolumeLabelEditId).Enabled();
                 seen.EnableCompression =
                     more->Item(TAddDiskMoreSettingsForm::EnableCompressionCheckBoxId).Enabled();
                 seen.EnableAutoFlush = more->Item(TAddDiskMoreSettingsForm::AutoFlushCheckBoxId).Enabled();
                 seen.Label = more->PopupVolumeLabel();
                 seen.NumaNode = more->PopupNumaNode();
                 more->SetPopupVolumeLabel(L"New");
                 more->SetPopupCompression(true);
                 more->SetPopupAutoFlushTime(15);
                 more->SetPopupNumaNode(0);
                 more->SetPopupSpecNuma(true);
                 more->ClickButton(answer);
             },
             [&] { Dialog->SetModalResult(mrCancel); }});
        Dialog->ShowModal();
        // FAT: a label, no compression; no image: no periodic save.
        EXPECT_TRUE(seen.EnableLabel);
        EXPECT_FALSE(seen.EnableCompression);
        EXPECT_FALSE(seen.EnableAutoFlush);
        if (answer == mrCancel) {
            // The advanced dialog opened with the disk dialog's label and node.
            EXPECT_EQ(seen.Label, L"Old");
            EXPECT_EQ(seen.NumaNode, 1u);
            EXPECT_EQ(Dialog->VolumeLabel(), L"Old");
            EXPECT_FALSE(Dialog->VolumeCompression());
            EXPECT_EQ(Dialog->AutoFlushTime(), 60u);
            EXPECT_EQ(Dialog->NumaNode(), 1u);
            EXPECT_FALSE(Dialog->SpecNuma());
        } else {
            EXPECT_EQ(Dialog->VolumeLabel(), L"New");
            // A disabled control passes its value through as it was written.
            EXPECT_TRUE(Dialog->VolumeCompression());
            EXPECT_EQ(Dialog->AutoFlushTime(), 15u);
            EXPECT_EQ(Dialog->NumaNode(), 0u);
            EXPECT_TRUE(Dialog->SpecNuma());
        }
    }
    SetHighestNumaNodeQuery(saved);
}

TEST_F(AddDiskTest, AdvancedOffersThePeriodicSaveOnlyWithAnImageSavedTo) {
    // With an image that is saved to, the periodic save is enabled. NTFS enables compression.
    std::wstring image = MakeFile(Temp.Path() + L"disk.img", MegaByte);
    Make(fsNTFS);
    Dialog->SetImageFile(image);
    Dialog->SetSaveToImage(true);
    bool autoFlush = false, compression = false;
    TIdleScript script(*Dialog,
                       {[&] { Dialog->ClickButton(Form::AdvancedButtonId); },
                        [&] {
                            TAddDiskMoreSettingsForm* more = OpenAdvancedForm(Dialog->Handle());
                            ASSERT_NE(more, nullptr);
                            autoFlush = more->Item(TAddDiskMoreSettingsForm::AutoFlushCheckBoxId).Enabled();
                            compression =
                                more->Item(TAddDiskMoreSettingsForm::EnableCompressionCheckBoxId).Enabled();
                            more->ClickButton(IDCANCEL);
                        },
                        [&] { Dialog->SetModalResult(mrCancel); }});
    Dialog->ShowModal();
    EXPECT_TRUE(autoFlush);
    EXPECT_TRUE(compression);
}

TEST_F(AddDiskTest, EnterPressesOKAndAFailedCheckKeepsTheDialogOpen) {
    Make(fsFAT);
    // 4000 MB is outside FAT's 1 to 2047 range, so the first Enter is refused with one message and
    // the dialog stays up. The second Enter, with 2000 MB, closes it with mrOk.
    TypeSize(4000);
    TIdleScript script(*Dialog,
                       {[&] { Dialog->Item(Form::SizeEditId).SetFocus(); }, [&] { PressKey(VK_RETURN); },
                        [&] {
                            EXPECT_EQ(Shown().size(), 1u);
                            EXPECT_TRUE(Dialog->Visible());
                            TypeSize(2000);
                            PressKey(VK_RETURN);
                        }});
    EXPECT_EQ(Dialog->ShowModal(), mrOk);
    EXPECT_EQ(Dialog->Size(), 2000 * MegaByte);
}

TEST_F(AddDiskTest, TabVisitsTheControlsInOrder) {
    Make(fsFAT);
    // The walk starts from the size edit and compares each following entry with the next tab stop.
    const int order[] = {Form::SizeEditId,
                         Form::ImageFileEditId,
                         Form::CreateImageButtonId,
                         Form::BrowseImageButtonId,
                         Form::HardDiskEmulationCheckBoxId,
                         Form::DriveLetterComboBoxId,
                         Form::SaveToImageCheckBoxId,
                         Form::MountAsRemovableCheckBoxId,
                         Form::SecurelyEraseCheckBoxId,
                         Form::FileSystemComboBoxId,
                         Form::FolderMemoId,
                         IDOK,
                         IDCANCEL,
                         Form::AdvancedButtonId};
    // Without an image the save option is disabled and Tab passes it by.
    HWND at = Dialog->Item(Form::SizeEditId).Handle();
    for (size_t i = 1; i < std::size(order); ++i) {
        // Without an image the save option is disabled and is not a tab stop, so it is skipped.
        if (order[i] == Form::SaveToImageCheckBoxId)
            continue;
        // FALSE asks for the next tab stop rather than the previous one.
        at = GetNextDlgTabItem(Dialog->Handle(), at, FALSE);
        EXPECT_EQ(GetDlgCtrlID(at), order[i]) << i;
    }
}

TEST_F(AddDiskTest, OtherLanguagesWidenTheDialogByAQuarter) {
    Make(fsRAW);
    RECT english = Dialog->Window().WindowRect();
    Lang().SetCurrLang(L"German");
    Make(fsRAW);
    RECT german = Dialog->Window().WindowRect();
    EXPECT_EQ(german.right - german.left,
              static_cast<int>(std::nearbyint((english.right - english.left) * 1.25)));
    EXPECT_EQ(Dialog->Window().Text(), L"Laufwerk hinzufügen/bearbeiten");
    // In German the emulation and erase check boxes share the same left and right edges.
    RECT hdd = Dialog->Item(Form::HardDiskEmulationCheckBoxId).RectInParent();
    RECT wipe = Dialog->Item(Form::SecurelyEraseCheckBoxId).RectInParent();
    EXPECT_EQ(hdd.left, wipe.left);
    EXPECT_EQ(hdd.right, wipe.right);
    // The buttons keep to the right edge.
    RECT ok = Dialog->Item(IDCANCEL).RectInParent();
    // The Cancel button's right edge is checked against the client area's right edge after the
    // widening.
    RECT client = Dialog->Window().ClientRect();
    EXPECT_EQ(client.right - ok.right, 10 + 5);
}

} // namespace

namespace {

// The fixture is still visible from this second anonymous namespace because it is in the same
// file.
TEST_F(AddDiskTest, TheImageFieldHasItsCreateAndBrowseButtonsAtItsEnds) {
    Make(fsRAW);
    TButtonedEdit edit = Dialog->ImageFileEdit();
    RECT field = edit.RectInParent();
    RECT left = edit.LeftButton().RectInParent();
    RECT right = edit.RightButton().RectInParent();
    // The create button ends where the field starts, and the browse button starts where the field
    // ends. Both align with the field's top and bottom.
    EXPECT_EQ(left.right, field.left);
    EXPECT_EQ(right.left, field.right);
    EXPECT_EQ(left.top, field.top);
    EXPECT_EQ(right.bottom, field.bottom);
    // Together they take the image field's place in the table.
    EXPECT_EQ(right.right - left.left, Dialog->Scale(334));
    // Each button acts as the form's own.
    EXPECT_EQ(edit.LeftButton().Id(), Form::CreateImageButtonId);
    EXPECT_EQ(edit.RightButton().Id(), Form::BrowseImageButtonId);
    // The button's parent is the dialog itself, so its WM_COMMAND goes straight to the form.
    EXPECT_EQ(edit.LeftButton().Parent(), Dialog->Handle());
}

} // namespace
