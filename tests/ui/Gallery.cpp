// NorvaxaGallery.exe: opens one of the program's windows on its own, so the
// screenshot script can render every window without driving the manager.
//
//   NorvaxaGallery.exe <window> [language] [rect-file]
//
// Once the window is up, the screen rectangle covering this program's
// visible windows is written to rect-file ("x y width height"); a few
// seconds later the program ends by itself.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "app/ConfigFile.h"
#include "app/MainGUI.h"
#include "dialogs/About.h"
#include "dialogs/BusyDialog.h"
#include "dialogs/ProductInfo.h"
#include "localisation/LangClass.h"
#include "model/Volumes.h"
#include "ui/Form.h"
#include "ui/MessageLoop.h"
#include "ui/Prompt.h"
#include "update/UpdateCheck.h"
#include "update/UpdateCheckForms.h"
#include "version.h"

namespace {

std::wstring GRectFile;

BOOL CALLBACK AddVisible(HWND Wnd, LPARAM Union) {
    if (IsWindowVisible(Wnd)) {
        RECT r;
        GetWindowRect(Wnd, &r);
        auto* u = reinterpret_cast<RECT*>(Union);
        UnionRect(u, u, &r);
    }
    return TRUE;
}

void CALLBACK WriteRect(HWND, UINT, UINT_PTR Timer, DWORD) {
    KillTimer(nullptr, Timer);
    RECT u{};
    EnumThreadWindows(GetCurrentThreadId(), &AddVisible, reinterpret_cast<LPARAM>(&u));
    if (!GRectFile.empty()) {
        FILE* f = _wfopen(GRectFile.c_str(), L"w");
        if (f) {
            fprintf(f, "%ld %ld %ld %ld\n", u.left, u.top, u.right - u.left, u.bottom - u.top);
            fclose(f);
        }
    }
}

void CALLBACK EndProgram(HWND, UINT, UINT_PTR, DWORD) {
    ExitProcess(0);
}

std::wstring Tr(const wchar_t* Text) {
    return Lang().GetItemName(Text);
}

std::wstring Fill(std::wstring Pattern, const wchar_t* Placeholder, const std::wstring& Value) {
    size_t at = Pattern.find(Placeholder);
    if (at != std::wstring::npos)
        Pattern.replace(at, wcslen(Placeholder), Value);
    return Pattern;
}

int Box(const std::wstring& Text, UINT Flags) {
    return Prompt().ShowMessageBox(nullptr, Text, ProductTitle, Flags);
}

// A version checker with the texts of the current language, as the main window translates it.
TUpdateCheck TranslatedChecker() {
    TUpdateCheck checker(VersionFileAddress, ProductPageAddress);
    checker.SetApplicationTitle(ProductTitle);
    checker.SetDocumentOpener([](const std::wstring&) {});
    for (int id = 0; id < TUpdateCheck::TextCount; ++id) {
        auto text = static_cast<TUpdateCheck::TText>(id);
        checker.SetText(text, Tr(TUpdateCheck::DefaultText(text)));
    }
    return checker;
}

// A stand-in for the main window under the busy indicator.
class TOwnerForm : public TForm {
public:
    void Create() {
        TFormSpec spec{L"TGalleryOwner", ProductTitle};
        spec.Style = WS_OVERLAPPEDWINDOW;
        spec.ExStyle = 0;
        spec.ClientWidth = 507;
        spec.ClientHeight = 408;
        spec.Position = TFormPosition::fpScreenCenter;
        CreateForm(spec, nullptr);
    }
};

// The real main window over a fresh configuration: none, or disks of both kinds.
void ShowMainWindow(bool WithDisks) {
    const std::wstring language = Lang().CurrLang();
    RegSetKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Norvaxa\\Tarnwell\\General", L"Language", REG_SZ,
                    language.c_str(), static_cast<DWORD>((language.size() + 1) * sizeof(wchar_t)));
    RegSetKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Norvaxa\\Tarnwell\\General", L"ShowTrayWarning", REG_SZ,
                    L"False", sizeof(L"False"));
    const std::wstring dataFile = GetDataFilePath();
    DeleteFileW(dataFile.c_str());
    // A fresh engine: ostractl beside this program resets it.
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring ostractl = std::wstring(path, length);
    ostractl = L"\"" + ostractl.substr(0, ostractl.find_last_of(L'\\') + 1) + L"ostractl.exe\" reset";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, ostractl.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                       &startup, &process)) {
        WaitForSingleObject(process.hProcess, 10000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    TUserVolumeList engineSide;
    if (WithDisks) {
        const char* config =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ramdisk><mount>"
            "<item><filesystem>3</filesystem><letter>R</letter><size>512</size><image><filename/></image>"
            "<removable>true</removable><wipe>true</wipe><mountable>true</mountable></item>"
            "<item><filesystem>2</filesystem><letter>S</letter><size>2048</size>"
            "<image><filename>C:\\Images\\scratch.img</filename></image><savetoimage>true</savetoimage>"
            "<mountable>false</mountable></item>"
            "</mount></ramdisk>\n";
        if (FILE* f = _wfopen(dataFile.c_str(), L"wb")) {
            fputs(config, f);
            fclose(f);
        }
        auto boot = std::make_unique<TBootVolume>();
        boot->SetLetter(L'T');
        boot->SetSize(256ull * 1048576);
        boot->SetFileSystem(fsNTFS);
        boot->SetCompressed(true);
        boot->SetSpecNuma(true);
        boot->SetNumaNode(0);
        TUserVolume* disk = boot.get();
        engineSide.Add(std::move(boot));
        disk->Mount();
    }
    TNvMainGUIForm form;
    form.SetStartCommandLine(L"NorvaxaRamDisk.exe");
    form.Create(true);
    RunMessageLoop();
}

const std::map<std::wstring, std::function<void()>>& Windows() {
    static const std::map<std::wstring, std::function<void()>> windows{
        {L"about",
         [] {
             TAboutForm about(std::to_wstring(NORVAXA_VERSION_MAJOR) + L"." +
                                  std::to_wstring(NORVAXA_VERSION_MINOR) + L"." +
                                  std::to_wstring(NORVAXA_VERSION_PATCH),
                              {});
             about.Execute(nullptr);
         }},
        {L"main-empty", [] { ShowMainWindow(false); }},
        {L"main-disks", [] { ShowMainWindow(true); }},
        {L"busy",
         [] {
             TOwnerForm owner;
             owner.Create();
             ShowWindow(owner.Handle(), SW_SHOW);
             UpdateWindow(owner.Handle());
             TProgressWindow busy(owner.Handle());
             busy.SetLabelText(Tr(L"Mounting..."));
             RunMessageLoop();
         }},
        {L"update-checking",
         [] {
             TOwnerForm owner;
             owner.Create();
             ShowWindow(owner.Handle(), SW_SHOW);
             UpdateWindow(owner.Handle());
             UpdateCheck::TProgressWindow wait(owner.Handle());
             wait.SetLabelText(Tr(L"Checking for Update") + L" ...");
             RunMessageLoop();
         }},
        {L"update-found", [] { TranslatedChecker().ShowUpdateDialog(nullptr, L"2.7.1", L"2.8"); }},
        {L"update-none",
         [] {
             Box(Tr(L"No new version is available at this time. You are using the latest version."),
                 MB_OK | MB_ICONINFORMATION);
         }},
        {L"update-error",
         [] {
             Prompt().ShowMessageBox(
                 nullptr, Tr(L"Unable to read remote version information") + L": The request has timed out.",
                 L"", MB_OK | MB_ICONERROR);
         }},
        {L"msg-error",
         [] {
             Box(Fill(Tr(L"Unable to dismount volume %s"), L"%s", L"R:") +
                     L"\n32 The process cannot access the file because it is being used by another process.",
                 MB_OK | MB_ICONERROR);
         }},
        {L"msg-warning",
         [] { Box(Tr(L"One or more volumes could not be mounted."), MB_OK | MB_ICONWARNING); }},
        {L"msg-info",
         [] { Box(Tr(L"All RAM disks have been mounted successfully"), MB_OK | MB_ICONINFORMATION); }},
        {L"msg-confirm",
         [] {
             Box(Fill(Tr(L"There are %d logon-time RAM disks mounted. If you quit the application now, they "
                         L"will be "
                         L"immediately dismounted."),
                      L"%d", L"2") +
                     L"\n\n" + Tr(L"Please confirm dismounting all these RAM disks."),
                 MB_OKCANCEL | MB_ICONQUESTION);
         }},
        {L"msg-optout",
         [] {
             bool checked = false;
             Prompt().MessageWithCheckBox(
                 nullptr,
                 Tr(L"The application will remain running in the system tray. In order to "
                    L"quit it choose 'Quit' from the popup menu."),
                 ProductTitle, MB_ICONINFORMATION, Tr(L"Don't show this again"), checked);
         }},
    };
    return windows;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 2 || !Windows().count(argv[1])) {
        std::wstring names;
        for (auto& [name, show] : Windows())
            names += name + L" ";
        fwprintf(stderr, L"usage: NorvaxaGallery <window> [language] [rect-file]\nwindows: %ls\n",
                 names.c_str());
        return 2;
    }
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    Lang();
    if (argc > 2)
        Lang().SetCurrLang(argv[2]);
    if (argc > 3)
        GRectFile = argv[3];
    SetTimer(nullptr, 0, 1500, &WriteRect);
    SetTimer(nullptr, 0, 6000, &EndProgram);
    Windows().at(argv[1])();
    return 0;
}
