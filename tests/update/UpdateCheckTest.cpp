// The version check against a real HTTP server on the loopback interface:
// each answer a server can give, the windows shown meanwhile, and the
// automatic check's options.
#include <gtest/gtest.h>

#include "localisation/LangClass.h"
#include "support/TestSupport.h"
#include "ui/Dpi.h"
#include "ui/UiTestSupport.h"
#include "update/LoopbackHttpServer.h"
#include "update/UpdateCheck.h"
#include "update/UpdateCheckForms.h"
#include "version.h"

#include <optional>

namespace {

using TAnswer = TLoopbackHttpServer::TAnswer;
using namespace UpdateCheck;

// Given to the checker as the application title; it is the caption of the information box and
// appears in the update dialog's text.
const wchar_t* const Title = L"Norvaxa RAM Disk";
// The address the Download button must pass to the document opener.
const wchar_t* const ProductPage = L"https://www.norvaxa.com/";

// One function-static server, created on first use and shared by every test in the process. Its
// request counts accumulate across tests, which is why the counting tests compare against a value
// taken before the check.
TLoopbackHttpServer& Server() {
    static TLoopbackHttpServer server({
        {"/same", {200, "2.7\r\n"}},
        {"/older", {200, "2.6.9\r\n"}},
        {"/newer", {200, "2.8\r\n"}},
        {"/release", {200, "2.7.1.0\n"}},
        {"/bad", {200, "2.x"}},
        {"/blank", {200, " \r\n"}},
        {"/empty", {200, ""}},
        {"/missing", {404, "<html><head><title>404 Not Found</title></head><body>Not Found</body></html>"}},
        // A version number, then a megabyte of blanks: only the size is wrong.
        {"/big", {200, "2.7" + std::string(1 << 20, ' ')}},
        {"/hang", {200, "", true}},
    });
    return server;
}

// Watches for the update dialog while a check runs: records its texts and
// presses its button, or closes it.
class TUpdateDialogWatcher {
public:
    // FIdle runs Look. The thread timer has no window and no callback; it posts WM_TIMER every 20
    // ms, so the message queue keeps getting messages while a check or the dialog waits.
    explicit TUpdateDialogWatcher(bool PressDownload)
        : FPress(PressDownload), FIdle([this] { Look(); }), FTimer(SetTimer(nullptr, 0, 20, nullptr)) {}
    // The timer belongs to the thread, so it is killed with a null window handle.
    ~TUpdateDialogWatcher() { KillTimer(nullptr, FTimer); }

    // An empty optional means the dialog was never seen as a visible modal form during the check.
    std::optional<std::wstring> Caption, Info, Button;
    HWND Owner = nullptr;

private:
    // The form is skipped until it is visible and modal, so the texts come from the dialog as
    // shown. Pressing Download or closing the form then ends its modal loop so that CheckNow can
    // return.
    void Look() {
        HWND wnd = FindWindowW(L"TUpdateFoundForm", nullptr);
        TForm* form = TForm::FromHandle(wnd);
        if (!form || !form->Visible() || !form->IsModal())
            return;
        Caption = form->Window().Text();
        Info = form->Item(TUpdateFoundForm::InfoId).Text();
        Button = form->Item(TUpdateFoundForm::DownloadButtonId).Text();
        Owner = form->Window().Owner();
        if (FPress)
            form->ClickButton(TUpdateFoundForm::DownloadButtonId);
        else
            form->Close();
    }

    bool FPress;
    TIdleHandler FIdle;
    UINT_PTR FTimer;
};

struct UpdateCheckTest : testing::Test {
    void SetUp() override {
        // At 96 DPI sizes and positions stay in unscaled pixels, e.g. the 200 by 60 wait window;
        // TearDown sets 0 again.
        SetScreenDpiForTests(96);
        // Each test inspects TestPrompt().Calls() after a check, so it starts empty.
        TestPrompt().Clear();
        Checker.SetApplicationTitle(Title);
        // The lambda reads Local at every check, so a test may change it; 2.7 by default.
        Checker.SetLocalVersionSource([this] { return Local; });
        // Addresses are collected here instead of being opened.
        Checker.SetDocumentOpener([this](const std::wstring& Address) { Opened.push_back(Address); });
        Checker.SetTimeouts({2000, 1000, 3000});
    }
    void TearDown() override {
        TestPrompt().Clear();
        SetScreenDpiForTests(0);
    }
    // Points the checker at a path on the shared server and runs one check; Silent and the result
    // pass straight through.
    bool Check(const std::string& Path, bool Silent, HWND Owner = nullptr) {
        Checker.SetVersionFileURL(Server().Url(Path));
        return Checker.CheckNow(Owner, Silent);
    }

    std::wstring Local = L"2.7";
    std::vector<std::wstring> Opened;
    // Check replaces this URL before every server check; names under .invalid never resolve.
    TUpdateCheck Checker{L"https://unused.invalid/version.txt", ProductPage};
};

struct TServerCase {
    const char* Path;
    bool Silent;
    bool Result;
    const wchar_t* Box; // the one message box's text; nullptr for none
    // Compared with the box's flags masked by MB_ICONMASK; 0 when no box is expected.
    UINT Icon;
    const wchar_t* NewVersion; // the update dialog's new version; nullptr when it does not show
};

// Each case gets a fresh watcher that closes the update dialog without downloading, so Opened must
// still be empty at the end.
TEST_F(UpdateCheckTest, EachServerAnswer) {
    const std::wstring remoteError = L"Unable to read remote version information: ";
    const std::wstring unrecognized = remoteError + L"The server has returned an unrecognized answer: ";
    const std::wstring latest =
        L"No new version is available at this time. You are using the latest version.";
    const std::wstring noData = remoteError + L"The server has returned no data";
    const std::wstring bad = unrecognized + L"2.x";
    // An unrecognized answer is quoted only by its first 16 characters: "<html><head><tit" here,
    // and "2.7" followed by 13 blanks for /big.
    const std::wstring page404 = unrecognized + L"<html><head><tit";
    const std::wstring big = unrecognized + L"2.7" + std::wstring(13, L' ');
    // Windows reports the receive time-out as such, Wine as a terminated connection.
    const std::wstring timedOut = remoteError + L"The request has timed out.";
    const std::wstring terminated = remoteError + L"The connection with the server has been terminated.";
    // A silent check shows no box in any outcome, yet a newer version still opens the update
    // dialog, as the silent /newer case expects.
    const TServerCase cases[] = {
        {"/same", false, true, latest.c_str(), MB_ICONINFORMATION, nullptr},
        {"/same", true, true, nullptr, 0, nullptr},
        {"/newer", true, true, nullptr, 0, L"2.8"},
        // Any difference counts, also an older number or a spelled-out zero release.
        {"/older", false, true, nullptr, 0, L"2.6.9"},
        {"/release", false, true, nullptr, 0, L"2.7.1.0"},
        // Blanks only: an empty version, which differs.
        {"/blank", false, true, nullptr, 0, L""},
        {"/bad", false, false, bad.c_str(), MB_ICONERROR, nullptr},
        {"/bad", true, false, nullptr, 0, nullptr},
        {"/empty", false, false, noData.c_str(), MB_ICONERROR, nullptr},
        {"/missing", false, false, page404.c_str(), MB_ICONERROR, nullptr},
        {"/big", false, false, big.c_str(), MB_ICONERROR, nullptr},
        {"/hang", false, false, timedOut.c_str(), MB_ICONERROR, nullptr},
        {"/hang", true, false, nullptr, 0, nullptr},
    };
    for (const TServerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Path << (c.Silent ? " silent" : ""));
        // Clearing for each case makes calls hold only this case's boxes.
        TestPrompt().Clear();
        TUpdateDialogWatcher watcher(false);
        EXPECT_EQ(Check(c.Path, c.Silent), c.Result);
        const auto& calls = TestPrompt().Calls();
        if (c.Box) {
            // A failed ASSERT ends the whole test, not just this case; calls[0] below needs the
            // one entry.
            ASSERT_EQ(calls.size(), 1u);
            // The comparison is skipped only when a timed-out case got the terminated text; any
            // other mismatch still fails.
            if (calls[0].Text != terminated || c.Box != timedOut) {
                EXPECT_EQ(calls[0].Text, c.Box);
            }
            EXPECT_EQ(calls[0].Flags & MB_ICONMASK, c.Icon);
            // Errors leave the caption to Windows; the information box names the program.
            EXPECT_EQ(calls[0].Caption, c.Icon == MB_ICONERROR ? L"" : Title);
        } else {
            EXPECT_TRUE(calls.empty());
        }
        if (c.NewVersion) {
            ASSERT_TRUE(watcher.Info.has_value());
            // For /blank the expected text ends right after "New version: ", since the version is
            // empty.
            EXPECT_EQ(*watcher.Info,
                      L"New version of Norvaxa RAM Disk is available!\r\n\r\nYour version: 2.7\r\n"
                      L"New version: " +
                          std::wstring(c.NewVersion));
        } else {
            EXPECT_FALSE(watcher.Info.has_value());
        }
    }
    EXPECT_TRUE(Opened.empty());
}

// The owner is shown without being activated. The watcher presses Download, and the test checks
// the caption, the button text, that the dialog is owned by the given window, and that the product
// page alone was opened, once.
TEST_F(UpdateCheckTest, DownloadButtonOpensTheProductPage) {
    TTableForm owner;
    owner.Create({}, 300, 200);
    ShowWindow(owner.Handle(), SW_SHOWNOACTIVATE);
    TUpdateDialogWatcher watcher(true);
    EXPECT_TRUE(Check("/newer", false, owner.Handle()));
    EXPECT_EQ(watcher.Caption, L"Update Found");
    EXPECT_EQ(watcher.Button, L"&Download Now");
    EXPECT_EQ(watcher.Owner, owner.Handle());
    EXPECT_EQ(Opened, std::vector<std::wstring>{ProductPage});
}

// The texts are copied into the checker while German is current, and the language is switched back
// to English before the check, so the German texts seen afterwards can come only from SetText.
TEST_F(UpdateCheckTest, TranslatedTextsAreShown) {
    Lang().SetCurrLang(L"German");
    // Every text id from 0 to TextCount - 1 gets the current language's entry for its default
    // text.
    for (int id = 0; id < TUpdateCheck::TextCount; ++id) {
        auto text = static_cast<TUpdateCheck::TText>(id);
        Checker.SetText(text, Lang().GetItemName(TUpdateCheck::DefaultText(text)));
    }
    Lang().SetCurrLang(L"English");
    TUpdateDialogWatcher watcher(false);
    EXPECT_TRUE(Check("/newer", false));
    EXPECT_EQ(watcher.Caption, L"Update gefunden");
    ASSERT_TRUE(watcher.Info.has_value());
    EXPECT_EQ(*watcher.Info,
              L"Eine neue Version von Norvaxa RAM Disk ist verfügbar!\r\n\r\nIhre Version: 2.7\r\n"
              L"Neue Version: 2.8");
    // The successful check showed no box, so the error box of this failed check is the only call.
    EXPECT_FALSE(Check("/empty", false));
    ASSERT_EQ(TestPrompt().Calls().size(), 1u);
    EXPECT_EQ(TestPrompt().Calls()[0].Text,
              L"Die Versionsinformationen auf dem Server können nicht gelesen werden: "
              L"Der Server hat keine Daten zurückgegeben");
}

// While a server keeps the check waiting, the program keeps handling its
// messages behind the wait window, which has disabled the other windows.
TEST_F(UpdateCheckTest, ASilentServerFreezesNothing) {
    TTableForm owner;
    owner.Create({}, 300, 200);
    ShowWindow(owner.Handle(), SW_SHOWNOACTIVATE);
    TTableForm other;
    other.Create({}, 100, 100);
    ShowWindow(other.Handle(), SW_SHOWNOACTIVATE);

    // A timer's messages are handled meanwhile: each looks at the windows.
    static struct TSeen {
        HWND Owner, Other;
        int Ticks = 0;
        bool OwnerEnabled = true, OtherEnabled = true, WaitVisible = false;
        std::wstring WaitText;
    } seen;
    seen = TSeen{owner.Handle(), other.Handle(), 0, true, true, false, {}};
    // The callback runs only when messages are dispatched during the wait, so Ticks above zero
    // shows that messages are handled.
    UINT_PTR timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
        ++seen.Ticks;
        seen.OwnerEnabled = IsWindowEnabled(seen.Owner);
        seen.OtherEnabled = IsWindowEnabled(seen.Other);
        HWND wait = FindWindowW(L"TOnlineVersionCheckWaitForm", nullptr);
        seen.WaitVisible = wait && IsWindowVisible(wait);
        if (wait)
            seen.WaitText = TWindow(GetDlgItem(wait, TOnlineVersionCheckWaitForm::InfoId)).Text();
    });
    // Silent, so the timed-out check returns false with no box, while the wait window is still
    // shown.
    EXPECT_FALSE(Check("/hang", true, owner.Handle()));
    KillTimer(nullptr, timer);
    EXPECT_GT(seen.Ticks, 0);
    // Both the owner and an unrelated window are disabled while the check waits.
    EXPECT_FALSE(seen.OwnerEnabled);
    EXPECT_FALSE(seen.OtherEnabled);
    EXPECT_TRUE(seen.WaitVisible);
    EXPECT_EQ(seen.WaitText, L"Checking for Update ...");
    // Afterwards everything is enabled again.
    EXPECT_TRUE(owner.Window().Enabled());
    EXPECT_TRUE(other.Window().Enabled());
}

TEST_F(UpdateCheckTest, WaitWindowOverAHiddenOwnerShowsAndDisablesNothing) {
    // The owner is created but never shown; the wait window then stays hidden and disables no
    // window.
    TTableForm owner;
    owner.Create({}, 300, 200);
    TTableForm other;
    other.Create({}, 100, 100);
    ShowWindow(other.Handle(), SW_SHOWNOACTIVATE);
    TProgressWindow wait(owner.Handle());
    wait.SetLabelText(L"Checking for Update ...");
    EXPECT_FALSE(wait.WaitForm().Visible());
    EXPECT_TRUE(other.Window().Enabled());
    EXPECT_TRUE(wait.WaitForm().DisabledWindows().empty());
}

// Worked numbers: the owner, 500 by 400 at (100, 100), has its centre at (350, 300); a 200 by 60
// window centred there starts at 350 - 100 = 250 and 300 - 30 = 270.
TEST_F(UpdateCheckTest, WaitWindowIsCentredOnItsOwner) {
    TTableForm owner;
    owner.Create({}, 300, 200);
    MoveWindow(owner.Handle(), 100, 100, 500, 400, FALSE);
    ShowWindow(owner.Handle(), SW_SHOWNOACTIVATE);
    TProgressWindow wait(owner.Handle());
    RECT r = wait.WaitForm().Window().WindowRect();
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 60);
    EXPECT_EQ(r.left, 250);
    EXPECT_EQ(r.top, 270);
    EXPECT_TRUE(wait.WaitForm().Visible());
}

// A throwing source makes the local version unreadable. The silent check shows nothing, the other
// shows one box with the exception's message, and the unchanged request count shows that no
// request is sent when the local version fails.
TEST_F(UpdateCheckTest, UnreadableLocalVersion) {
    Checker.SetLocalVersionSource([]() -> std::wstring { throw Exception(L"The resource is missing."); });
    const int before = Server().RequestCount("/same");
    EXPECT_FALSE(Check("/same", true));
    EXPECT_TRUE(TestPrompt().Calls().empty());
    EXPECT_FALSE(Check("/same", false));
    ASSERT_EQ(TestPrompt().Calls().size(), 1u);
    EXPECT_EQ(TestPrompt().Calls()[0].Text,
              L"Unable to read local version information: The resource is missing.");
    // The server was never asked.
    EXPECT_EQ(Server().RequestCount("/same"), before);
}

// This checker is built outside the fixture, so it has no local version source set. 42 is the
// length of the message prefix, so the size check requires some reason after it.
TEST_F(UpdateCheckTest, ProgramWithoutVersionResource) {
    // By default the running program's file is read; this test program has no version resource.
    TUpdateCheck checker(Server().Url("/same"), ProductPage);
    EXPECT_FALSE(checker.CheckNow(nullptr, false));
    ASSERT_EQ(TestPrompt().Calls().size(), 1u);
    EXPECT_EQ(TestPrompt().Calls()[0].Text.rfind(L"Unable to read local version information: ", 0), 0u);
    EXPECT_GT(TestPrompt().Calls()[0].Text.size(), 42u);
}

// The built program's version resource must read as FormatLocalVersion gives for the build's
// version macros.
TEST_F(UpdateCheckTest, ProgramVersionAsTheVersionFileWritesIt) {
    EXPECT_EQ(TUpdateCheck::ReadFileVersion(BinDir() + L"NorvaxaRamDisk.exe"),
              FormatLocalVersion(NORVAXA_VERSION_MAJOR, NORVAXA_VERSION_MINOR, NORVAXA_VERSION_PATCH));
}

// Today's local date as a day number, the unit LastAutoCheckDate is stored in.
int32_t TodayNumber() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return DayNumber(now.wYear, now.wMonth, now.wDay);
}

// Seven days since the last check is not due, eight is, and a disabled check never runs, not even
// after 30. A check that ran moves the saved date to today; otherwise the date is saved unchanged.
TEST_F(UpdateCheckTest, AutomaticCheckFromTheEighthDayOn) {
    Checker.SetVersionFileURL(Server().Url("/same"));
    const int32_t today = TodayNumber();
    struct TCase {
        bool Enabled;
        int32_t DaysAgo;
        bool Checks;
    } cases[] = {{true, 7, false}, {true, 8, true}, {false, 30, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.DaysAgo << " days ago, enabled " << c.Enabled);
        TMemoryOptionsStore store;
        store.WriteBool(L"AutoUpdate", L"AutoCheckEnabled", c.Enabled);
        store.WriteInteger(L"AutoUpdate", L"LastAutoCheckDate", today - c.DaysAgo);
        Checker.ReadOptions(store);
        int before = Server().RequestCount("/same");
        Checker.CheckAuto(nullptr);
        // The difference counts only this case's requests on the shared server.
        EXPECT_EQ(Server().RequestCount("/same") - before, c.Checks ? 1 : 0);
        Checker.SaveOptions(store);
        EXPECT_EQ(store.ReadInteger(L"AutoUpdate", L"LastAutoCheckDate", 0),
                  c.Checks ? today : today - c.DaysAgo);
        // Silent: equal versions show nothing.
        EXPECT_TRUE(TestPrompt().Calls().empty());
    }
}

// /empty makes the check fail, so the date from ten days ago is saved again unchanged. Being
// automatic, the failure shows no box.
TEST_F(UpdateCheckTest, FailedAutomaticCheckIsNotRemembered) {
    Checker.SetVersionFileURL(Server().Url("/empty"));
    TMemoryOptionsStore store;
    store.WriteBool(L"AutoUpdate", L"AutoCheckEnabled", true);
    store.WriteInteger(L"AutoUpdate", L"LastAutoCheckDate", TodayNumber() - 10);
    Checker.ReadOptions(store);
    Checker.CheckAuto(nullptr);
    Checker.SaveOptions(store);
    EXPECT_EQ(store.ReadInteger(L"AutoUpdate", L"LastAutoCheckDate", 0), TodayNumber() - 10);
    EXPECT_TRUE(TestPrompt().Calls().empty());
}

// With no stored keys the defaults are: ask, off, and today's date. The single queued yes answers
// the only prompt; the second call asks nothing, and after saving QueryForAutoCheck is 0 and the
// automatic check is on.
TEST_F(UpdateCheckTest, PermissionIsAskedOnce) {
    TMemoryOptionsStore store;
    Checker.ReadOptions(store); // missing keys: ask, off, today
    Checker.SaveOptions(store);
    EXPECT_EQ(store.ReadString(L"AutoUpdate", L"QueryForAutoCheck"), L"1");
    EXPECT_EQ(store.ReadString(L"AutoUpdate", L"AutoCheckEnabled"), L"0");
    EXPECT_EQ(store.ReadInteger(L"AutoUpdate", L"LastAutoCheckDate", 0), TodayNumber());

    TestPrompt().QueueAnswer(IDYES);
    Checker.QueryUserPermission(nullptr);
    Checker.QueryUserPermission(nullptr);
    ASSERT_EQ(TestPrompt().Calls().size(), 1u);
    EXPECT_EQ(TestPrompt().Calls()[0].Text,
              L"Would you like to check for new versions of Norvaxa RAM Disk automatically?");
    EXPECT_EQ(TestPrompt().Calls()[0].Caption, Title);
    EXPECT_EQ(TestPrompt().Calls()[0].Flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(Checker.AutoCheckEnabled());
    Checker.SaveOptions(store);
    EXPECT_EQ(store.ReadString(L"AutoUpdate", L"QueryForAutoCheck"), L"0");
    EXPECT_EQ(store.ReadString(L"AutoUpdate", L"AutoCheckEnabled"), L"1");
}

} // namespace
