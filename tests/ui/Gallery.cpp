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
#include <memory>
#include <string>

#include "app/ConfigFile.h"
#include "app/MainGUI.h"
#include "app/RegistryUtil.h"
#include "app/StartUp.h"
#include "base/Text.h"
#include "dialogs/About.h"
#include "dialogs/AddDisk.h"
#include "dialogs/AddDiskMoreSettings.h"
#include "dialogs/AutoLaunch.h"
#include "dialogs/BusyDialog.h"
#include "dialogs/CreateImage.h"
#include "dialogs/MountImage.h"
#include "dialogs/ProductInfo.h"
#include "dialogs/TempFolder.h"
#include "dialogs/Settings.h"
#include "dialogs/UnmountImage.h"
#include "engine/VirtualVolume.h"
#include "model/Volumes.h"
#include "localisation/LangClass.h"
#include "mainwindow/MainCommands.h"
#include "ui/Form.h"
#include "ui/ListView.h"
#include "ui/MessageLoop.h"
#include "ui/Messages.h"
#include "ui/Prompt.h"
#include "update/UpdateCheck.h"
#include "update/UpdateCheckForms.h"
#include "version.h"

namespace {

std::wstring GRectFile;
UINT_PTR GRectTimer = 0;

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

// For a window that takes long to set up: the rectangle is written a moment
// after this call instead.
void RestartRectTimer(UINT DelayMs) {
    KillTimer(nullptr, GRectTimer);
    GRectTimer = SetTimer(nullptr, 0, DelayMs, &WriteRect);
}

void CALLBACK EndProgram(HWND, UINT, UINT_PTR, DWORD) {
    ExitProcess(0);
}

// What a window does once it is up (a click that brings up a message box).
std::function<void()> GAfterShow;

void CALLBACK RunAfterShow(HWND, UINT, UINT_PTR Timer, DWORD) {
    KillTimer(nullptr, Timer);
    if (GAfterShow)
        GAfterShow();
}

// Shows a dialog modally and runs Then once it is up.
template <typename TDialog> void ShowDialog(TDialog& Dialog, std::function<void()> Then = {}) {
    GAfterShow = std::move(Then);
    SetTimer(nullptr, 0, 300, &RunAfterShow);
    Dialog.ShowModal();
}

std::wstring TempFile(const wchar_t* Name) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    return std::wstring(dir) + Name;
}

// Two image volumes, on R: and S:. The engine is fresh (see wWinMain), so
// both letters are free.
void MountTwoImages() {
    const std::pair<const wchar_t*, wchar_t> images[] = {{L"Projects.img", L'R'}, {L"Build cache.img", L'S'}};
    uint64_t size = 64;
    for (auto [name, letter] : images) {
        TImageCreator creator;
        creator.SetFileName(TempFile(name));
        creator.SetOverwrite(true);
        creator.SetImageSize(size * 1048576);
        creator.SetFileSystem(3);
        creator.CreateImage();
        TDiskVolume volume;
        volume.SetImageFile(creator.FileName());
        volume.SetLetter(letter);
        volume.SetRemovable(true);
        volume.MountDiskVolume();
        size *= 8;
    }
}

// Runs ostractl, which sits beside this program, and waits for it.
void RunOstraCtl(const std::wstring& Arguments) {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring exe(path, length);
    exe = exe.substr(0, exe.find_last_of(L"\\/") + 1) + L"ostractl.exe";
    std::wstring cmd = L"\"" + exe + L"\" " + Arguments;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si,
                        &pi))
        throw Exception(L"Cannot start " + exe + L" (error " + std::to_wstring(GetLastError()) + L")");
    DWORD exitCode = 1;
    if (WaitForSingleObject(pi.hProcess, 10000) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &exitCode);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    if (exitCode != 0)
        throw Exception(L"ostractl " + Arguments + L" failed (exit code " + std::to_wstring(exitCode) + L")");
}

void SelectFileSystem(TCreateImageForm& Dialog, int Index) {
    Dialog.FileSystemComboBox().SetItemIndex(Index);
    SendMessageW(Dialog.Handle(), WM_COMMAND,
                 MAKEWPARAM(TCreateImageForm::FileSystemComboBoxId, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Dialog.FileSystemComboBox().Handle()));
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

// The disk dialog as Disk > Add opens it, or filled in as when editing a disk.
void ShowAddDisk(bool Filled, bool FailedCheck) {
    static TAddDiskForm* dialog = nullptr;
    TAddDiskForm form(nullptr, false, 0);
    dialog = &form;
    form.SetFileSystem(Filled || FailedCheck ? fsFAT : fsRAW);
    if (Filled) {
        form.SetFileSystem(fsNTFS);
        form.SetSize(2048 * 1048576ull);
        form.SetLetter(L'R');
        form.SetRemovable(true);
        form.SetEraseEnabled(true);
        form.SetCreateFolders({L"Temp", L"Cache", L"Downloads"});
    }
    if (FailedCheck) {
        form.SetSize(4000 * 1048576ull);
        // OK once the dialog is up: the check's message shows over it.
        SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR Timer, DWORD) {
            KillTimer(nullptr, Timer);
            dialog->ClickButton(IDOK);
        });
    }
    form.ShowModal();
}

// The TEMP folder dialog on a key of the gallery's own: none (empty boxes),
// or one holding both variables, with three remembered folders. The filled
// state shows the remembered list dropped down; the failed one presses OK
// after the key went away.
void ShowTempFolder(bool Filled, bool Failed) {
    const wchar_t* key = L"Software\\NorvaxaGallery\\Environment";
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\NorvaxaGallery");
    if (Filled || Failed) {
        const wchar_t temp[] = L"%USERPROFILE%\\AppData\\Local\\Temp";
        RegSetKeyValueW(HKEY_CURRENT_USER, key, L"TEMP", REG_EXPAND_SZ, temp, sizeof(temp));
        RegSetKeyValueW(HKEY_CURRENT_USER, key, L"TMP", REG_EXPAND_SZ, temp, sizeof(temp));
    }
    TTempFolderForm::SetEnvironmentKeyForTests(key);
    static TTempFolderForm* dialog = nullptr;
    TTempFolderForm form(Filled || Failed ? L"R:\\Temp,D:\\Temp,\"C:\\My Temp\"" : L"");
    dialog = &form;
    form.Create(nullptr);
    if (Failed) {
        form.EditTemp().SetText(L"R:\\Temp");
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\NorvaxaGallery");
    }
    ShowDialog(form, [Filled, Failed] {
        if (Filled)
            dialog->EditTemp().Send(CB_SHOWDROPDOWN, TRUE);
        if (Failed)
            dialog->ClickButton(IDOK);
    });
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
        TFormSpec desc{L"TGalleryOwner", ProductTitle};
        desc.Style = WS_OVERLAPPEDWINDOW;
        desc.ExStyle = 0;
        desc.ClientWidth = 507;
        desc.ClientHeight = 408;
        desc.Position = TFormPosition::fpScreenCenter;
        CreateForm(desc, nullptr);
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

// The real main window with two disks, R mounted and S not, against the
// stand-in engine. EndMainWindow removes what it leaves behind.
std::unique_ptr<TNvMainGUIForm> MainWindowWithTwoDisks(bool Show) {
    // The window takes its language from the per-user settings.
    const std::wstring language = Lang().CurrLang();
    RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(SettingsKeyPath) + L"\\" + SettingsSection).c_str(),
                    L"Language", REG_SZ, language.c_str(),
                    static_cast<DWORD>((language.size() + 1) * sizeof(wchar_t)));
    DeleteFileW(GetDataFilePath().c_str());
    auto form = std::make_unique<TNvMainGUIForm>();
    form->SetQuitOnDestroy(false);
    form->SetStartCommandLine(L"NorvaxaRamDisk.exe");
    form->Create(Show);
    const struct {
        wchar_t Letter;
        uint64_t SizeMB;
        TFileSystemType FileSystem;
        bool Mount;
    } disks[] = {{L'R', 512, fsNTFS, true}, {L'S', 64, fsFAT32, false}};
    for (const auto& d : disks) {
        auto disk = std::make_unique<TLogonVolume>();
        disk->SetLetter(d.Letter);
        disk->SetSize(d.SizeMB * 1048576);
        disk->SetFileSystem(d.FileSystem);
        TUserVolume* added = disk.get();
        form->UserVolumeList()->Add(std::move(disk));
        if (d.Mount)
            added->Mount();
    }
    form->UpdateDisplay();
    return form;
}

// Keys posted before a popup menu opens are read by the menu's own loop.
void PostKeys(HWND Target, std::initializer_list<UINT> Keys) {
    for (UINT key : Keys) {
        PostMessageW(Target, WM_KEYDOWN, key, 0);
        PostMessageW(Target, WM_KEYUP, key, 0);
    }
}

// The engine's volumes and the configuration file end with the window, so
// the next run, and the real program's picture, start from nothing.
void EndMainWindow(std::unique_ptr<TNvMainGUIForm> Form) {
    for (const auto& disk : *Form->UserVolumeList())
        try {
            disk->Dismount(true);
        } catch (const Exception&) {
        }
    Form.reset();
    DeleteFileW(GetDataFilePath().c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKeyPath);
}

void CALLBACK CloseMenus(HWND, UINT, UINT_PTR Timer, DWORD) {
    KillTimer(nullptr, Timer);
    EndMenu();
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
        {L"adddisk", [] { ShowAddDisk(false, false); }},
        {L"adddisk-filled", [] { ShowAddDisk(true, false); }},
        {L"adddisk-failed", [] { ShowAddDisk(false, true); }},
        {L"adddiskmore",
         [] {
             TAddDiskMoreSettingsForm form(nullptr);
             form.SetEnableVolumeLabel(true);
             form.SetEnableCompression(true);
             form.SetEnableAutoFlush(true);
             form.SetPopupVolumeLabel(L"RAMDISK");
             form.SetPopupAutoFlush(true);
             form.SetPopupAutoFlushTime(60);
             form.SetPopupNumaNode(0);
             form.ShowModal();
         }},
        {L"main-context-menu",
         [] {
             auto form = MainWindowWithTwoDisks(true);
             // Activation after showing cancels any menu open by then: let it pass first.
             for (int i = 0; i < 30; ++i) {
                 ProcessMessages();
                 Sleep(10);
             }
             TListView list(form->ListViewHandle());
             list.SetSelected(0);
             SetTimer(nullptr, 0, 4000, &CloseMenus);
             RestartRectTimer(1000);
             // A popup menu opens only over a window in front.
             SetForegroundWindow(form->Handle());
             RECT row = list.ItemRect(0);
             POINT at{row.left + 60, row.bottom};
             ClientToScreen(form->ListViewHandle(), &at);
             SetCursorPos(at.x, at.y);
             SendMessageW(form->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(form->ListViewHandle()),
                          MAKELPARAM(at.x, at.y));
             EndMainWindow(std::move(form));
         }},
        {L"tray-menu",
         [] {
             auto form = MainWindowWithTwoDisks(false);
             // The menu opens at the cursor: somewhere with room below and right.
             SetCursorPos(200, 120);
             // Down to the RAM Disk entry, into it, and into the first disk.
             PostKeys(form->Handle(), {VK_DOWN, VK_DOWN, VK_RIGHT, VK_RIGHT});
             SetTimer(nullptr, 0, 4000, &CloseMenus);
             RestartRectTimer(1000);
             SendMessageW(form->Handle(), WM_TRAYICON, 1, WM_RBUTTONUP);
             EndMainWindow(std::move(form));
         }},
        {L"createimage",
         [] {
             TCreateImageForm dialog;
             dialog.Create(nullptr);
             ShowDialog(dialog);
         }},
        {L"createimage-filled",
         [] {
             TCreateImageForm dialog;
             dialog.Create(nullptr);
             dialog.FileNameEdit().SetText(L"C:\\Images\\Projects.img");
             dialog.ImageTypeComboBox().SetItemIndex(1);
             dialog.SizeEdit().SetText(L"512");
             SelectFileSystem(dialog, 3);
             dialog.LabelEdit().SetText(L"Projects");
             ShowDialog(dialog);
         }},
        {L"createimage-failed",
         [] {
             // A typed name of an existing file: OK asks before replacing it.
             std::wstring existing = TempFile(L"Projects.img");
             HANDLE file =
                 CreateFileW(existing.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
             CloseHandle(file);
             TCreateImageForm dialog;
             dialog.Create(nullptr);
             dialog.FileNameEdit().SetText(existing);
             ShowDialog(dialog, [&] { dialog.ClickButton(IDOK); });
         }},
        {L"mountimage",
         [] {
             TMountImageForm dialog;
             dialog.Create(nullptr);
             ShowDialog(dialog);
         }},
        {L"mountimage-filled",
         [] {
             TMountImageForm dialog;
             dialog.Create(nullptr);
             dialog.FileNameEdit().SetText(L"C:\\Images\\Projects.img");
             dialog.HardDiskEmulationCheckBox().SetChecked(true);
             ShowDialog(dialog);
         }},
        {L"mountimage-failed",
         [] {
             TMountImageForm dialog;
             dialog.Create(nullptr);
             dialog.FileNameEdit().SetText(L"C:\\Images\\Missing.img");
             ShowDialog(dialog, [&] { dialog.ClickButton(IDOK); });
         }},
        {L"unmountimage",
         [] {
             TUnmountImageForm dialog;
             dialog.Create(nullptr);
             ShowDialog(dialog);
         }},
        {L"unmountimage-filled",
         [] {
             MountTwoImages();
             TUnmountImageForm dialog;
             dialog.Create(nullptr);
             dialog.ListView().SetSelected(0);
             ShowDialog(dialog);
         }},
        {L"unmountimage-failed",
         [] {
             // R: has open files: the dismount fails and the force question comes up.
             MountTwoImages();
             RunOstraCtl(L"busy R on");
             TUnmountImageForm dialog;
             dialog.Create(nullptr);
             dialog.ListView().SetSelected(0);
             ShowDialog(dialog, [&] { dialog.ClickButton(IDOK); });
         }},
        {L"tempfolder", [] { ShowTempFolder(false, false); }},
        {L"tempfolder-filled", [] { ShowTempFolder(true, false); }},
        {L"tempfolder-failed", [] { ShowTempFolder(false, true); }},
        {L"settings",
         [] {
             TSettingsForm dialog;
             dialog.Create(nullptr);
             ShowDialog(dialog);
         }},
        {L"settings-filled",
         [] {
             // As a fresh installation shows it: started with Windows, tray icon, global letters.
             TSettingsForm dialog;
             dialog.Create(nullptr);
             dialog.CheckBoxLoadWithWindows().SetChecked(true);
             dialog.CheckBoxAllowEject().SetChecked(true);
             dialog.CheckBoxSystemWideLinks().SetChecked(true);
             dialog.CheckBoxShowTrayIcon().SetChecked(true);
             ShowDialog(dialog);
         }},
        {L"apps",
         [] {
             TAutoLaunchForm dialog({});
             dialog.Create(nullptr);
             ShowDialog(dialog);
         }},
        {L"apps-filled",
         [] {
             // Programs that exist show their icons; the one that does not, none.
             TAutoLaunchForm dialog(
                 {L"%windir%\\notepad.exe", L"C:\\windows\\system32\\cmd.exe /k echo ready",
                  L"\"C:\\Program Files\\Backup Tool\\backup.exe\" -silent", L"%windir%\\regedit.exe"});
             dialog.Create(nullptr);
             dialog.ListView().SetSelected(1);
             ShowDialog(dialog);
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
    GRectTimer = SetTimer(nullptr, 0, 1500, &WriteRect);
    SetTimer(nullptr, 0, 6000, &EndProgram);
    // The engine's state outlives each run: every window starts from a fresh
    // engine, whatever the window before it mounted.
    // A failure to set a window up leaves no picture, so its text goes to
    // the error output for the screenshot script to show.
    try {
        RunOstraCtl(L"reset");
        Windows().at(argv[1])();
    } catch (const Exception& e) {
        fprintf(stderr, "%s: %s\n", WideToUtf8(argv[1]).c_str(), WideToUtf8(e.Message()).c_str());
        return 1;
    } catch (const std::exception& e) {
        fprintf(stderr, "%s: %s\n", WideToUtf8(argv[1]).c_str(), e.what());
        return 1;
    }
    return 0;
}
