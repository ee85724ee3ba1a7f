// The TEMP folder dialog against a registry key of the test's own: reading
// the variables, writing them with the change announced, the remembered
// list, and the failures that must leave the variables as they were.
#include "dialogs/DialogTestSupport.h"
#include "dialogs/TempFolder.h"
#include "ui/UiTestSupport.h"

#include <aclapi.h>

#include <optional>

namespace {

// SetUp points the dialog at this key under HKEY_CURRENT_USER, and TearDown resets it to an empty
// name.
const wchar_t* const TestKey = L"Software\\NorvaxaTests\\Environment";

// A value as stored: kind and text (a number's text for REG_DWORD).
struct TStored {
    // The REG_NONE default lets value_or(TStored{}) give an empty text for a missing value.
    DWORD Type = REG_NONE;
    std::wstring Text;
    bool operator==(const TStored&) const = default;
};

// Returns nullopt when the key or the value is missing, which tells "never written" apart from
// "written empty".
std::optional<TStored> Stored(const wchar_t* Name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, TestKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::nullopt;
    BYTE data[2048] = {};
    // The buffer starts zeroed and one wchar_t is held back from the size given, so a string
    // stored without its terminator still reads as terminated. At most 2046 bytes, 1023
    // characters, are read.
    DWORD size = sizeof(data) - sizeof(wchar_t), type = 0;
    LSTATUS rc = RegQueryValueExW(key, Name, nullptr, &type, data, &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return std::nullopt;
    if (type == REG_DWORD)
        return TStored{type, std::to_wstring(*reinterpret_cast<DWORD*>(data))};
    // Any other type is read as text, REG_SZ and REG_EXPAND_SZ among them.
    return TStored{type, reinterpret_cast<const wchar_t*>(data)};
}

void Store(const wchar_t* Name, DWORD Type, const std::wstring& Text, bool WithZero = true) {
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, TestKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    if (Type == REG_DWORD) {
        // stoul throws on text that is not a number; the tests pass only digits with REG_DWORD.
        DWORD number = std::stoul(Text);
        RegSetValueExW(key, Name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
    } else {
        RegSetValueExW(key, Name, 0, Type, reinterpret_cast<const BYTE*>(Text.c_str()),
                       static_cast<DWORD>((Text.size() + (WithZero ? 1 : 0)) * sizeof(wchar_t)));
    }
    RegCloseKey(key);
}

// Gives everyone read access to the key and nothing more (or full access again).
void SetKeyReadOnly(bool ReadOnly) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, TestKey, 0, READ_CONTROL | WRITE_DAC, &key), ERROR_SUCCESS);
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof(sid);
    CreateWellKnownSid(WinWorldSid, nullptr, sid, &sidSize);
    EXPLICIT_ACCESSW access{};
    // SET_ACCESS with a null old ACL builds a DACL holding only this entry for everyone. In
    // read-only mode, writes are refused even to the key's owner.
    access.grfAccessPermissions = ReadOnly ? KEY_READ : KEY_ALL_ACCESS;
    access.grfAccessMode = SET_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sid);
    PACL acl = nullptr;
    ASSERT_EQ(SetEntriesInAclW(1, &access, nullptr, &acl), ERROR_SUCCESS);
    SECURITY_DESCRIPTOR sd;
    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    // The ACL is freed only after RegSetKeySecurity has applied it.
    SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE);
    EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd), ERROR_SUCCESS);
    LocalFree(acl);
    RegCloseKey(key);
}

// Full access is restored before deleting, because a key left with a read-only DACL would refuse
// the delete.
void DeleteTestKey() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, TestKey, 0, READ_CONTROL, &key) == ERROR_SUCCESS) {
        RegCloseKey(key);
        SetKeyReadOnly(false);
    }
    // The parent key is deleted too, so a missing key is the normal state at the start of a test.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\NorvaxaTests");
}

// A hidden top-level window that hears the setting-change broadcasts.
class TBroadcastListener {
public:
    TBroadcastListener() {
        WNDCLASSW cls{};
        cls.lpfnWndProc = &Proc;
        cls.hInstance = GetModuleHandleW(nullptr);
        cls.lpszClassName = L"NorvaxaTestBroadcastListener";
        // If the class is already registered, as with a second listener in one process,
        // RegisterClassW fails and CreateWindowExW uses the earlier registration.
        RegisterClassW(&cls);
        // The window is top-level, since messages sent to HWND_BROADCAST reach only top-level
        // windows. It is never shown.
        FWnd = CreateWindowExW(0, cls.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               cls.hInstance, nullptr);
        // Until this line GWLP_USERDATA is zero, so messages sent during creation pass through
        // without being recorded.
        SetWindowLongPtrW(FWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~TBroadcastListener() { DestroyWindow(FWnd); }
    // The texts of the setting changes heard so far.
    const std::vector<std::wstring>& Heard() const { return FHeard; }

private:
    static LRESULT CALLBACK Proc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
        auto* self = reinterpret_cast<TBroadcastListener*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
        // Only WParam 0 is recorded. LParam names the changed area, such as "Environment", and a
        // null LParam is recorded as "<null>".
        if (self && Msg == WM_SETTINGCHANGE && WParam == 0)
            self->FHeard.push_back(LParam ? reinterpret_cast<const wchar_t*>(LParam) : L"<null>");
        return DefWindowProcW(Wnd, Msg, WParam, LParam);
    }
    HWND FWnd = nullptr;
    std::vector<std::wstring> FHeard;
};

struct TempFolderTest : DialogTest {
    void SetUp() override {
        DialogTest::SetUp();
        DeleteTestKey();
        TTempFolderForm::SetEnvironmentKeyForTests(TestKey);
    }
    void TearDown() override {
        TTempFolderForm::SetEnvironmentKeyForTests(L"");
        DeleteTestKey();
        DialogTest::TearDown();
    }
    // Replaces and destroys any earlier form; the reference stays valid until the next Open or the
    // end of the fixture.
    TTempFolderForm& Open(const std::wstring& Backup) {
        Form = std::make_unique<TTempFolderForm>(Backup);
        Form->Create(nullptr);
        return *Form;
    }
    // OK as the user presses it; true when the dialog would close.
    bool PressOK() {
        // The result is reset first, so a refused OK reads as mrNone rather than as an earlier
        // press's result.
        Form->SetModalResult(mrNone);
        Form->ClickButton(IDOK);
        return Form->ModalResult() == mrOk;
    }
    std::unique_ptr<TTempFolderForm> Form;
    // The listener is a fixture member, created before any form, so it hears every broadcast the
    // test's forms make.
    TBroadcastListener Listener;
};

TEST_F(TempFolderTest, ShowsTheVariablesUnexpandedAndTheRememberedFolders) {
    Store(L"TEMP", REG_EXPAND_SZ, L"%USERPROFILE%\\AppData\\Local\\Temp");
    Store(L"TMP", REG_SZ, L"C:\\Tmp", false); // stored without its terminating zero
    // The quoted entry keeps its blank, so the remembered text gives two folders.
    TTempFolderForm& form = Open(L"R:\\Temp,\"C:\\My Temp\"");
    EXPECT_EQ(form.EditTemp().Text(), L"%USERPROFILE%\\AppData\\Local\\Temp");
    EXPECT_EQ(form.EditTmp().Text(), L"C:\\Tmp");
    const std::vector<std::wstring> offered = {L"R:\\Temp", L"C:\\My Temp"};
    EXPECT_EQ(Items(form.EditTemp()), offered);
    EXPECT_EQ(Items(form.EditTmp()), offered);
    EXPECT_EQ(form.Window().Text(), L"Windows Temporary Folder");
    EXPECT_EQ(form.Item(TTempFolderForm::LabelTempId).Text(), L"&TEMP");
    EXPECT_EQ(form.Item(TTempFolderForm::LabelTmpId).Text(), L"T&MP");
}

TEST_F(TempFolderTest, TranslatesTheCaptionAndButtonsButNotTheNames) {
    Lang().SetCurrLang(L"German");
    TTempFolderForm& form = Open(L"");
    EXPECT_EQ(form.Window().Text(), L"Temporärer Windows-Ordner");
    EXPECT_EQ(form.ModalCtlFrame().CancelButton().Text(), L"&Abbrechen");
    EXPECT_EQ(form.Item(TTempFolderForm::LabelTempId).Text(), L"&TEMP");
}

TEST_F(TempFolderTest, OkWritesExpandableStringsAnnouncesAndRemembersTheOldValue) {
    Store(L"TEMP", REG_EXPAND_SZ, L"c:\\Users\\me\\AppData\\Local\\Temp");
    Store(L"TMP", REG_EXPAND_SZ, L"%USERPROFILE%\\Temp");
    TTempFolderForm& form = Open(L"D:\\Temp,\"C:\\My Temp\"");
    form.EditTemp().SetText(L"R:\\Temp\\");
    form.EditTmp().SetText(L"R:\\");
    ASSERT_TRUE(PressOK());
    EXPECT_TRUE(Prompt().Calls().empty());
    EXPECT_EQ(Stored(L"TEMP"), (TStored{REG_EXPAND_SZ, L"R:\\Temp"}));
    EXPECT_EQ(Stored(L"TMP"), (TStored{REG_EXPAND_SZ, L"R:\\"})) << "a root keeps its backslash";
    EXPECT_EQ(Listener.Heard(), std::vector<std::wstring>{L"Environment"});
    // Both old values join the list, the TEMP value with its drive letter upper-cased. "%" sorts
    // before letters, so the TMP value comes first.
    EXPECT_EQ(form.TempBackup(),
              L"%USERPROFILE%\\Temp,\"C:\\My Temp\",C:\\Users\\me\\AppData\\Local\\Temp,D:\\Temp");
}

TEST_F(TempFolderTest, UnchangedBoxesAreWrittenAgainAsExpandableStrings) {
    Store(L"TEMP", REG_SZ, L"C:\\Temp");
    Store(L"TMP", REG_SZ, L"C:\\Temp");
    TTempFolderForm& form = Open(L"c:\\temp");
    ASSERT_TRUE(PressOK());
    EXPECT_EQ(Stored(L"TEMP"), (TStored{REG_EXPAND_SZ, L"C:\\Temp"}));
    EXPECT_EQ(Stored(L"TMP"), (TStored{REG_EXPAND_SZ, L"C:\\Temp"}));
    // The upper-case old value matches the remembered "c:\temp", so the list is unchanged.
    EXPECT_EQ(form.TempBackup(), L"c:\\temp") << "nothing replaced, nothing new; no second entry by case";
}

TEST_F(TempFolderTest, AnEmptyBoxLeavesItsVariableAlone) {
    // TEMP holds a number: it reads as absent, and only a typed folder replaces it.
    struct TCase {
        const char* Name;
        const wchar_t* TempBox;
        const wchar_t* TmpBox;
        TStored Temp, Tmp;
        size_t Broadcasts;
    } cases[] = {
        {"both empty", L"", L"  ", {REG_DWORD, L"5"}, {REG_SZ, L"C:\\Tmp"}, 0},
        {"TMP typed", L"", L"R:\\Tmp", {REG_DWORD, L"5"}, {REG_EXPAND_SZ, L"R:\\Tmp"}, 1},
        {"TEMP typed", L"R:\\Temp", L"", {REG_EXPAND_SZ, L"R:\\Temp"}, {REG_SZ, L"C:\\Tmp"}, 1},
    };
    for (const TCase& c : cases) {
        // The values are stored again for every row, because an earlier row's OK may have
        // rewritten them.
        Store(L"TEMP", REG_DWORD, L"5");
        Store(L"TMP", REG_SZ, L"C:\\Tmp");
        // Broadcasts are counted from here on, because the listener keeps those heard in earlier
        // rows.
        const size_t heard = Listener.Heard().size();
        TTempFolderForm& form = Open(L"");
        EXPECT_EQ(form.EditTemp().Text(), L"") << c.Name;
        form.EditTemp().SetText(c.TempBox);
        form.EditTmp().SetText(c.TmpBox);
        EXPECT_TRUE(PressOK()) << c.Name;
        EXPECT_EQ(Stored(L"TEMP"), c.Temp) << c.Name;
        EXPECT_EQ(Stored(L"TMP"), c.Tmp) << c.Name;
        EXPECT_EQ(Listener.Heard().size() - heard, c.Broadcasts) << c.Name;
        // Only the row that replaces TMP remembers its old value "C:\Tmp". TEMP's number reads as
        // absent, so it leaves nothing to remember.
        EXPECT_EQ(form.TempBackup(), c.TmpBox == std::wstring(L"R:\\Tmp") ? L"C:\\Tmp" : L"") << c.Name;
    }
}

TEST_F(TempFolderTest, AKeyThatCannotBeWrittenShowsTheErrorAndChangesNothing) {
    struct TCase {
        const char* Name;
        std::function<void()> Break;
        LSTATUS Code;
    } cases[] = {
        {"key gone", [] { DeleteTestKey(); }, ERROR_FILE_NOT_FOUND},
        {"key read-only", [] { SetKeyReadOnly(true); }, ERROR_ACCESS_DENIED},
    };
    for (const TCase& c : cases) {
        // Each row starts from a deleted key, which also clears a read-only key left by the row
        // before.
        DeleteTestKey();
        Store(L"TEMP", REG_EXPAND_SZ, L"C:\\Temp");
        TTempFolderForm& form = Open(L"D:\\Temp");
        form.EditTemp().SetText(L"R:\\Temp");
        form.EditTmp().SetText(L"R:\\Temp");
        // The key is broken after the form has read it and before OK is pressed.
        c.Break();
        Prompt().Clear();
        EXPECT_FALSE(PressOK()) << c.Name << ": the dialog stays open";
        ASSERT_EQ(Prompt().Calls().size(), 1u) << c.Name;
        wchar_t system[512] = {};
        // The system's text for the code. Only its first 10 characters are looked for in the
        // message.
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, c.Code, 0, system,
                       512, nullptr);
        const std::wstring& text = Prompt().Calls()[0].Text;
        // rfind with position 0 returns 0 only if the text begins with the prefix.
        EXPECT_EQ(text.rfind(L"The TEMP and TMP variables could not be changed: ", 0), 0u) << Narrow(text);
        EXPECT_NE(text.find(std::wstring(system).substr(0, 10)), std::wstring::npos)
            << c.Name << ": " << Narrow(text);
        EXPECT_EQ(Prompt().Calls()[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(form.TempBackup(), L"D:\\Temp") << c.Name;
        EXPECT_EQ(form.EditTemp().Text(), L"R:\\Temp") << c.Name;
        EXPECT_TRUE(Listener.Heard().empty()) << c.Name;
        // With the key read-only, TEMP must keep its old value and TMP must stay absent, so
        // nothing was half-written.
        if (c.Code == ERROR_ACCESS_DENIED) {
            EXPECT_EQ(Stored(L"TEMP"), (TStored{REG_EXPAND_SZ, L"C:\\Temp"}));
            EXPECT_EQ(Stored(L"TMP"), std::nullopt);
        }
    }
}

TEST_F(TempFolderTest, CancelWritesNothing) {
    Store(L"TEMP", REG_SZ, L"C:\\Temp");
    TTempFolderForm& form = Open(L"D:\\Temp");
    // The steps run while ShowModal waits. The final Cancel ends the dialog, so the typed folders
    // must reach neither the registry nor the list.
    TModalScript script({[&] { form.EditTemp().SetText(L"R:\\Temp"); },
                         [&] { form.EditTmp().SetText(L"R:\\Temp"); }, [&] { form.ClickButton(IDCANCEL); }});
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(Stored(L"TEMP"), (TStored{REG_SZ, L"C:\\Temp"}));
    EXPECT_EQ(Stored(L"TMP"), std::nullopt);
    EXPECT_EQ(form.TempBackup(), L"D:\\Temp");
    EXPECT_TRUE(Listener.Heard().empty());
}

TEST_F(TempFolderTest, KeyboardReachesTheBoxesAndEnterAndEscActAsTheButtons) {
    // The id of the box that has the focus (its edit field, in fact).
    auto focusedBox = [] { return GetDlgCtrlID(GetParent(GetFocus())); };
    struct TCase {
        const char* Name;
        // A zero in Keys stands for Alt+M, which is posted as a message rather than pressed as a
        // key.
        std::vector<UINT> Keys; // 0: Alt+M, the TMP label's mnemonic
        int Result;
        int FocusedBox; // after the keys, when the dialog stays open
    } cases[] = {
        {"Enter in TEMP presses OK", {VK_RETURN}, mrOk, 0},
        {"Esc presses Cancel", {VK_ESCAPE}, mrCancel, 0},
        {"Tab moves to TMP", {VK_TAB}, mrNone, TTempFolderForm::EditTmpId},
        {"Alt+M moves to TMP", {0}, mrNone, TTempFolderForm::EditTmpId},
        {"Enter with the list down closes the list only",
         {VK_F4, VK_RETURN},
         mrNone,
         TTempFolderForm::EditTempId},
    };
    for (const TCase& c : cases) {
        Store(L"TEMP", REG_SZ, L"C:\\Temp");
        TTempFolderForm& form = Open(L"R:\\Temp");
        int focused = 0;
        bool open = false;
        std::vector<std::function<void()>> steps{[&] { form.EditTemp().SetFocus(); },
                                                 [&] { form.EditTemp().SetText(L"R:\\Temp"); }};
        for (UINT key : c.Keys)
            steps.push_back([key] {
                // For a zero key, WM_SYSCHAR with bit 29 of lParam set marks Alt as held, so the
                // character 'm' reaches the TMP label's mnemonic.
                if (key)
                    PressKey(key);
                else
                    PostMessageW(GetFocus(), WM_SYSCHAR, L'm', 1 << 29);
            });
        // Focus and visibility are recorded before the closing Cancel.
        steps.push_back([&] {
            focused = focusedBox();
            open = form.Visible();
        });
        steps.push_back([&] { form.ClickButton(IDCANCEL); });
        TIdleScript script(form, steps);
        const int result = form.ShowModal();
        // For rows that stay open, the result comes from the closing Cancel, so these rows check
        // that the dialog stayed open and where the focus went.
        if (c.Result == mrNone) {
            EXPECT_TRUE(open) << c.Name;
            EXPECT_EQ(focused, c.FocusedBox) << c.Name;
            EXPECT_EQ(result, mrCancel) << c.Name;
        } else {
            EXPECT_EQ(result, c.Result) << c.Name;
        }
        // Only Enter leads to OK and writes R:\Temp; every other row ends with Cancel and leaves
        // C:\Temp.
        const std::wstring written = c.Result == mrOk ? L"R:\\Temp" : L"C:\\Temp";
        EXPECT_EQ(Stored(L"TEMP").value_or(TStored{}).Text, written) << c.Name;
    }
}

} // namespace
