// Prints in-process figures of the main window and the configuration file:
// one UpdateDisplay of 26 disks (the engine's one call answered at once, so
// the figure is the window's own work) with nothing changed, hidden and
// shown, and after one text changed or one disk came or went; and one load
// plus one save of a configuration with 26 disks and 50 applications. A save
// that changes nothing only reads and compares the file, so both kinds of
// save are shown.
#include <windows.h>

#include "BenchClock.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/ConfigFile.h"
#include "app/MainGUI.h"
#include "engine/EngineApi.h"
#include "localisation/LangClass.h"
#include "mainwindow/AutoStartingApps.h"
#include "model/Volumes.h"

namespace {

template <typename F> double MedianMs(int Runs, F&& Fn) {
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        double t0 = NowMs();
        Fn();
        times.push_back(NowMs() - t0);
    }
    return Median(times);
}

std::unique_ptr<TUserVolume> MakeDisk(wchar_t Letter) {
    auto disk = std::make_unique<TLogonVolume>();
    disk->SetLetter(Letter);
    disk->SetSize(64ull * 1048576 * (Letter - L'A' + 1));
    disk->SetFileSystem(static_cast<TFileSystemType>(Letter % 4));
    disk->SetVolumeLabel(L"Disk " + std::wstring(1, Letter));
    disk->SetRemovable(Letter % 2 == 0);
    disk->SetMountable(false);
    disk->CreateFolders() = {L"TEMP", L"Cache\\Browser"};
    return disk;
}

// 26 logon disks, A: to Z:, none mounted (mounting is the engine's time, not ours).
void AddDisks(TUserVolumeList& List) {
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter)
        List.Add(MakeDisk(letter));
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    int runs = argc > 1 ? _wtoi(argv[1]) : 200;
    if (runs <= 0)
        runs = 200;
    Lang();

    // The configuration: 26 disks and 50 applications, saved and loaded.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring file = std::wstring(temp) + L"norvaxa-bench-config.xml";
    {
        bool allow = true, local = false, icon = true, eject = true;
        TAutoStartingApps apps;
        for (int i = 0; i < 50; ++i)
            apps.Add(L"\"%ProgramFiles%\\Tool " + std::to_wstring(i) + L"\\tool.exe\" /quiet /slot:" +
                     std::to_wstring(i));
        TUserVolumeList disks;
        AddDisks(disks);
        std::vector<std::wstring> unreadable;
        TConfigState state{allow, local, icon, eject, apps, disks, unreadable};
        double saveSame = MedianMs(runs, [&] { SaveConfig(csSettings, file, state); });
        // Each of these writes the file: one setting flips every time.
        double saveChanged = MedianMs(runs, [&] {
            icon = !icon;
            SaveConfig(csSettings, file, state);
        });
        double load = MedianMs(runs, [&] {
            TAutoStartingApps readApps;
            TUserVolumeList readDisks;
            TConfigState into{allow, local, icon, eject, readApps, readDisks, unreadable};
            LoadConfig(csSettings, file, into);
        });
        std::printf("configuration with 26 disks and 50 applications, median of %d (ms): load %.3f, save "
                    "unchanged %.3f, save changed %.3f; load plus save %.3f unchanged, %.3f changed\n",
                    runs, load, saveSame, saveChanged, load + saveSame, load + saveChanged);
        DeleteFileW(file.c_str());
    }

    // UpdateDisplay of 26 disks in the real (hidden) main window.
    TEngineApi fast = Engine();
    fast.OstraGetMemoryInformation = [](uint64_t* Free, uint64_t* Total) -> OSTRA_BOOL {
        *Free = 8ull << 30;
        *Total = 16ull << 30;
        return 1;
    };
    TScopedEngineApi scope(fast);
    std::wstring dataFile;
    {
        TNvMainGUIForm form;
        form.SetQuitOnDestroy(false);
        form.SetStartCommandLine(L"NorvaxaRamDisk.exe");
        form.Create(false);
        dataFile = form.DataFile();
        if (TUserVolumeList* list = form.UserVolumeList()) {
            while (list->Count() > 0)
                list->Remove(list->GetItem(0));
            AddDisks(*list);
        }
        double hidden = MedianMs(runs, [&] { form.UpdateDisplay(); });
        // Shown, the list view also re-lays itself when painting resumes; the
        // paint itself comes later from the message loop and is not part of
        // the figure.
        ShowWindow(form.Handle(), SW_SHOWNOACTIVATE);
        double shown = MedianMs(runs, [&] { form.UpdateDisplay(); });
        std::printf("UpdateDisplay with 26 disks, median of %d (ms): window hidden %.3f, shown %.3f\n", runs,
                    hidden, shown);
        // Refreshes that find something changed, window shown: one disk's
        // size (a text changed in place, the columns keep their widths), and
        // the last disk gone or back (rows removed or added).
        if (TUserVolumeList* list = form.UserVolumeList(); list && list->Count() == 26) {
            TUserVolume* disk = list->GetItem(12);
            const uint64_t size = disk->Size();
            bool flip = false;
            double changed = MedianMs(runs, [&] {
                flip = !flip;
                disk->SetSize(size + (flip ? 1048576 : 0));
                form.UpdateDisplay();
            });
            disk->SetSize(size);
            double rows = MedianMs(runs, [&] {
                if (list->Count() == 26)
                    list->Remove(list->GetItem(25));
                else
                    list->Add(MakeDisk(L'Z'));
                form.UpdateDisplay();
            });
            std::printf(
                "UpdateDisplay with 26 disks after a change, shown, median of %d (ms): one size %.3f, "
                "the last disk removed or added %.3f\n",
                runs, changed, rows);
        }
    }
    // The window saved its disks on the way out; the next run starts empty.
    if (!dataFile.empty())
        DeleteFileW(dataFile.c_str());
    return 0;
}
