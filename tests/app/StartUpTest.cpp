// Program start-up: switches, driver installation reports, the hidden start
// and the hand-off between two real processes.
#include <gtest/gtest.h>

#include "app/MainGUI.h"
#include "mainwindow/MainCommands.h"
#include "app/StartUp.h"
#include "engine/Common.h"
#include "engine/EngineApi.h"
#include "support/TestSupport.h"

namespace {

// A switch starts with / or - and matches in any case and any position. Of /install and
// /uninstall, the first one wins. Words without a switch sign, "/install:x" and "/installer" are
// no switch, yet still count as parameters. Hidden is only set when the kind stays manager. The
// first token is the program path and is never parsed.
TEST(StartOptions, RecognisesSwitchesAnywhereIgnoringCase) {
    struct {
        const wchar_t* CommandLine;
        TRunKind Kind;
        bool Hidden;
        bool HasParams;
    } cases[] = {
        {L"prog.exe", TRunKind::rkManager, false, false},
        {L"prog.exe /install /uninstall", TRunKind::rkInstall, false, true},
        {L"prog.exe /uninstall /install", TRunKind::rkInstall, false, true},
        {L"prog.exe -INSTALL", TRunKind::rkInstall, false, true},
        {L"\"C:\\Program Files\\x\\prog.exe\" /UnInstall", TRunKind::rkUninstall, false, true},
        {L"prog.exe install", TRunKind::rkManager, false, true},
        {L"prog.exe /install:x", TRunKind::rkManager, false, true},
        {L"prog.exe /installer", TRunKind::rkManager, false, true},
        {L"prog.exe /Hide", TRunKind::rkManager, true, true},
        {L"prog.exe /mount:all -hide", TRunKind::rkManager, true, true},
        {L"prog.exe /hide /install", TRunKind::rkInstall, false, true},
        {L"/install.exe", TRunKind::rkManager, false, false}, // the program itself is not looked at
    };
    for (const auto& c : cases) {
        TStartOptions o = ParseStartOptions(c.CommandLine);
        EXPECT_EQ(o.Kind, c.Kind) << Narrow(c.CommandLine);
        EXPECT_EQ(o.Hidden, c.Hidden) << Narrow(c.CommandLine);
        EXPECT_EQ(o.HasParams, c.HasParams) << Narrow(c.CommandLine);
    }
}

TEST(DriverInstallation, FailureShowsCodeAndSystemText) {
    TTempDir empty; // no driver files: the engine refuses with "file not found"
    TestPrompt().Clear();
    // The empty folder holds no driver files, so the installation fails.
    ASSERT_FALSE(InstallDriver(empty.Path()));
    ReportDriverFailure();
    ASSERT_EQ(TestPrompt().Calls().size(), 1u);
    const auto& call = TestPrompt().Calls()[0];
    // The code is printed in hexadecimal, padded with spaces to eight characters, then a space and
    // the system's text: 2 gives seven spaces and "2" after ": ".
    EXPECT_EQ(call.Text, L"Unable to install/uninstall disk driver:        2 " + SystemErrorText(2));
    // The masks split the box's flags into the icon bits and the button bits.
    EXPECT_EQ(call.Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(call.Flags & MB_TYPEMASK, static_cast<UINT>(MB_OK));
    // The system text carries no trailing full stop or line break.
    EXPECT_NE(SystemErrorText(2).back(), L'.');
    EXPECT_NE(SystemErrorText(2).back(), L'\n');
}

TEST(DriverInstallation, FailureTextFormatsLargeCodes) {
    // An eight-digit code fills the field with no padding and is upper case.
    EXPECT_EQ(DriverFailureText(0xC0000034u).rfind(L"Unable to install/uninstall disk driver: C0000034 ", 0),
              0u);
}

TEST(DriverInstallation, SucceedsSilentlyWithBothFilesPresent) {
    TTempDir folder;
    WriteTextFile(folder.Path() + L"kaldrex.sys", "driver");
    WriteTextFile(folder.Path() + L"kaldport.inf", "[Version]\r\n");
    EXPECT_TRUE(InstallDriver(folder.Path()));
}

TEST(DriverInstallation, RemovalNeedsAnInstalledDriver) {
    TTempDir folder;
    WriteTextFile(folder.Path() + L"kaldrex.sys", "driver");
    WriteTextFile(folder.Path() + L"kaldport.inf", "[Version]\r\n");
    ASSERT_TRUE(InstallDriver(folder.Path()));
    EXPECT_TRUE(UninstallDriver(folder.Path()));
    // The first removal takes the driver away, so a second removal fails and is reported with the
    // same prefix.
    EXPECT_FALSE(UninstallDriver(folder.Path()));
    TestPrompt().Clear();
    ReportDriverFailure();
    ASSERT_EQ(TestPrompt().Calls().size(), 1u);
    EXPECT_EQ(TestPrompt().Calls()[0].Text.rfind(L"Unable to install/uninstall disk driver: ", 0), 0u);
}

class NoAutoLoadTest : public testing::Test {
protected:
    void SetUp() override { DeleteSettingsKey(); }
    void TearDown() override { DeleteSettingsKey(); }
    // Creates the General subkey if needed and stores NoAutoLoad with the given type; Size is in
    // bytes.
    static void Write(DWORD Type, const void* Data, DWORD Size) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Norvaxa\\Tarnwell\\General", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, L"NoAutoLoad", 0, Type, static_cast<const BYTE*>(Data), Size);
        RegCloseKey(key);
    }
    static void WriteString(const std::wstring& Text) {
        Write(REG_SZ, Text.c_str(), static_cast<DWORD>((Text.size() + 1) * sizeof(wchar_t)));
    }
    static void WriteNumber(DWORD Value) { Write(REG_DWORD, &Value, sizeof(Value)); }
};

// No value reads as false, and reading creates the parent key.
TEST_F(NoAutoLoadTest, MissingMeansFalseAndCreatesTheKey) {
    EXPECT_FALSE(ReadNoAutoLoad());
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Norvaxa\\Tarnwell", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    if (key)
        RegCloseKey(key);
}

// A string counts only as a whole decimal number that fits: "1x" and "99999999999" read as false,
// while any other non-zero number, "-1" too, reads as true.
TEST_F(NoAutoLoadTest, ReadsStringsAsDecimalNumbersAndDwordsDirectly) {
    struct {
        const wchar_t* Text;
        bool Expected;
    } strings[] = {{L"1", true},    {L"0", false}, {L"2", true},   {L"-1", true},
                   {L"yes", false}, {L"", false},  {L"1x", false}, {L"99999999999", false}};
    for (const auto& c : strings) {
        WriteString(c.Text);
        EXPECT_EQ(ReadNoAutoLoad(), c.Expected) << Narrow(c.Text);
    }
    WriteNumber(1);
    EXPECT_TRUE(ReadNoAutoLoad());
    WriteNumber(0);
    EXPECT_FALSE(ReadNoAutoLoad());
}

TEST(HandOffRecord, CarriesTheWholeCommandLineWithItsZero) {
    std::wstring line = L"\"C:\\x\\NorvaxaRamDisk.exe\" ";
    // Pads the line to exactly 100 code units.
    line.append(100 - line.size(), L'a');
    ASSERT_EQ(line.size(), 100u);
    COPYDATASTRUCT record;
    BuildHandOff(line, true, record);
    EXPECT_EQ(record.dwData, CD_COMMAND_LINE);
    // (100 + 1) * 2 = 202 bytes: the terminating zero is sent too.
    EXPECT_EQ(record.cbData, 202u);
    // lpData points into the line itself, so the line must outlive every use of the record.
    EXPECT_EQ(static_cast<const wchar_t*>(record.lpData), line.c_str());

    // Without parameters only a show request is built, with no data.
    BuildHandOff(L"prog.exe", false, record);
    EXPECT_EQ(record.dwData, CD_SHOW_WINDOW);
    EXPECT_EQ(record.cbData, 0u);
    EXPECT_EQ(record.lpData, nullptr);
}

// The main window, driven in this process.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override {
        // Destroying the test's window must not post a quit to the test thread.
        form.SetQuitOnDestroy(false);
        form.Create(false);
    }
    // cbData counts the terminating zero. SendMessageW waits for the window procedure to finish,
    // so the record on the stack stays valid.
    LRESULT Send(ULONG_PTR Code, const std::wstring* Text) {
        COPYDATASTRUCT record{};
        record.dwData = Code;
        if (Text) {
            record.cbData = static_cast<DWORD>((Text->size() + 1) * sizeof(wchar_t));
            record.lpData = const_cast<wchar_t*>(Text->c_str());
        }
        return SendMessageW(form.Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
    }
    TNvMainGUIForm form;
};

TEST_F(MainWindowTest, HasTheProductCaptionAndClass) {
    wchar_t text[100];
    GetWindowTextW(form.Handle(), text, 100);
    EXPECT_STREQ(text, L"Norvaxa RAM Disk");
    GetClassNameW(form.Handle(), text, 100);
    EXPECT_STREQ(text, L"TNvMainGUIForm");
    EXPECT_FALSE(form.Visible());
}

TEST_F(MainWindowTest, CommandLineIsKeptAndWindowStaysHidden) {
    std::wstring line = L"\"C:\\p\\NorvaxaRamDisk.exe\" /mount:all";
    // The form counts its own process's command line when it is created, so the check is against
    // this count rather than against zero.
    const int before = form.CommandLineCount(); // the process's own, at creation
    Send(CD_COMMAND_LINE, &line);
    EXPECT_EQ(form.LastCommandLine(), line);
    EXPECT_EQ(form.CommandLineCount(), before + 1);
    EXPECT_FALSE(form.Visible());
}

TEST_F(MainWindowTest, ShowRequestShowsAndUnknownCodesDoNothing) {
    std::wstring line = L"prog /x";
    const int before = form.CommandLineCount();
    // 4002 is no known code: the line is neither kept nor counted, and the window stays hidden.
    Send(4002, &line);
    EXPECT_EQ(form.CommandLineCount(), before);
    EXPECT_FALSE(form.Visible());
    Send(CD_SHOW_WINDOW, nullptr);
    EXPECT_TRUE(form.Visible());
    // A show request also restores a minimized window.
    ShowWindow(form.Handle(), SW_MINIMIZE);
    Send(CD_SHOW_WINDOW, nullptr);
    EXPECT_FALSE(IsIconic(form.Handle()));
}

TEST_F(MainWindowTest, CommandLineIsNeverReadBeyondTheBytesSent) {
    // A sender whose text has no zero within cbData: only cbData bytes count.
    wchar_t text[] = {L'a', L'b', L'c', L'd'};
    COPYDATASTRUCT record{};
    record.dwData = CD_COMMAND_LINE;
    // Six bytes, three units, and the buffer holds no zero: a read to a zero would run past it.
    record.cbData = 3 * sizeof(wchar_t);
    record.lpData = text;
    SendMessageW(form.Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(form.LastCommandLine(), L"abc");
}

// A stand-in for a running manager, to see exactly what a second start sends.
class FakeManager {
public:
    FakeManager() {
        // The real window class may be registered by earlier tests of this process.
        UnregisterClassW(TNvMainGUIForm::ClassName, GetModuleHandleW(nullptr));
        WNDCLASSW wc{};
        wc.lpfnWndProc = &FakeManager::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = TNvMainGUIForm::ClassName;
        RegisterClassW(&wc);
        Wnd = CreateWindowExW(0, TNvMainGUIForm::ClassName, L"fake", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                              nullptr, wc.hInstance, nullptr);
        // Received and Answer are static because the static window procedure cannot reach an
        // instance; clearing them here keeps one test's records out of the next.
        Received.clear();
        Answer = hrSucceeded;
        EXPECT_NE(Wnd, nullptr);
    }
    ~FakeManager() {
        DestroyWindow(Wnd);
        UnregisterClassW(TNvMainGUIForm::ClassName, GetModuleHandleW(nullptr));
    }
    struct TRecord {
        ULONG_PTR Code;
        DWORD Size;
        bool HasData;
        std::wstring Text;
    };
    static inline std::vector<TRecord> Received;
    // What the fake answers: a real manager's outcome of the command line.
    static inline LRESULT Answer = hrSucceeded;
    HWND Wnd = nullptr;

private:
    // Records the code, the size, whether data came, and the text with the terminating zero
    // dropped: 202 bytes give 100 units. Fewer than 2 bytes leave the text empty.
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_COPYDATA) {
            auto* r = reinterpret_cast<COPYDATASTRUCT*>(lp);
            TRecord rec{r->dwData, r->cbData, r->lpData != nullptr, {}};
            if (r->lpData && r->cbData >= 2)
                rec.Text.assign(static_cast<const wchar_t*>(r->lpData), r->cbData / 2 - 1);
            Received.push_back(rec);
            // This value becomes the result of the sender's SendMessage.
            return Answer;
        }
        return DefWindowProcW(wnd, msg, wp, lp);
    }
};

std::wstring ProgramPath() {
    // The path is quoted so that spaces in the build folder keep it one token.
    return L"\"" + BinDir() + L"NorvaxaRamDisk.exe\"";
}

class TwoProcessTest : public testing::Test {
protected:
    void SetUp() override { DeleteSettingsKey(); }
    void TearDown() override { DeleteSettingsKey(); }
    // The fake manager's window belongs to this thread, and the child's send blocks until this
    // thread handles it, so the wait must keep handling messages. 12345 marks an exit code that
    // was never set.
    static DWORD RunToEnd(const std::wstring& CommandLine) {
        TChildProcess child;
        EXPECT_TRUE(StartProcess(CommandLine, child));
        DWORD code = 12345;
        EXPECT_TRUE(child.WaitPumping(60000, &code)) << "the second start did not end";
        return code;
    }
};

TEST_F(TwoProcessTest, SecondStartSendsItsRawCommandLine) {
    FakeManager manager;
    // The double space and the quotes must arrive unchanged: the whole raw line is sent, not
    // parsed parts of it.
    std::wstring line = ProgramPath() + L" /mount:all  \"x y\"";
    EXPECT_EQ(RunToEnd(line), 0u);
    ASSERT_EQ(FakeManager::Received.size(), 1u);
    EXPECT_EQ(FakeManager::Received[0].Code, CD_COMMAND_LINE);
    EXPECT_EQ(FakeManager::Received[0].Text, line);
    EXPECT_EQ(FakeManager::Received[0].Size, (line.size() + 1) * 2);

    // A command line of exactly 100 code units arrives as 202 bytes.
    std::wstring hundred = ProgramPath() + L" /x:";
    // The path plus " /x:" must leave room to pad the line to 100 units.
    ASSERT_LT(hundred.size(), 100u) << "build folder path too long for this check";
    hundred.append(100 - hundred.size(), L'a');
    FakeManager::Received.clear();
    EXPECT_EQ(RunToEnd(hundred), 0u);
    ASSERT_EQ(FakeManager::Received.size(), 1u);
    EXPECT_EQ(FakeManager::Received[0].Size, 202u);
    EXPECT_EQ(FakeManager::Received[0].Text, hundred);
}

TEST_F(TwoProcessTest, SecondStartExitsWithTheManagersAnswer) {
    FakeManager manager;
    for (LRESULT answer : {LRESULT(hrFailed), LRESULT(hrSucceeded), LRESULT(7)}) {
        FakeManager::Answer = answer;
        // Only hrSucceeded gives exit code 0; hrFailed and any other answer, such as 7, give 1.
        EXPECT_EQ(RunToEnd(ProgramPath() + L" /mount:all"), answer == hrSucceeded ? 0u : 1u) << answer;
    }
}

// The gap between looking for a manager and becoming one is guarded: a start
// that comes while another start holds the guard waits instead of becoming a
// second manager, then finds the other's window and hands off.
TEST_F(TwoProcessTest, StartWaitsForAnEarlierStartsWindowAndHandsOff) {
    // The test takes the start-up guard itself; if it existed already, another start holds it and
    // the test cannot tell whose window it sees.
    HANDLE guard = CreateMutexW(nullptr, TRUE, StartUpMutexName);
    ASSERT_NE(guard, nullptr);
    ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "another start holds the guard";
    TChildProcess second;
    const std::wstring line = ProgramPath() + L" /mount:all";
    ASSERT_TRUE(StartProcess(line, second));
    // Unguarded, the start finds no window and makes its own within this time.
    EXPECT_FALSE(WaitFor([] { return FindWindowW(TNvMainGUIForm::ClassName, nullptr) != nullptr; }, 5000))
        << "the start became a manager while another start was under way";

    // The fake window exists before the guard is released, so the waiting start finds it once it
    // gets the guard.
    FakeManager manager;
    ReleaseMutex(guard);
    CloseHandle(guard);
    DWORD code = 12345;
    EXPECT_TRUE(second.WaitPumping(60000, &code)) << "the start did not end";
    EXPECT_EQ(code, 0u);
    ASSERT_EQ(FakeManager::Received.size(), 1u);
    EXPECT_EQ(FakeManager::Received[0].Text, line);
}

// Two starts at the same moment end with one manager, which got the other's command line.
TEST_F(TwoProcessTest, TwoStartsAtOnceMakeOneManager) {
    TChildProcess first, second;
    ASSERT_TRUE(StartProcess(ProgramPath() + L" /hide", first));
    ASSERT_TRUE(StartProcess(ProgramPath() + L" /hide", second));
    // Waiting on both handles with FALSE returns as soon as either process ends.
    HANDLE both[] = {first.Process, second.Process};
    // Exactly one of them hands off and ends.
    const DWORD ended = WaitForMultipleObjects(2, both, FALSE, 60000);
    ASSERT_LT(ended, WAIT_OBJECT_0 + 2) << "neither start ended";
    // The start that did not end is the one expected to be the manager.
    TChildProcess& manager = ended == WAIT_OBJECT_0 ? second : first;
    HWND wnd = nullptr;
    ASSERT_TRUE(
        WaitFor([&] { return (wnd = FindWindowW(TNvMainGUIForm::ClassName, nullptr)) != nullptr; }, 60000));
    DWORD owner = 0;
    GetWindowThreadProcessId(wnd, &owner);
    EXPECT_EQ(owner, manager.Id);
    // A zero timeout only checks that the manager is still running.
    EXPECT_EQ(WaitForSingleObject(manager.Process, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // Closing only hides a manager; its Exit command ends it.
    PostMessageW(wnd, WM_COMMAND, aiExitApplication, 0);
    DWORD code = 1;
    EXPECT_TRUE(manager.WaitPumping(30000, &code));
    EXPECT_EQ(code, 0u);
}

TEST_F(TwoProcessTest, SecondStartWithoutParametersAsksToShow) {
    FakeManager manager;
    EXPECT_EQ(RunToEnd(ProgramPath()), 0u);
    ASSERT_EQ(FakeManager::Received.size(), 1u);
    EXPECT_EQ(FakeManager::Received[0].Code, CD_SHOW_WINDOW);
    EXPECT_EQ(FakeManager::Received[0].Size, 0u);
    EXPECT_FALSE(FakeManager::Received[0].HasData);
}

TEST_F(TwoProcessTest, HiddenStartWithAutoLoadOffEndsWithoutWakingTheManager) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Norvaxa\\Tarnwell\\General", 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &key, nullptr);
    // 4 bytes: "1" and its terminating zero.
    RegSetValueExW(key, L"NoAutoLoad", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"1"), 4);
    RegCloseKey(key);
    {
        FakeManager manager;
        EXPECT_EQ(RunToEnd(ProgramPath() + L" /hide"), 0u);
        // With auto-loading off, a hidden start ends without sending anything to the running
        // manager.
        EXPECT_TRUE(FakeManager::Received.empty());
    }
    // With no manager running it ends too, so it made no window of its own.
    EXPECT_EQ(RunToEnd(ProgramPath() + L" /hide"), 0u);
    // After the fake is gone, the hidden start ends without making a manager window.
    EXPECT_EQ(FindWindowW(TNvMainGUIForm::ClassName, nullptr), nullptr);
}

TEST_F(TwoProcessTest, HiddenManagerComesUpOnSecondStartAndKeepsCommandLinesHidden) {
    TChildProcess first;
    ASSERT_TRUE(StartProcess(ProgramPath() + L" /hide", first));
    HWND wnd = nullptr;
    ASSERT_TRUE(
        WaitFor([&] { return (wnd = FindWindowW(TNvMainGUIForm::ClassName, nullptr)) != nullptr; }, 60000));
    // A /hide start keeps its manager window hidden.
    EXPECT_FALSE(IsWindowVisible(wnd));

    EXPECT_EQ(RunToEnd(ProgramPath() + L" /mount:all"), 0u);
    // A handed-over command line leaves the hidden manager hidden.
    EXPECT_FALSE(IsWindowVisible(wnd));

    EXPECT_EQ(RunToEnd(ProgramPath()), 0u);
    // A start without parameters sends a show request, and the manager becomes visible.
    EXPECT_TRUE(IsWindowVisible(wnd));

    // Closing only hides a manager; its Exit command ends it.
    PostMessageW(wnd, WM_COMMAND, aiExitApplication, 0);
    DWORD code = 1;
    EXPECT_TRUE(first.WaitPumping(30000, &code));
    EXPECT_EQ(code, 0u);
}

TEST_F(TwoProcessTest, HandedOverCommandsRunHiddenAndTheSecondStartExitsWithTheirOutcome) {
    OstraCtl(L"reset");
    const std::wstring dataFile = GetDataFilePath();
    DeleteFileW(dataFile.c_str());
    TChildProcess manager;
    ASSERT_TRUE(StartProcess(ProgramPath() + L" /hide", manager));
    HWND wnd = nullptr;
    ASSERT_TRUE(
        WaitFor([&] { return (wnd = FindWindowW(TNvMainGUIForm::ClassName, nullptr)) != nullptr; }, 60000));

    EXPECT_EQ(RunToEnd(ProgramPath() + L" /add:letter=R,size=16M"), 0u);
    std::string list;
    OstraCtl(L"list", &list);
    // 16M is 16 * 1024 * 1024 = 16777216 bytes; the list must hold a disk R of that size.
    EXPECT_NE(list.find(" R 16777216 "), std::string::npos) << list;
    EXPECT_FALSE(IsWindowVisible(wnd));

    // The manager reports the error in its box; the second start waits for
    // the commands to end and then exits with 1.
    TChildProcess second;
    // Mounting Z fails, so the manager shows an error box, and this start waits for the outcome.
    ASSERT_TRUE(StartProcess(ProgramPath() + L" /mount:Z", second));
    // The box's window exists before its text control has been filled.
    HWND box = nullptr;
    wchar_t text[256] = {};
    ASSERT_TRUE(WaitFor(
        [&] {
            box = FindMessageBox(manager.Id);
            // The box exists before its text is filled in, so the wait also needs text of non-zero
            // length.
            return box != nullptr && GetDlgItemTextW(box, 0xFFFF, text, 256) > 0; // the box's text control
        },
        60000));
    EXPECT_STREQ(text, L"Command line error: disk Z is not found");
    // The second start is still running while the box is open.
    EXPECT_EQ(WaitForSingleObject(second.Process, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // Pressing OK ends the commands, and the second start then exits with 1.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    DWORD code = 12345;
    EXPECT_TRUE(second.WaitPumping(60000, &code));
    EXPECT_EQ(code, 1u);
    EXPECT_FALSE(IsWindowVisible(wnd));

    // Without mounted logon disks the Exit command asks nothing.
    EXPECT_EQ(RunToEnd(ProgramPath() + L" /del:all"), 0u);
    PostMessageW(wnd, WM_COMMAND, aiExitApplication, 0);
    EXPECT_TRUE(manager.WaitPumping(30000, &code));
    // The data file and the disk list are cleared again so that later tests start empty.
    DeleteFileW(dataFile.c_str());
    OstraCtl(L"reset");
}

} // namespace
