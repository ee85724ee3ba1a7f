#include "mainwindow/AutoStartingApps.h"

#include <windows.h>

#include "engine/Common.h"
#include "base/Handles.h"

void TAutoStartingApps::LaunchAll() const {
    for (const std::wstring& entry : FItems) {
        // CreateProcessW may write into the command line, so it gets a copy of its own.
        std::wstring commandLine = ExpandEnvStrings(entry);
        commandLine.push_back(L'\0');
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &info))
            continue;
        TKernelHandle process(info.hProcess);
        TKernelHandle thread(info.hThread);
        // Console programs have no input queue; the wait then ends at once.
        WaitForInputIdle(process.Get(), 10000);
    }
}
