// The engine's notices and the end of the session in the real main window,
// against the stand-in engine: its eject requests come through the real
// callback ("ostractl eject"), so the handle crosses the message split as it
// does in use. Boxes are answered by the recording prompt.
#include <gtest/gtest.h>

#include <memory>

#include "app/AtomicFile.h"
#include "app/ConfigFile.h"
#include "app/MainGUI.h"
#include "dialogs/UnmountImage.h"
#include "engine/VirtualVolume.h"
#include "localisation/LangClass.h"
#include "mainwindow/MainCommands.h"
#include "model/Volumes.h"
#include "MainWindowFixture.h"
#include "support/TestSupport.h"
#include "ui/ListView.h"
#include "ui/StatusBar.h"

namespace {

std::string DiskItem(char Letter, bool Mountable, const std::string& Image = {}, bool SaveToImage = false) {
    return std::string("<item><filesystem>1</filesystem><letter>") + Letter +
           "</letter><size>4</size><image><filename>" + Image + "</filename></image><savetoimage>" +
           (SaveToImage ? "true" : "false") + "</savetoimage><mountable>" + (Mountable ? "true" : "false") +
           "</mountable></item>";
}

std::string Config(const std::string& Disks, const std::string& Options = {}) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ramdisk><config>" + Options + "</config><mount>" +
           Disks + "</mount></ramdisk>\n";
}

std::string EngineList() {
    std::string out;
    OstraCtl(L"list", &out);
    return out;
}

bool EngineHasVolumeOn(char Letter) {
    return EngineList().find(std::string(" ") + Letter + " ") != std::string::npos;
}

// The folder holding the contents of the volume on Letter, as a Windows path.
std::wstring VolumeFolder(char Letter) {
    std::string out;
    OstraCtl(L"folder " + std::wstring(1, static_cast<wchar_t>(Letter)), &out);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return Utf8ToWide(out);
}

bool FileExists(const std::wstring& Path) {
    return GetFileAttributesW(Path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A small image file made by the engine.
void MakeImage(const std::wstring& File) {
    TImageCreator creator;
    creator.SetFileName(File);
    creator.SetOverwrite(true);
    creator.SetImageSize(4 * 1048576);
    creator.SetFileSystem(fsFAT);
    creator.CreateImage();
}

class EngineNotificationsTest : public MainWindowFixture {
protected:
    // Asks the engine to eject the volume on Letter and handles its notices.
    void Eject(char Letter) {
        ASSERT_EQ(OstraCtl(L"eject " + std::wstring(1, static_cast<wchar_t>(Letter))), 0);
        // The stand-in posts within about 50 ms; a dismount it starts waits for its own notice.
        PumpMessages(400);
    }

    TTempDir Temp;
};

TEST_F(EngineNotificationsTest, EjectIsIgnoredWhenNotAllowed) {
    Create(Config(DiskItem('R', true), "<alloweject>false</alloweject>"));
    ASSERT_TRUE(Disk(0).Mounted());
    DeleteFileW(FDataFile.c_str());
    Eject('R');
    EXPECT_TRUE(Disk(0).Mounted());
    EXPECT_TRUE(Disk(0).Mountable());
    EXPECT_TRUE(EngineHasVolumeOn('R')) << EngineList();
    EXPECT_FALSE(FileExists(FDataFile)) << "nothing written";
    EXPECT_TRUE(PromptTexts().empty());
}

TEST_F(EngineNotificationsTest, EjectOfAnUnknownHandleChangesNothing) {
    TNvMainGUIForm& form = Create(Config(DiskItem('R', true) + DiskItem('S', true)));
    MakeImage(Temp.Path() + L"t.img");
    TDiskVolume image;
    image.SetImageFile(Temp.Path() + L"t.img");
    image.SetLetter(L'T');
    image.MountDiskVolume();
    ASSERT_TRUE(Disk(0).Mounted());
    DeleteFileW(FDataFile.c_str());
    const std::string before = EngineList();

    // No volume has this handle; nor does handle 0, which unmounted disks report.
    for (uint64_t handle : {0x7FFFFFFF00000001ull, 0ull}) {
        SendMessageW(form.Handle(), WM_EJECT_REQUEST, static_cast<WPARAM>(handle & 0xFFFFFFFFu),
                     static_cast<LPARAM>(handle >> 32));
        PumpMessages(100);
    }
    EXPECT_EQ(EngineList(), before);
    EXPECT_TRUE(Disk(0).Mountable());
    EXPECT_FALSE(FileExists(FDataFile)) << "nothing written";
    EXPECT_TRUE(PromptTexts().empty());
}

TEST_F(EngineNotificationsTest, EjectedLogonDiskIsSavedDismountedAndStaysDownAfterARestart) {
    const std::wstring imageFile = Temp.Path() + L"r.img";
    MakeImage(imageFile);
    TNvMainGUIForm& form =
        Create(Config(DiskItem('S', true) + DiskItem('R', true, Narrow(imageFile), true)), true);
    ASSERT_TRUE(Disk(1).Mounted()) << (PromptTexts().empty() ? "" : Narrow(PromptTexts()[0]));
    // The handle must carry high bits, so that losing them on the way in would
    // make the request match nothing (the engine gives them to every other volume).
    if ((Disk(1).VolumeHandle() >> 32) == 0) {
        ASSERT_TRUE(form.UnmountDisk(Disk(1), false));
        ASSERT_TRUE(form.MountDisk(Disk(1)));
    }
    ASSERT_NE(Disk(1).VolumeHandle() >> 32, 0u);
    WriteTextFile(VolumeFolder('R') + L"\\marker.txt", "kept");

    Eject('R');
    EXPECT_FALSE(Disk(1).Mounted());
    EXPECT_FALSE(Disk(1).Mountable());
    EXPECT_FALSE(EngineHasVolumeOn('R')) << EngineList();
    EXPECT_TRUE(Disk(0).Mounted()) << "only the ejected disk goes";
    EXPECT_TRUE(form.RemovalEventList().empty()) << "the dismount waited for its notice";
    EXPECT_EQ(TListView(form.ListViewHandle()).ItemImage(1), 1) << "shown unmounted";
    EXPECT_TRUE(PromptTexts().empty());

    // The contents went to the image before the dismount.
    TDiskVolume check;
    check.SetImageFile(imageFile);
    check.SetLetter(L'T');
    check.MountDiskVolume();
    EXPECT_TRUE(FileExists(VolumeFolder('T') + L"\\marker.txt"));
    check.Unmount(true, false);

    // The next run of the manager leaves it down.
    Form.reset();
    OstraCtl(L"reset");
    Create(ReadFileText(FDataFile));
    EXPECT_TRUE(Disk(0).Mounted());
    EXPECT_FALSE(Disk(1).Mounted());
    EXPECT_FALSE(EngineHasVolumeOn('R')) << EngineList();
}

TEST_F(EngineNotificationsTest, EjectWhoseDismountIsDeclinedKeepsTheDisk) {
    TNvMainGUIForm& form = Create(Config(DiskItem('R', true)));
    ASSERT_EQ(OstraCtl(L"busy R on"), 0);
    DeleteFileW(FDataFile.c_str());
    TestPrompt().QueueAnswer(IDCANCEL);
    Eject('R');
    ASSERT_EQ(PromptTexts().size(), 1u);
    EXPECT_NE(PromptTexts()[0].find(L"Force dismount?"), std::wstring::npos);
    EXPECT_TRUE(Disk(0).Mounted());
    EXPECT_TRUE(Disk(0).Mountable());
    EXPECT_FALSE(FileExists(FDataFile));
    EXPECT_EQ(TListView(form.ListViewHandle()).ItemImage(0), 0);
}

TEST_F(EngineNotificationsTest, EjectedImageVolumeLeavesTheOpenUnmountDialog) {
    TNvMainGUIForm& form = Create(Config(""), true);
    for (const wchar_t* name : {L"t.img", L"u.img"}) {
        MakeImage(Temp.Path() + name);
        TDiskVolume image;
        image.SetImageFile(Temp.Path() + name);
        image.SetLetter(name[0] == L't' ? L'T' : L'U');
        image.MountDiskVolume();
    }
    TUnmountImageForm dialog;
    dialog.Create(form.Handle());
    ShowWindow(dialog.Handle(), SW_SHOW);
    SetActiveWindow(dialog.Handle());
    ASSERT_EQ(TUnmountImageForm::ActiveForm(), &dialog);
    ASSERT_EQ(dialog.ListView().Count(), 2);

    Eject('T');
    EXPECT_FALSE(EngineHasVolumeOn('T')) << EngineList();
    EXPECT_TRUE(EngineHasVolumeOn('U'));
    ASSERT_EQ(dialog.ListView().Count(), 1);
    EXPECT_EQ(dialog.ListView().ItemText(0, 0), L"U:");
    EXPECT_TRUE(PromptTexts().empty());
    DestroyWindow(dialog.Handle());
}

TEST_F(EngineNotificationsTest, BootVolumeChangeUpdatesTheList) {
    TNvMainGUIForm& form = Create(Config(""));
    auto boot = std::make_unique<TBootVolume>();
    boot->SetLetter(L'T');
    boot->SetSize(8 * 1048576);
    boot->SetFileSystem(fsFAT);
    form.UserVolumeList()->Add(std::move(boot));
    form.UpdateDisplay();
    PumpMessages(200);
    TListView list(form.ListViewHandle());
    ASSERT_EQ(list.Count(), 1);
    ASSERT_EQ(list.ItemImage(0), 1);

    // A system start mounts the registration; the engine tells every manager.
    ASSERT_EQ(OstraCtl(L"restart"), 0);
    EXPECT_TRUE(WaitFor([&] { return Disk(0).Mounted(); }, 3000));
    EXPECT_EQ(list.ItemImage(0), 0);
    EXPECT_EQ(TStatusBar(form.StatusBarHandle()).PanelText(0), L"1 RAM disks mounted");
}

// The end of the session, whether it really ends or a shutdown was cancelled.
struct TEndSessionCase {
    const char* Name;
    WPARAM Ending;
    bool Shown;
};

class EndSessionTest : public EngineNotificationsTest, public testing::WithParamInterface<TEndSessionCase> {};

TEST_P(EndSessionTest, DismountsTheLogonDisksOnlyWhenTheSessionEnds) {
    const TEndSessionCase& c = GetParam();
    TNvMainGUIForm& form = Create(Config(DiskItem('R', true) + DiskItem('S', true)), c.Shown);
    auto boot = std::make_unique<TBootVolume>();
    boot->SetLetter(L'T');
    boot->SetSize(8 * 1048576);
    boot->SetFileSystem(fsFAT);
    TUserVolume* bootDisk = boot.get();
    form.UserVolumeList()->Add(std::move(boot));
    bootDisk->Mount();
    ASSERT_EQ(form.UserVolumeList()->GetTotalMountedCount(), 3);
    HWND window = form.Handle();

    // Sent, as Windows does: the disks must be gone when the handler returns.
    EXPECT_EQ(SendMessageW(window, WM_ENDSESSION, c.Ending, ENDSESSION_LOGOFF), 0);
    EXPECT_EQ(EngineHasVolumeOn('R'), !c.Ending) << EngineList();
    EXPECT_EQ(EngineHasVolumeOn('S'), !c.Ending) << EngineList();
    EXPECT_TRUE(EngineHasVolumeOn('T')) << "boot disks stay with the engine";
    EXPECT_EQ(IsWindow(window) != FALSE, !c.Ending);
    EXPECT_TRUE(PromptTexts().empty());
    if (!c.Ending) {
        EXPECT_FALSE(form.Quitting());
        EXPECT_EQ(IsWindowVisible(window) != FALSE, c.Shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Session, EndSessionTest,
                         testing::Values(TEndSessionCase{"EndsWhileNeverShown", TRUE, false},
                                         TEndSessionCase{"EndsWhileShown", TRUE, true},
                                         TEndSessionCase{"CancelledKeepsAll", FALSE, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(EngineNotificationsTest, FailedDismountAtSessionEndIsShownAndTheManagerStillEnds) {
    TNvMainGUIForm& form = Create(Config(DiskItem('R', true)));
    ASSERT_EQ(OstraCtl(L"fail OstraUnmountEx 5 3"), 0);
    HWND window = form.Handle();
    SendMessageW(window, WM_ENDSESSION, TRUE, 0);
    ASSERT_EQ(PromptTexts().size(), 1u) << "shown once: the close does not try again";
    EXPECT_EQ(PromptTexts()[0].rfind(L"Dismounting volumes at session termination failed: ", 0), 0u)
        << Narrow(PromptTexts()[0]);
    EXPECT_EQ(TestPrompt().Calls()[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_FALSE(IsWindow(window));
    OstraCtl(L"fail OstraUnmountEx 5 0");
}

// The session ends while the manager waits in a message box of a command:
// the disks go, and the process ends there instead of returning into the
// command with its window and disk list gone. A real manager process, since
// that is what must end.
TEST_F(EngineNotificationsTest, SessionEndInsideACommandEndsTheManagerCleanly) {
    WriteTextFile(FDataFile, Config(DiskItem('R', true) + DiskItem('S', true)));
    TChildProcess manager;
    ASSERT_TRUE(StartProcess(L"\"" + BinDir() + L"NorvaxaRamDisk.exe\" /hide", manager));
    HWND wnd = nullptr;
    ASSERT_TRUE(
        WaitFor([&] { return (wnd = FindWindowW(TNvMainGUIForm::ClassName, nullptr)) != nullptr; }, 60000));
    ASSERT_TRUE(WaitFor([] { return EngineHasVolumeOn('R') && EngineHasVolumeOn('S'); }, 30000))
        << EngineList();
    ASSERT_EQ(OstraCtl(L"busy R on"), 0);

    // R cannot go: the command asks whether to force, and waits for the answer.
    PostMessageW(wnd, WM_COMMAND, aiUnmountAll, 0);
    ASSERT_TRUE(WaitFor([&] { return FindMessageBox(manager.Id) != nullptr; }, 30000));

    DWORD_PTR result = 0;
    SendMessageTimeoutW(wnd, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 30000, &result);
    DWORD code = 12345;
    const bool ended = manager.WaitPumping(30000, &code);
    if (!ended)
        manager.Kill();
    ASSERT_TRUE(ended);
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(EngineHasVolumeOn('R')) << EngineList();
    EXPECT_FALSE(EngineHasVolumeOn('S')) << EngineList();
}

} // namespace
