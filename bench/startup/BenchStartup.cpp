// Prints start-up figures of the manager beside a minimal Win32 program
// measured in the same run: start to visible main window, and the round trip
// of a second start handing its command line to a running manager; and the
// size of the program file.
#include <windows.h>

#include "mainwindow/MainCommands.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double NowMs() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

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

double Median(std::vector<double> v) {
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double StartToVisible(const std::wstring& exe, const wchar_t* className, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        double t0 = NowMs();
        HANDLE process = Start(L"\"" + exe + L"\"");
        if (!process)
            return -1;
        HWND wnd = WaitVisible(className, 30000);
        double t1 = NowMs();
        if (wnd)
            times.push_back(t1 - t0);
        Close(wnd, process);
    }
    return Median(times);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 1 && std::wstring(argv[1]) == L"--noop")
        return 0;
    int runs = argc > 1 ? _wtoi(argv[1]) : 5;
    if (runs <= 0)
        runs = 5;
    std::wstring dir = Folder();
    std::wstring manager = dir + L"NorvaxaRamDisk.exe";

    double minimal = StartToVisible(dir + L"MinimalWindow.exe", L"NvBenchMinimalWindow", runs);
    double program = StartToVisible(manager, L"TNvMainGUIForm", runs);
    std::printf("start to visible window, median of %d (ms): minimal %.1f, manager %.1f, difference %.1f\n",
                runs, minimal, program, program - minimal);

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
