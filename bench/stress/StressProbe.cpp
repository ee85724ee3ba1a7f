// The stress checks run by scripts/stress.sh. Each prints one line with its
// counts and ends with 0 when the check held, 1 when it did not.
//
//   stress_probe killed-saves COUNT   kill a saving process COUNT times
//   stress_probe saver FILE EVENT     (child) saves two versions in turn until killed
//   stress_probe save-once FILE       (child) saves the first version once
//   stress_probe ticks COUNT          COUNT timer ticks through the main window
//   stress_probe handoff COUNT        COUNT second starts at once against one hidden manager
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "NoPrompt.h"
#include "app/AtomicFile.h"
#include "app/ConfigFile.h"
#include "app/MainGUI.h"
#include "localisation/LangClass.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/AutoStartingApps.h"
#include "model/Volumes.h"
#include "ui/Prompt.h"

namespace {

std::wstring TempFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return temp;
}

std::wstring ThisProgram() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// A configuration of 26 disks and 50 applications; the two versions differ
// in every disk and application, so a mix of both cannot pass for either.
struct TConfigVersion {
    bool Allow = true, Local = false, Icon = true, Eject = true;
    TAutoStartingApps Apps;
    TUserVolumeList Disks;
    std::vector<std::wstring> Unreadable;

    explicit TConfigVersion(int Version) {
        for (int i = 0; i < 50; ++i)
            Apps.Add(L"\"%ProgramFiles%\\Tool " + std::to_wstring(i) + L"\\tool.exe\" /version:" +
                     std::to_wstring(Version));
        for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
            auto disk = std::make_unique<TLogonVolume>();
            disk->SetLetter(letter);
            disk->SetSize(64ull * 1048576 * (letter - L'A' + Version));
            disk->SetFileSystem(static_cast<TFileSystemType>((letter + Version) % 4));
            disk->SetVolumeLabel(L"V" + std::to_wstring(Version) + L" " + std::wstring(1, letter));
            disk->SetMountable(false);
            disk->CreateFolders() = {L"TEMP", L"Cache\\Browser"};
            Disks.Add(std::move(disk));
        }
        Local = Version % 2 == 0;
    }
    TConfigState State() { return {Allow, Local, Icon, Eject, Apps, Disks, Unreadable}; }
};

std::string Bytes(const std::wstring& File) {
    std::string bytes;
    ReadFileBytes(File, bytes);
    return bytes;
}

// Whether the file reads back whole: every disk and application is there.
bool ReadsBackWhole(const std::wstring& File) {
    try {
        TUserVolumeList disks;
        TAutoStartingApps apps;
        bool allow = false, local = false, icon = false, eject = false;
        std::vector<std::wstring> unreadable;
        TConfigState state{allow, local, icon, eject, apps, disks, unreadable};
        LoadConfig(csSettings, File, state);
        return disks.Count() == 26 && apps.Count() == 50;
    } catch (const Exception&) {
        return false;
    }
}

int Saver(const std::wstring& File, const std::wstring& EventName) {
    TConfigVersion versions[] = {TConfigVersion(1), TConfigVersion(2)};
    HANDLE started = OpenEventW(EVENT_MODIFY_STATE, FALSE, EventName.c_str());
    bool signalled = false;
    for (unsigned n = 0;; ++n) {
        TConfigState state = versions[n % 2].State();
        SaveConfig(csSettings, File, state);
        if (!signalled && started) {
            SetEvent(started);
            signalled = true;
        }
    }
}

// The next start of a manager: one save of the first version.
int SaveOnce(const std::wstring& File) {
    TConfigVersion version(1);
    TConfigState state = version.State();
    SaveConfig(csSettings, File, state);
    return 0;
}

// Leftovers of killed saves beside File ("<File>.new-<process id>").
int CountLeftovers(const std::wstring& File) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((File + L".new-*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    do
        ++count;
    while (FindNextFileW(find, &data));
    FindClose(find);
    return count;
}

int KilledSaves(int Count) {
    const std::wstring file = TempFolder() + L"norvaxa-stress-config.xml";
    std::string versionBytes[2];
    for (int v = 0; v < 2; ++v) {
        TConfigVersion version(v + 1);
        TConfigState state = version.State();
        SaveConfig(csSettings, file, state);
        versionBytes[v] = Bytes(file);
    }
    if (versionBytes[0] == versionBytes[1] || !ReadsBackWhole(file)) {
        std::printf("killed saves: cannot prepare the two versions\n");
        return 1;
    }

    // Each kill lands a random time after the child's first complete save,
    // within about three saves, so most land inside one.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay(0, 15);
    const std::wstring eventName = L"NorvaxaStressSaver-" + std::to_wstring(GetCurrentProcessId());
    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    int oldVersion = 0, newVersion = 0, damaged = 0, unreadable = 0, notStarted = 0, midWrite = 0;
    for (int i = 0; i < Count; ++i) {
        ResetEvent(started);
        std::wstring commandLine = L"\"" + ThisProgram() + L"\" saver \"" + file + L"\" " + eventName;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process)) {
            ++notStarted;
            continue;
        }
        if (WaitForSingleObject(started, 30000) != WAIT_OBJECT_0)
            ++notStarted;
        Sleep(delay(random));
        TerminateProcess(process.hProcess, 9);
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);

        const std::string now = Bytes(file);
        if (now == versionBytes[0])
            ++oldVersion;
        else if (now == versionBytes[1])
            ++newVersion;
        else
            ++damaged;
        if (!ReadsBackWhole(file))
            ++unreadable;
        // The killed save's new file is still there: the kill came before the switch.
        if (CountLeftovers(file) > 0)
            ++midWrite;
    }
    CloseHandle(started);
    const int leftoversBefore = CountLeftovers(file);
    // The first save of the next process clears what the killed ones left
    // behind (a process looks for leftovers once, at its first save).
    int leftoversAfter = -1;
    {
        std::wstring commandLine = L"\"" + ThisProgram() + L"\" save-once \"" + file + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process{};
        if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &startup, &process)) {
            DWORD code = 1;
            if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0 &&
                GetExitCodeProcess(process.hProcess, &code) && code == 0)
                leftoversAfter = CountLeftovers(file);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    }
    DeleteFileW(file.c_str());

    const bool ok = damaged == 0 && unreadable == 0 && notStarted == 0 && leftoversAfter == 0;
    std::printf(
        "killed saves: %d kills, %d read back as one version, %d as the other, %d damaged, %d unreadable, "
        "%d savers not started; %d kills landed inside a save; %d leftover files, %d after the next save: "
        "%s\n",
        Count, oldVersion, newVersion, damaged, unreadable, notStarted, midWrite, leftoversBefore,
        leftoversAfter, ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}

struct TResources {
    DWORD Handles = 0;
    DWORD Gdi = 0;
    DWORD User = 0;
    SIZE_T WorkingSet = 0;
    SIZE_T Commit = 0;
};

// Live objects of a kind counted by filling its table: Count new objects
// take every free slot and then fresh ones, so the highest slot they get,
// less Count, is the number of slots in use (plus a constant). Used where the
// system's own counters answer 0 (Wine); exact enough to see a leak grow.
template <typename TCreate, typename TSlot, typename TFree>
DWORD SlotsInUse(TCreate Create, TSlot Slot, TFree Free) {
    const DWORD count = 4000;
    std::vector<decltype(Create())> made;
    made.reserve(count);
    DWORD highest = 0;
    for (DWORD i = 0; i < count; ++i) {
        auto object = Create();
        if (!object)
            break;
        highest = std::max<DWORD>(highest, Slot(object));
        made.push_back(object);
    }
    for (auto object : made)
        Free(object);
    return made.size() == count && highest > count ? highest - count : 0;
}

TResources Measure() {
    TResources r;
    GetProcessHandleCount(GetCurrentProcess(), &r.Handles);
    r.Gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    r.User = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    if (r.Handles == 0)
        r.Handles =
            SlotsInUse([] { return CreateEventW(nullptr, FALSE, FALSE, nullptr); },
                       [](HANDLE H) { return static_cast<DWORD>(reinterpret_cast<uintptr_t>(H) >> 2); },
                       [](HANDLE H) { CloseHandle(H); });
    if (r.Gdi == 0)
        r.Gdi = SlotsInUse([] { return CreateRectRgn(0, 0, 1, 1); },
                           [](HRGN H) { return static_cast<DWORD>(LOWORD(reinterpret_cast<uintptr_t>(H))); },
                           [](HRGN H) { DeleteObject(H); });
    if (r.User == 0)
        r.User = SlotsInUse(
            [] { return CreateMenu(); },
            [](HMENU H) { return static_cast<DWORD>(LOWORD(reinterpret_cast<uintptr_t>(H)) >> 1); },
            [](HMENU H) { DestroyMenu(H); });
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory))) {
        r.WorkingSet = memory.WorkingSetSize;
        r.Commit = memory.PagefileUsage;
    }
    return r;
}

void PumpPending() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

std::string DiskItem(wchar_t Letter, bool Mountable) {
    return std::string("<item><filesystem>1</filesystem><letter>") + static_cast<char>(Letter) +
           "</letter><size>1</size><image><filename/></image><mountable>" + (Mountable ? "true" : "false") +
           "</mountable></item>";
}

int Ticks(int Count) {
    // 26 disks, mounted wherever the letter is free.
    const DWORD drives = GetLogicalDrives();
    std::string disks;
    int mountable = 0;
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        const bool free = !(drives & (1u << (letter - L'A')));
        mountable += free;
        disks += DiskItem(letter, free);
    }
    const std::wstring dataFile = GetDataFilePath();
    ReplaceFileContents(dataFile, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ramdisk><config/><mount>" +
                                      disks + "</mount></ramdisk>\n");

    // A warm-up hour first: caches, pictures and the list's own buffers settle.
    const int warmUp = 3600;
    const int samples = 8;
    std::vector<TResources> seen;
    int mounted = 0;
    {
        TNvMainGUIForm form;
        form.SetQuitOnDestroy(false);
        form.SetStartCommandLine(L"NorvaxaRamDisk.exe");
        form.Create(true);
        mounted = form.UserVolumeList() ? form.UserVolumeList()->GetTotalMountedCount() : 0;
        for (int tick = 1; tick <= warmUp + Count; ++tick) {
            // Through the window procedure, as the timer's own message comes.
            SendMessageW(form.Handle(), WM_TIMER, 1, 0);
            PumpPending();
            if (tick >= warmUp && (tick - warmUp) % (Count / samples) == 0)
                seen.push_back(Measure());
        }
        form.QuitApplication();
    }
    DeleteFileW(dataFile.c_str());

    const TResources& first = seen.front();
    const TResources& last = seen.back();
    // Memory moves a little with the heap's own housekeeping; a leak of even
    // one small object per refresh would pass this margin within the day.
    const SIZE_T slack = 256 * 1024;
    const bool ok = last.Handles <= first.Handles && last.Gdi <= first.Gdi && last.User <= first.User &&
                    last.WorkingSet <= first.WorkingSet + slack && last.Commit <= first.Commit + slack;
    std::printf(
        "a day of ticks: %d ticks (%d list refreshes) with 26 disks, %d mounted; handles %lu -> %lu, "
        "GDI objects %lu -> %lu, user objects %lu -> %lu, working set %zu KB -> %zu KB, committed %zu KB -> "
        "%zu KB: %s\n",
        Count, Count / 60, mounted, first.Handles, last.Handles, first.Gdi, last.Gdi, first.User, last.User,
        first.WorkingSet / 1024, last.WorkingSet / 1024, first.Commit / 1024, last.Commit / 1024,
        ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}

bool StartProgram(const std::wstring& CommandLine, PROCESS_INFORMATION& Process) {
    std::wstring line = CommandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    Process = {};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &Process))
        return false;
    CloseHandle(Process.hThread);
    return true;
}

// Each second start adds one disk whose label names it; the data file then
// tells how often each command ran.
int Handoff(int Count) {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring program = path;
    program = program.substr(0, program.find_last_of(L'\\') + 1) + L"NorvaxaRamDisk.exe";
    const std::wstring dataFile = GetDataFilePath();
    DeleteFileW(dataFile.c_str());

    PROCESS_INFORMATION manager{};
    if (!StartProgram(L"\"" + program + L"\" /hide", manager)) {
        std::printf("crowded hand-off: cannot start the manager\n");
        return 1;
    }
    HWND window = nullptr;
    for (int i = 0; i < 600 && !window; ++i) {
        window = FindWindowW(TNvMainGUIForm::ClassName, nullptr);
        if (!window)
            Sleep(100);
    }
    if (!window) {
        TerminateProcess(manager.hProcess, 1);
        std::printf("crowded hand-off: the manager made no window\n");
        return 1;
    }

    std::vector<HANDLE> starts;
    int notStarted = 0;
    for (int i = 0; i < Count; ++i) {
        PROCESS_INFORMATION second{};
        wchar_t label[16];
        swprintf(label, 16, L"H%03d", i);
        if (StartProgram(L"\"" + program + L"\" /add:letter=B,size=1M,mount=no,label=" + label, second))
            starts.push_back(second.hProcess);
        else
            ++notStarted;
    }
    // Every start must end; each is given the whole time budget from here.
    const DWORD budget = 20 * 60 * 1000;
    const DWORD begin = GetTickCount();
    int ended = 0, succeeded = 0;
    for (HANDLE start : starts) {
        const DWORD spent = GetTickCount() - begin;
        if (WaitForSingleObject(start, spent < budget ? budget - spent : 0) == WAIT_OBJECT_0) {
            ++ended;
            DWORD code = 1;
            GetExitCodeProcess(start, &code);
            succeeded += code == 0;
        } else {
            TerminateProcess(start, 1);
        }
        CloseHandle(start);
    }

    const bool alive = WaitForSingleObject(manager.hProcess, 0) == WAIT_TIMEOUT && IsWindow(window);
    // Let the manager write its file as it ends, then count the labels in it.
    if (alive) {
        PostMessageW(window, WM_COMMAND, aiExitApplication, 0);
        if (WaitForSingleObject(manager.hProcess, 60000) != WAIT_OBJECT_0)
            TerminateProcess(manager.hProcess, 1);
    }
    CloseHandle(manager.hProcess);
    const std::string text = Bytes(dataFile);
    int once = 0, twice = 0, missing = 0;
    for (int i = 0; i < Count; ++i) {
        char label[16];
        std::snprintf(label, sizeof(label), ">H%03d<", i);
        size_t at = text.find(label);
        if (at == std::string::npos)
            ++missing;
        else if (text.find(label, at + 1) != std::string::npos)
            ++twice;
        else
            ++once;
    }
    DeleteFileW(dataFile.c_str());

    const bool ok = notStarted == 0 && ended == Count && succeeded == Count && once == Count && alive;
    std::printf(
        "crowded hand-off: %d second starts, %d ended, %d reported success; commands run once %d, more "
        "than once %d, never %d; the manager %s: %s\n",
        Count, ended, succeeded, once, twice, missing, alive ? "survived" : "did not survive",
        ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    TNoPrompt prompt;
    SetPrompt(&prompt);
    Lang();
    const std::wstring command = argc > 1 ? argv[1] : L"";
    int result = 2;
    try {
        if (command == L"saver" && argc > 3)
            result = Saver(argv[2], argv[3]);
        else if (command == L"save-once" && argc > 2)
            result = SaveOnce(argv[2]);
        else if (command == L"killed-saves")
            result = KilledSaves(argc > 2 ? std::max(1, _wtoi(argv[2])) : 1000);
        else if (command == L"ticks")
            result = Ticks(argc > 2 ? std::max(8, _wtoi(argv[2])) : 86400);
        else if (command == L"handoff")
            result = Handoff(argc > 2 ? std::max(1, _wtoi(argv[2])) : 200);
        else
            std::fwprintf(stderr,
                          L"usage: stress_probe killed-saves [COUNT] | ticks [COUNT] | handoff [COUNT]\n");
    } catch (const Exception& e) {
        std::fwprintf(stderr, L"stress_probe: %ls\n", e.Message().c_str());
        result = 1;
    }
    SetPrompt(nullptr);
    return result;
}
