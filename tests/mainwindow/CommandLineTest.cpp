// The command-line commands and the disk export and import, run in the real
// main window against the stand-in engine. Boxes and file dialogs are
// answered by the recording prompt.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>

#include "app/MainGUI.h"
#include "app/StartUp.h"
#include "engine/EngineApi.h"
#include "mainwindow/MainCommands.h"
#include "model/Volumes.h"
#include "MainWindowFixture.h"
#include "support/TestSupport.h"

namespace {

// One mebibyte in bytes. Disk sizes read back from the form are in bytes, so "size=256M" is
// checked as 256 * MB = 268435456, while DiskItem and the data file give sizes in whole megabytes.
const uint64_t MB = 1048576;

// Builds one <item> of the mount list as the data file holds it: filesystem element fixed at 3,
// the letter, the size in megabytes, an image element whose filename defaults to empty, and the
// mountable flag that decides whether start-up brings the disk up.
std::string DiskItem(char Letter, int SizeMB, bool Mountable, const std::string& Image = {}) {
    return std::string("<item><filesystem>3</filesystem><letter>") + Letter + "</letter><size>" +
           std::to_string(SizeMB) + "</size><image><filename>" + Image + "</filename></image><mountable>" +
           (Mountable ? "true" : "false") + "</mountable></item>";
}

// Wraps the disk items in the ramdisk root. Options is raw XML placed inside <config>, e.g.
// "<useraccess>false</useraccess>", and is empty when the test needs no settings.
std::string Config(const std::string& Disks, const std::string& Options = {}) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ramdisk><config>" + Options + "</config><mount>" +
           Disks + "</mount></ramdisk>\n";
}

bool Contains(const std::string& Text, const std::string& Part) {
    return Text.find(Part) != std::string::npos;
}

// Handed to SetAdministratorCheck so the form believes the process lacks administrator rights; it
// answers false on every call.
bool IsRegularUser() {
    return false;
}

// The letters the engine has boot registrations for, in its order.
std::string BootLetters() {
    // Collects the first character of each line the engine prints for "boot", skipping empty
    // lines. For "S\nT\n": 'S' is taken at 0, the next line starts at 2 and gives 'T', and the
    // search from 4 finds no newline, so the result is "ST". A last line with no newline still
    // gives its letter before the loop breaks.
    std::string list, letters;
    OstraCtl(L"boot", &list);
    size_t at = 0;
    while (at < list.size()) {
        if (list[at] != '\n' && list[at] != '\r')
            letters += list[at];
        size_t end = list.find('\n', at);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return letters;
}

// Volume handles the engine was asked to save or unmount, in call order.
std::vector<uint64_t> GSaved;
std::vector<uint64_t> GUnmounted;
// When true, the replaced save call reports failure without recording the handle.
bool GSaveFails = false;

// Starts from the real engine table and replaces two calls. Save records the handle and succeeds,
// or fails on request. Unmount records the handle and then forwards to the real engine, so disks
// really go down and the order of calls can be checked.
TEngineApi RecordingEngine() {
    TEngineApi api = RealEngineApi();
    // Saving needs an image the test does not make: the call is answered here.
    api.OstraSaveImage = [](uint64_t Handle, uint32_t) -> OSTRA_BOOL {
        if (GSaveFails)
            return 0;
        GSaved.push_back(Handle);
        return 1;
    };
    api.OstraUnmountEx = [](uint64_t Handle, OSTRA_BOOL Force, OSTRA_BOOL Wipe) {
        GUnmounted.push_back(Handle);
        return RealEngineApi().OstraUnmountEx(Handle, Force, Wipe);
    };
    return api;
}

// The refusal a regular user gets; the box shows it after the "Command line error: " prefix.
const std::wstring RegularUserText =
    L"You are running this application as a regular user and you cannot change any settings. In order to "
    L"control the application you should launch it as administrator.";

class CommandLineTest : public MainWindowFixture {
protected:
    // Runs the fixture set-up first, then empties the recorders, so calls left over from an
    // earlier test never show up in GSaved or GUnmounted.
    void SetUp() override {
        MainWindowFixture::SetUp();
        GSaved.clear();
        GUnmounted.clear();
        GSaveFails = false;
    }

    // Creates the form from Configuration. StartLine is the process command line, and start-up
    // runs it after the configured disks come up.
    TNvMainGUIForm& Create(const std::string& Configuration, const std::wstring& StartLine = L"prog.exe") {
        return MainWindowFixture::Create(Configuration, false, StartLine);
    }

    // Hands a command line over as a second start does; the manager's answer.
    LRESULT HandOver(const std::wstring& Arguments) {
        // The program path is quoted because it contains blanks, so the whole path stays one word.
        // SendMessageW returns only after the form has run the line, so its result is the
        // manager's hrSucceeded or hrFailed and every box has already been recorded.
        const std::wstring line = L"\"C:\\Program Files\\Norvaxa RAM Disk\\NorvaxaRamDisk.exe\" " + Arguments;
        COPYDATASTRUCT record;
        BuildHandOff(line, true, record);
        return SendMessageW(Form->Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
    }

    int DiskCount() const { return Form->UserVolumeList()->Count(); }
    // Letters of the configured disks in list order, e.g. "RS" for R then S.
    std::string Letters() const {
        std::string letters;
        for (const auto& disk : *Form->UserVolumeList())
            letters += static_cast<char>(disk->Letter());
        return letters;
    }
};

TEST_F(CommandLineTest, WorkedCommandLineRunsAtTheEndOfStartUp) {
    // Sets the engine's memory to 16 GiB (17179869184 = 16 * 1073741824) before the start line
    // adds a 1G disk.
    ASSERT_EQ(OstraCtl(L"memory 17179869184"), 0);
    // P comes up at start and has open files: only the force word gets it
    // down without a question.
    TEngineApi api = RealEngineApi();
    // Unmounting succeeds only with the force flag set. P therefore comes down only if /force,
    // which comes first in the start line, reaches /unmount:all.
    api.OstraUnmountEx = [](uint64_t Handle, OSTRA_BOOL Force, OSTRA_BOOL Wipe) -> OSTRA_BOOL {
        return Force ? RealEngineApi().OstraUnmountEx(Handle, Force, Wipe) : 0;
    };
    TScopedEngineApi engine(api);
    // Order matters: /force arms the unmount, /unmount:all takes down P, /add makes and mounts R,
    // and /save:S then fails because no disk S exists.
    TNvMainGUIForm& form = Create(Config(DiskItem('P', 16, true)),
                                  L"\"C:\\x\\NorvaxaRamDisk.exe\" /force /unmount:all "
                                  L"/add:type=logon,letter=R,size=1G,fs=ntfs,label=TEMP /save:S");
    // The start command line ran inside Create; P came up before it.
    EXPECT_TRUE(form.InitDone());
    // P stays in the list, unmounted; R is appended after it.
    ASSERT_EQ(DiskCount(), 2);
    EXPECT_FALSE(Disk(0).Mounted());
    EXPECT_EQ(EngineLine('P'), "");

    auto* r = dynamic_cast<TLogonVolume*>(&Disk(1));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Letter(), L'R');
    EXPECT_EQ(r->Size(), 1024 * MB);
    EXPECT_EQ(r->FileSystem(), fsNTFS);
    EXPECT_EQ(r->VolumeLabel(), L"TEMP");
    EXPECT_TRUE(r->Mounted());
    EXPECT_TRUE(r->Mountable());
    EXPECT_FALSE(EngineLine('R').empty());
    // The added disk is written to the data file with its size in megabytes: 1G becomes 1024.
    const std::string file = ReadFileText(FDataFile);
    EXPECT_TRUE(Contains(file, "<letter>R</letter>"));
    EXPECT_TRUE(Contains(file, "<size>1024</size>"));
    EXPECT_TRUE(Contains(file, "<label>TEMP</label>"));

    // No force question for P: one box, the missing S, and nothing after it ran.
    ASSERT_EQ(PromptTexts(), std::vector<std::wstring>{L"Command line error: disk S is not found"});
    // The missing disk is reported with the error icon.
    EXPECT_EQ(TestPrompt().Calls()[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_TRUE(form.ForceUnount()) << "stays for later dismounts of this process";
}

TEST_F(CommandLineTest, ForceReachesOnlyTheCommandsAfterIt) {
    // Both disks come up at start, and the busy switch makes their unforced unmount ask a
    // question.
    TNvMainGUIForm& form = Create(Config(DiskItem('P', 16, true) + DiskItem('O', 16, true)));
    ASSERT_EQ(OstraCtl(L"busy P on"), 0);
    ASSERT_EQ(OstraCtl(L"busy O on"), 0);

    TestPrompt().QueueAnswer(IDCANCEL);
    // P's unmount asks and is cancelled, which makes the result hrFailed. The line still goes on:
    // /force then lets O's unmount succeed without a box.
    EXPECT_EQ(HandOver(L"/unmount:P /force /unmount:O"), hrFailed) << "P's cancelled unmount failed";
    ASSERT_EQ(PromptTexts(),
              std::vector<std::wstring>{L"Unable to dismount volume P: Perhaps it contains open "
                                        L"files or is locked. Force dismount?"});
    EXPECT_TRUE(Disk(0).Mounted());
    EXPECT_FALSE(Disk(1).Mounted());
    EXPECT_TRUE(form.ForceUnount());

    // Each command line starts without force.
    TestPrompt().Clear();
    // A new hand-over starts without force, so busy P asks again; answering OK forces it down and
    // the flag stays cleared.
    TestPrompt().QueueAnswer(IDOK);
    EXPECT_EQ(HandOver(L"/unmount:p"), hrSucceeded);
    EXPECT_EQ(PromptTexts().size(), 1u) << "asked again";
    EXPECT_FALSE(Disk(0).Mounted());
    EXPECT_FALSE(form.ForceUnount());
}

// One "add" parameter list and the disk it makes, or the error it shows.
struct TAddCase {
    const char* Name;
    const wchar_t* Params;
    const wchar_t* Error; // the whole box text; nullptr when the disk is added
    bool Boot = false;
    wchar_t Letter = 0;
    uint64_t Size = 0;
    TFileSystemType FileSystem = fsRAW;
    const wchar_t* Label = L"";
    const wchar_t* Image = L"";
    bool SaveToImage = false;
    bool Mounted = false;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const TAddCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class AddCommandTest : public CommandLineTest, public testing::WithParamInterface<TAddCase> {};

TEST_P(AddCommandTest, MakesTheDiskOrNothing) {
    const TAddCase& c = GetParam();
    TNvMainGUIForm& form = Create(Config(""));
    // With the data file gone, an empty read after a failed add shows that nothing was written.
    DeleteFileW(FDataFile.c_str());

    // Quoted, so blanks inside the list stay part of the word.
    const bool succeeded = form.ProcessCommandLine(std::wstring(L"prog.exe \"/add:") + c.Params + L"\"");
    if (c.Error) {
        EXPECT_FALSE(succeeded);
        EXPECT_EQ(PromptTexts(), std::vector<std::wstring>{c.Error});
        EXPECT_EQ(DiskCount(), 0) << "nothing added";
        EXPECT_EQ(ReadFileText(FDataFile), "");
        EXPECT_EQ(BootLetters(), "");
        return;
    }
    EXPECT_TRUE(succeeded);
    EXPECT_TRUE(PromptTexts().empty());
    ASSERT_EQ(DiskCount(), 1);
    TUserVolume& disk = Disk(0);
    EXPECT_EQ(dynamic_cast<TBootVolume*>(&disk) != nullptr, c.Boot);
    EXPECT_EQ(disk.Letter(), c.Letter);
    EXPECT_EQ(disk.Size(), c.Size);
    EXPECT_EQ(disk.FileSystem(), c.FileSystem);
    EXPECT_EQ(disk.VolumeLabel(), c.Label);
    EXPECT_EQ(disk.ImageFile(), c.Image);
    EXPECT_EQ(disk.SaveToImage(), c.SaveToImage);
    EXPECT_EQ(disk.Mounted(), c.Mounted);
    // The engine has a line for the letter exactly when the disk is mounted.
    EXPECT_EQ(EngineLine(static_cast<char>(c.Letter)).empty(), !c.Mounted);
    // A boot disk lives in the engine; only its mount writes the file.
    EXPECT_EQ(BootLetters(), c.Boot ? std::string(1, static_cast<char>(c.Letter)) : std::string());
    const std::string file = ReadFileText(FDataFile);
    // The data file names the disk unless it is a boot disk that was not mounted.
    EXPECT_EQ(Contains(file, std::string("<letter>") + static_cast<char>(c.Letter) + "</letter>"),
              !c.Boot || c.Mounted);
}

// The letter value accepts a trailing colon and any case, and sizes take K/M/G suffixes: "2 K"
// gives 2048 bytes. Error texts quote the raw value, with the suffix removed for "12xM". An empty
// value is quoted as nothing.
INSTANTIATE_TEST_SUITE_P(
    Parameters, AddCommandTest,
    testing::Values(
        TAddCase{"Defaults", L"letter=K,size=256M", nullptr, false, L'K', 256 * MB, fsRAW, L"", L"", false,
                 true},
        TAddCase{"BootWithoutMount", L"type=boot,letter=B,size=64M,mount=no", nullptr, true, L'B', 64 * MB,
                 fsRAW, L"", L"", false, false},
        TAddCase{"UnknownTypeIsLogon", L"type=network,letter=Q,size=1M,mount=no", nullptr, false, L'Q', MB,
                 fsRAW, L"", L"", false, false},
        // Invalid yes/no values fall back to their defaults: no save, mount.
        TAddCase{"LooseSpellingAndFallbacks", L"LETTER=k:,Size=2 K,fs=NTFS,label= DATA ,save=maybe,mount=1",
                 nullptr, false, L'K', 2048, fsNTFS, L"DATA", L"", false, true},
        TAddCase{"UnknownFileSystemIsRaw", L"letter=Q,size=1M,fs=ext4,mount=no", nullptr, false, L'Q', MB,
                 fsRAW, L"", L"", false, false},
        // With an image the size is not read, so a bad one does not matter.
        TAddCase{"ImageInsteadOfSize", L"letter=S,image=C:\\img\\s.img,size=12x,save=yes,mount=no", nullptr,
                 false, L'S', 0, fsRAW, L"", L"C:\\img\\s.img", true, false},
        TAddCase{"MissingSize", L"letter=Q", L"Command line error: incorrect value for size: "},
        TAddCase{"BadSize", L"letter=Q,size=12xM", L"Command line error: incorrect value for size: 12x"},
        TAddCase{"MissingLetter", L"size=1M", L"Command line error: incorrect value for letter: "},
        TAddCase{"TwoLetters", L"letter=RS,size=1M", L"Command line error: incorrect value for letter: RS"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// R is configured but not mounted at start. Each step hands over a new line and checks the result,
// R's state and the boxes.
TEST_F(CommandLineTest, LettersNameDisksInAnySpellingAndUnknownOnesStop) {
    TNvMainGUIForm& form = Create(Config(DiskItem('R', 16, false)));
    struct {
        const wchar_t* Arguments;
        LRESULT Result;
        bool Mounted;
        const wchar_t* Box; // nullptr: none
    } steps[] = {
        {L"/mount:r", hrSucceeded, true, nullptr},
        {L"-UNMOUNT:R:\\", hrSucceeded, false, nullptr},
        {L"/mount: /mount /mount:R:", hrSucceeded, true, nullptr},
        {L"/unmount:zz /unmount:R", hrFailed, true, L"Command line error: disk zz is not found"},
        {L"/save:Q", hrFailed, true, L"Command line error: disk Q is not found"},
    };
    // A trace names the failing step's arguments. The box list is cleared so each step sees only
    // its own boxes.
    for (const auto& s : steps) {
        SCOPED_TRACE(Narrow(s.Arguments));
        TestPrompt().Clear();
        EXPECT_EQ(HandOver(s.Arguments), s.Result);
        EXPECT_EQ(Disk(0).Mounted(), s.Mounted);
        EXPECT_EQ(PromptTexts(), s.Box ? std::vector<std::wstring>{s.Box} : std::vector<std::wstring>{});
        // A handed-over line must never leave the window shown.
        EXPECT_FALSE(form.Visible()) << "a handed-over command line does not show the window";
    }
}

// The handles are read before the engine is replaced. The /del:ALL spelling shows that "all" is
// matched in any case.
TEST_F(CommandLineTest, DeleteAllGoesFromTheLastDiskToTheFirst) {
    TNvMainGUIForm& form =
        Create(Config(DiskItem('R', 16, true) + DiskItem('S', 16, true) + DiskItem('T', 16, true)));
    const std::vector<uint64_t> handles = {Disk(0).VolumeHandle(), Disk(1).VolumeHandle(),
                                           Disk(2).VolumeHandle()};
    TScopedEngineApi engine(RecordingEngine());

    EXPECT_TRUE(form.ProcessCommandLine(L"prog.exe /del:ALL"));
    // The unmount calls run from the last disk to the first: T, S, then R.
    EXPECT_EQ(GUnmounted, (std::vector<uint64_t>{handles[2], handles[1], handles[0]}));
    EXPECT_EQ(DiskCount(), 0);
    EXPECT_FALSE(Contains(ReadFileText(FDataFile), "<letter>"));
    EXPECT_TRUE(PromptTexts().empty());
}

TEST_F(CommandLineTest, SaveAllSavesOnlyMountedDisksWithAnImageToSaveTo) {
    // R: eligible. S: no save flag. T: no image. U: not mounted.
    TNvMainGUIForm& form = Create(Config(DiskItem('R', 16, true) + DiskItem('S', 16, true) +
                                         DiskItem('T', 16, true) + DiskItem('U', 16, false)));
    // One row per disk in list order. Only R has the save flag, a non-empty image and a mounted
    // state all at once.
    const struct {
        bool Save;
        const wchar_t* Image;
    } settings[] = {{true, L"C:\\r.img"}, {false, L"C:\\s.img"}, {true, L""}, {true, L"C:\\u.img"}};
    for (int i = 0; i < 4; ++i) {
        Disk(i).SetSaveToImage(settings[i].Save);
        Disk(i).SetImageFile(settings[i].Image);
    }
    TScopedEngineApi engine(RecordingEngine());

    EXPECT_TRUE(form.ProcessCommandLine(L"prog.exe /save:all"));
    // /save:all passes over S (flag off), T (no image) and U (unmounted).
    EXPECT_EQ(GSaved, std::vector<uint64_t>{Disk(0).VolumeHandle()});

    // A single letter is saved whatever its settings say.
    GSaved.clear();
    EXPECT_TRUE(form.ProcessCommandLine(L"prog.exe /save:S"));
    EXPECT_EQ(GSaved, std::vector<uint64_t>{Disk(1).VolumeHandle()});
    EXPECT_TRUE(PromptTexts().empty());

    // A failing save stops the command line.
    GSaveFails = true;
    // The failed save ends the line, so /mount:U never runs and U stays unmounted.
    EXPECT_FALSE(form.ProcessCommandLine(L"prog.exe /save:all /mount:U"));
    ASSERT_EQ(PromptTexts().size(), 1u);
    EXPECT_EQ(FirstLine(PromptTexts()[0]), L"Command line error: Saving image failed");
    EXPECT_FALSE(Disk(3).Mounted());
}

TEST_F(CommandLineTest, RegularUserCommandLineIsRefusedWhole) {
    SetAdministratorCheck(&IsRegularUser);
    // With useraccess false and no administrator rights, the form may not change anything.
    TNvMainGUIForm& form = Create(Config(DiskItem('R', 16, false), "<useraccess>false</useraccess>"));
    ASSERT_FALSE(form.CanModify());

    // The whole line is refused before any word runs. Even /force is not applied, so the flag
    // stays off.
    EXPECT_EQ(HandOver(L"/force /mount:R /add:letter=Q,size=1M"), hrFailed);
    EXPECT_EQ(PromptTexts(), std::vector<std::wstring>{L"Command line error: " + RegularUserText});
    EXPECT_FALSE(Disk(0).Mounted());
    EXPECT_EQ(DiskCount(), 1);
    EXPECT_FALSE(form.ForceUnount());

    // Words that change nothing are no reason to refuse.
    TestPrompt().Clear();
    // /hide, /force and an empty /mount: change no disk, so the line is accepted and /force is
    // applied.
    EXPECT_EQ(HandOver(L"/hide /force /mount:"), hrSucceeded);
    EXPECT_TRUE(PromptTexts().empty());
    EXPECT_TRUE(form.ForceUnount());
}

TEST_F(CommandLineTest, RegularUserMayRunCommandsWhenUserAccessIsOn) {
    SetAdministratorCheck(&IsRegularUser);
    Create(Config(DiskItem('R', 16, false), "<useraccess>true</useraccess>"));
    EXPECT_EQ(HandOver(L"/mount:R"), hrSucceeded);
    EXPECT_TRUE(Disk(0).Mounted());
    EXPECT_TRUE(PromptTexts().empty());
}

TEST_F(CommandLineTest, FailedMountAnswersFailedAndTheLineGoesOn) {
    Create(Config(DiskItem('R', 16, false) + DiskItem('S', 16, false)));
    // As the results below show, only R's mount fails while S's goes through.
    ASSERT_EQ(OstraCtl(L"fail OstraCreateMemoryVolumeEx 8"), 0);
    EXPECT_EQ(HandOver(L"/mount:R /mount:S"), hrFailed);
    EXPECT_FALSE(Disk(0).Mounted());
    EXPECT_TRUE(Disk(1).Mounted()) << "a mount reports its own failure and does not stop the line";
    ASSERT_EQ(PromptTexts().size(), 1u);
    EXPECT_EQ(TestPrompt().Calls()[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));

    TestPrompt().Clear();
    ASSERT_EQ(OstraCtl(L"fail OstraCreateMemoryVolumeEx 8"), 0);
    // The injected failure is armed again for /mount:all, and R's failure makes the answer
    // hrFailed.
    EXPECT_EQ(HandOver(L"/mount:all"), hrFailed);
    EXPECT_FALSE(Disk(0).Mounted());
}

// Export and import.
class ImportExportTest : public CommandLineTest {
protected:
    // Each test gets its own export file inside a temporary folder.
    void SetUp() override {
        CommandLineTest::SetUp();
        FFile = FFolder.Path() + L"disks.xml";
    }
    TTempDir FFolder;
    std::wstring FFile;
};

TEST_F(ImportExportTest, ExportedDisksComeBackOnAnEmptySet) {
    TNvMainGUIForm& form = Create(Config(DiskItem('R', 512, false)));
    // A boot disk added straight to the list, so the export holds both a <mount> and a <boot>
    // section.
    auto boot = std::make_unique<TBootVolume>();
    boot->SetLetter(L'S');
    boot->SetSize(64 * MB);
    boot->SetFileSystem(fsFAT32);
    form.UserVolumeList()->Add(std::move(boot));

    TestPrompt().QueueFile(FFile);
    ASSERT_TRUE(form.ExecuteAction(aiExportAllDisks));
    ASSERT_EQ(TestPrompt().FileCalls().size(), 1u);
    const auto& save = TestPrompt().FileCalls()[0];
    EXPECT_TRUE(save.Save);
    EXPECT_EQ(save.Desc.FilterName, L"XML files");
    EXPECT_EQ(save.Desc.FilterPattern, L"*.xml");
    EXPECT_EQ(save.Desc.DefaultExt, L"xml");
    const std::string exported = ReadFileText(FFile);
    EXPECT_TRUE(Contains(exported, "<mount>"));
    EXPECT_TRUE(Contains(exported, "<boot>"));
    EXPECT_FALSE(Contains(exported, "<config>"));
    EXPECT_FALSE(Contains(exported, "<autorun>"));

    // A machine with nothing configured.
    Form.reset();
    OstraCtl(L"reset");
    TestPrompt().Clear();
    TNvMainGUIForm& fresh = Create(Config(""));
    ASSERT_EQ(DiskCount(), 0);
    TestPrompt().QueueFile(FFile);
    ASSERT_TRUE(fresh.ExecuteAction(aiImportDisks));
    // With no disks configured, the import asks no question before the file dialog.
    EXPECT_TRUE(PromptTexts().empty()) << "nothing to confirm on an empty set";
    ASSERT_EQ(TestPrompt().FileCalls().size(), 1u);
    EXPECT_FALSE(TestPrompt().FileCalls()[0].Save);

    ASSERT_EQ(Letters(), "RS");
    EXPECT_NE(dynamic_cast<TLogonVolume*>(&Disk(0)), nullptr);
    EXPECT_EQ(Disk(0).Size(), 512 * MB);
    auto* s = dynamic_cast<TBootVolume*>(&Disk(1));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Size(), 64 * MB);
    EXPECT_EQ(s->FileSystem(), fsFAT32);
    EXPECT_FALSE(Disk(0).Mounted());
    EXPECT_EQ(BootLetters(), "S");
    // The boot disk S is registered with the engine and not written to the data file; only R goes
    // there.
    const std::string data = ReadFileText(FDataFile);
    EXPECT_TRUE(Contains(data, "<letter>R</letter>"));
    EXPECT_FALSE(Contains(data, "<letter>S</letter>"));
}

TEST_F(ImportExportTest, MenuImportReplacesEveryDiskOnlyWhenConfirmedAndChosen) {
    WriteTextFile(FFile, Config(DiskItem('Q', 8, false)));
    TNvMainGUIForm& form = Create(Config(DiskItem('R', 16, true)));
    ASSERT_TRUE(Disk(0).Mounted());

    // Cancel at the question, then at the file dialog: nothing changes.
    TestPrompt().QueueAnswer(IDCANCEL);
    // Cancelling the question ends the action before any file dialog opens.
    ASSERT_TRUE(form.ExecuteAction(aiImportDisks));
    EXPECT_TRUE(TestPrompt().FileCalls().empty());
    // With no file queued, the dialog chooses nothing, and R stays configured and mounted.
    TestPrompt().QueueAnswer(IDOK);
    ASSERT_TRUE(form.ExecuteAction(aiImportDisks));
    EXPECT_EQ(Letters(), "R");
    EXPECT_FALSE(EngineLine('R').empty());

    TestPrompt().Clear();
    TestPrompt().QueueAnswer(IDOK);
    TestPrompt().QueueFile(FFile);
    ASSERT_TRUE(form.ExecuteAction(aiImportDisks));
    EXPECT_EQ(PromptTexts(),
              std::vector<std::wstring>{
                  L"This will dismount and delete all the disks currently configured. Continue?"});
    // The confirmation uses OK/Cancel with a warning icon, checked here by its exact flags.
    EXPECT_EQ(TestPrompt().Calls()[0].Flags, static_cast<UINT>(MB_OKCANCEL | MB_ICONWARNING));
    EXPECT_EQ(Letters(), "Q");
    EXPECT_EQ(EngineLine('R'), "");
    EXPECT_FALSE(Contains(ReadFileText(FDataFile), "<letter>R</letter>"));
}

TEST_F(ImportExportTest, CommandLineImportAddsToTheConfiguredDisks) {
    // Q's item is mountable, yet the import mounts nothing, and R stays up.
    WriteTextFile(FFile, Config(DiskItem('Q', 8, true)));
    TNvMainGUIForm& form = Create(Config(DiskItem('R', 16, true)));
    EXPECT_TRUE(form.ProcessCommandLine(L"prog.exe \"/import:" + FFile + L"\""));
    EXPECT_EQ(Letters(), "RQ");
    EXPECT_TRUE(Disk(0).Mounted()) << "nothing dismounted";
    EXPECT_FALSE(Disk(1).Mounted()) << "the import mounts nothing";
    EXPECT_TRUE(PromptTexts().empty());
    const std::string data = ReadFileText(FDataFile);
    EXPECT_TRUE(Contains(data, "<letter>R</letter>"));
    EXPECT_TRUE(Contains(data, "<letter>Q</letter>"));
}

// Files an import must refuse whole, before it changes anything.
struct TBadFileCase {
    const char* Name;
    const char* Content;
    const wchar_t* Error; // first line of the error's text
};

void PrintTo(const TBadFileCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class BadImportFileTest : public ImportExportTest, public testing::WithParamInterface<TBadFileCase> {
protected:
    // R mounted, boot disk S registered; the data file as start-up left it.
    void Arrange() {
        // The bad file is written before the form exists. Adding boot disk S and saving the
        // settings fixes the data file state that every case must leave unchanged.
        WriteTextFile(FFile, GetParam().Content);
        TNvMainGUIForm& form = Create(Config(DiskItem('R', 16, true)));
        auto boot = std::make_unique<TBootVolume>();
        boot->SetLetter(L'S');
        boot->SetSize(16 * MB);
        form.UserVolumeList()->Add(std::move(boot));
        form.SaveConfig(csSettings);
        FDataBefore = ReadFileText(FDataFile);
        // The prompt record is cleared so the tests count only the boxes the import shows.
        TestPrompt().Clear();
    }
    void ExpectNothingChanged() {
        EXPECT_EQ(Letters(), "RS");
        EXPECT_TRUE(Disk(0).Mounted());
        EXPECT_FALSE(EngineLine('R').empty());
        EXPECT_EQ(BootLetters(), "S");
        EXPECT_EQ(ReadFileText(FDataFile), FDataBefore);
    }
    std::string FDataBefore;
};

// The two boxes are the replace question (answered OK) and then the error, which carries the error
// icon.
TEST_P(BadImportFileTest, FromTheMenuNothingIsDismountedRemovedOrWritten) {
    Arrange();
    TestPrompt().QueueAnswer(IDOK);
    TestPrompt().QueueFile(FFile);
    ASSERT_TRUE(Form->ExecuteAction(aiImportDisks));
    const std::vector<std::wstring> texts = PromptTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(FirstLine(texts[1]), GetParam().Error);
    EXPECT_EQ(TestPrompt().Calls()[1].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    ExpectNothingChanged();
}

TEST_P(BadImportFileTest, FromTheCommandLineNothingIsAdded) {
    Arrange();
    // The failed import is reported as the single box, and the line's result is hrFailed.
    EXPECT_EQ(HandOver(L"\"/import:" + FFile + L"\" /mount:all"), hrFailed);
    const std::vector<std::wstring> texts = PromptTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(FirstLine(texts[0]), std::wstring(L"Command line error: ") + GetParam().Error);
    ExpectNothingChanged();
}

// WrongRoot fails on its root element. BadSecondItem has a good Q before a P with no image
// element. BadBootItem has a boot item with no letter.
INSTANTIATE_TEST_SUITE_P(
    Files, BadImportFileTest,
    testing::Values(TBadFileCase{"WrongRoot", "<?xml version=\"1.0\"?><disks><mount/></disks>",
                                 L"Config file corrupted"},
                    // A good disk before the bad one must not slip in.
                    TBadFileCase{"BadSecondItem",
                                 "<?xml version=\"1.0\"?><ramdisk><mount>"
                                 "<item><letter>Q</letter><size>8</size><image><filename/></image></item>"
                                 "<item><letter>P</letter><size>8</size></item></mount></ramdisk>",
                                 L"The disk P: in the configuration has no \"image\" element"},
                    TBadFileCase{"BadBootItem",
                                 "<?xml version=\"1.0\"?><ramdisk><mount/><boot>"
                                 "<item><size>8</size><image><filename/></image></item></boot></ramdisk>",
                                 L"A disk in the configuration has no drive letter"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The data file is deleted first. A missing import file adds no disk and shows no box, yet the
// settings are still saved, so R appears in the file again.
TEST_F(ImportExportTest, CommandLineImportOfAMissingFileAddsNothingAndSaves) {
    TNvMainGUIForm& form = Create(Config(DiskItem('R', 16, false)));
    DeleteFileW(FDataFile.c_str());
    EXPECT_TRUE(form.ProcessCommandLine(L"prog.exe \"/import:" + FFolder.Path() + L"none.xml\""));
    EXPECT_EQ(Letters(), "R");
    EXPECT_TRUE(Contains(ReadFileText(FDataFile), "<letter>R</letter>"));
    EXPECT_TRUE(PromptTexts().empty());
}

} // namespace
