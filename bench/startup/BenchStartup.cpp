// Prints start-up figures of the manager beside a minimal Win32 program
// measured in the same run: start to visible main window, and the round trip
// of a second start handing its command line to a running manager; and the
// size of the program file. "--working-set [RUNS]" prints only the idle
// working set figures.
#include <windows.h>

#include "BenchClock.h"
#include <psapi.h>

#include "mainwindow/MainCommands.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace {

std::wstring Folder() {
    wchar_t path[MAX_PATH];
    DWORD len = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path, len);
    return p.substr(0, p.find_last_of(L"\\/") + 1);
}

HANDLE Start(const std::wstring& commandLine) {
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    std::wstring cmd = commandLine;
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

HWND WaitVisible(const wchar_t* className, double timeoutMs) {
    double start = NowMs();
    while (NowMs() - start < timeoutMs) {
        HWND wnd = FindWindowW(className, nullptr);
        if (wnd && IsWindowVisible(wnd))
            return wnd;
        Sleep(1);
    }
    return nullptr;
}

void Close(HWND wnd, HANDLE process) {
    if (wnd) {
        // Closing only hides the manager to the tray; its Exit command ends it.
        // The minimal program has no such command and ends on the close.
        PostMessageW(wnd, WM_COMMAND, aiExitApplication, 0);
        PostMessageW(wnd, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0)
        TerminateProcess(process, 1);
    CloseHandle(process);
}

// One start of a program until its window of this class is visible, in ms;
// -1 when it does not come up.
double StartToVisible(const std::wstring& exe, const wchar_t* className) {
    double t0 = NowMs();
    HANDLE process = Start(L"\"" + exe + L"\"");
    if (!process)
        return -1;
    HWND wnd = WaitVisible(className, 30000);
    double t1 = NowMs();
    Close(wnd, process);
    return wnd ? t1 - t0 : -1;
}

// The working set of a program idling with its window shown, in KiB.
double IdleWorkingSetKiB(const std::wstring& exe, const wchar_t* className) {
    HANDLE process = Start(L"\"" + exe + L"\"");
    if (!process)
        return -1;
    HWND wnd = WaitVisible(className, 30000);
    // Long enough for start-up work and the first paints to be over.
    Sleep(3000);
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    double kib = -1;
    if (wnd && GetProcessMemoryInfo(process, &counters, sizeof(counters)))
        kib = static_cast<double>(counters.WorkingSetSize) / 1024.0;
    Close(wnd, process);
    return kib;
}

// The manager's data file, for a run with configured disks.
std::wstring DataFile() {
    wchar_t data[MAX_PATH];
    DWORD len = GetEnvironmentVariableW(L"ProgramData", data, MAX_PATH);
    return std::wstring(data, len) + L"\\Norvaxa\\Tarnwell\\Tarnwell.xml";
}

// 26 configured logon disks, none to be mounted at start.
void WriteDataFileWith26Disks(const std::wstring& path) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ramdisk><mount>";
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        xml += std::string("<item><filesystem>3</filesystem><letter>") + letter +
               "</letter><size>64</size><image><filename/></image><mountable>false</mountable></item>";
    xml += "</mount></ramdisk>\n";
    CreateDirectoryW(path.substr(0, path.rfind(L'\\', path.rfind(L'\\') - 1)).c_str(), nullptr);
    CreateDirectoryW(path.substr(0, path.rfind(L'\\')).c_str(), nullptr);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, xml.data(), static_cast<DWORD>(xml.size()), &written, nullptr);
    CloseHandle(file);
}

// Idle working set: the manager beside the minimal program, with an empty
// configuration and with 26 configured disks; medians of Runs turns.
void PrintIdleWorkingSet(const std::wstring& dir, const std::wstring& manager, int runs) {
    const std::wstring dataFile = DataFile();
    std::vector<double> minimalSets, emptySets, disksSets;
    for (int i = 0; i < runs; ++i) {
        DeleteFileW(dataFile.c_str());
        const double minimalSet = IdleWorkingSetKiB(dir + L"MinimalWindow.exe", L"NvBenchMinimalWindow");
        const double emptySet = IdleWorkingSetKiB(manager, L"TNvMainGUIForm");
        WriteDataFileWith26Disks(dataFile);
        const double disksSet = IdleWorkingSetKiB(manager, L"TNvMainGUIForm");
        for (auto [figure, figures] :
             {std::pair{minimalSet, &minimalSets}, {emptySet, &emptySets}, {disksSet, &disksSets}})
            if (figure >= 0)
                figures->push_back(figure);
    }
    DeleteFileW(dataFile.c_str());
    const double minimalSet = Median(minimalSets), emptySet = Median(emptySets), disksSet = Median(disksSets);
    std::printf("idle working set, median of %d (KiB): minimal %.0f, manager %.0f (+%.0f), manager with 26 "
                "disks %.0f (+%.0f)\n",
                runs, minimalSet, emptySet, emptySet - minimalSet, disksSet, disksSet - minimalSet);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 1 && std::wstring(argv[1]) == L"--noop")
        return 0;
    // "--working-set [RUNS]": only the idle working set figures.
    const bool workingSetOnly = argc > 1 && std::wstring(argv[1]) == L"--working-set";
    const int runArg = workingSetOnly ? 2 : 1;
    int runs = argc > runArg ? _wtoi(argv[runArg]) : 5;
    if (runs <= 0)
        runs = 5;
    std::wstring dir = Folder();
    std::wstring manager = dir + L"NorvaxaRamDisk.exe";
    if (workingSetOnly) {
        PrintIdleWorkingSet(dir, manager, runs);
        return 0;
    }

    // The two programs take turns, so that a change in the machine's load
    // during the run weighs on both alike.
    std::vector<double> minimalTimes, programTimes;
    for (int i = 0; i < runs; ++i) {
        for (auto [exe, className, times] :
             {std::tuple{dir + L"MinimalWindow.exe", L"NvBenchMinimalWindow", &minimalTimes},
              std::tuple{manager, L"TNvMainGUIForm", &programTimes}}) {
            const double ms = StartToVisible(exe, className);
            if (ms >= 0)
                times->push_back(ms);
        }
    }
    const double minimal = Median(minimalTimes), program = Median(programTimes);
    std::printf("start to visible window, median of %d (ms): minimal %.1f, manager %.1f, difference %.1f, "
                "ratio %.2f\n",
                runs, minimal, program, program - minimal,
                minimal > 0 && program > 0 ? program / minimal : -1.0);

    PrintIdleWorkingSet(dir, manager, 1);

    // Hand-off: a running manager receives the second start's command line.
    // Bare starts and hand-offs alternate, so that a change in the machine's
    // load during the run weighs on both alike.
    std::vector<double> spawn, handoff;
    auto timed = [](const std::wstring& commandLine, std::vector<double>& times) {
        double t0 = NowMs();
        HANDLE p = Start(commandLine);
        if (!p)
            return;
        WaitForSingleObject(p, 30000);
        CloseHandle(p);
        times.push_back(NowMs() - t0);
    };
    HANDLE first = Start(L"\"" + manager + L"\"");
    HWND wnd = first ? WaitVisible(L"TNvMainGUIForm", 30000) : nullptr;
    if (wnd) {
        for (int i = 0; i < runs; ++i) {
            timed(L"\"" + dir + L"bench_startup.exe\" --noop", spawn);
            timed(L"\"" + manager + L"\" /bench", handoff);
        }
    }
    if (first)
        Close(wnd, first);
    const double bare = Median(spawn), handed = Median(handoff);
    std::printf("second start hand-off round trip, median of %d (ms): bare process %.1f, hand-off %.1f, "
                "difference %.1f, ratio %.2f\n",
                runs, bare, handed, handed - bare, bare > 0 && handed > 0 ? handed / bare : -1.0);

    WIN32_FILE_ATTRIBUTE_DATA file;
    if (GetFileAttributesExW(manager.c_str(), GetFileExInfoStandard, &file)) {
        const unsigned long long size =
            (static_cast<unsigned long long>(file.nFileSizeHigh) << 32) | file.nFileSizeLow;
        std::printf("program file NorvaxaRamDisk.exe: %llu bytes (%.2f MiB)\n", size,
                    static_cast<double>(size) / (1024.0 * 1024.0));
    }
    return 0;
}
