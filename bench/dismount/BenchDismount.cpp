// Prints the dismount latency of the manager against the stand-in engine:
// over 50 dismounts of a RAM disk, the time from the engine's removal
// notification to the end of the dismount (median and worst), the part of a
// dismount that the manager's own wait adds.
#include <windows.h>

#include "BenchClock.h"
#include "NoPrompt.h"
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/MainGUI.h"
#include "app/StartUp.h"
#include "engine/EngineApi.h"
#include "engine/VirtualVolume.h"
#include "model/Volumes.h"
#include "ui/Prompt.h"

namespace {

constexpr int Rounds = 50;

// When the engine last reported a volume removed (its own thread writes it).
std::atomic<double> GRemovedAt{0};

void __stdcall TimedCallback(uint64_t VolumeHandle, uint32_t Event) {
    if (Event == OSTRA_EVENT_VOLUME_REMOVED)
        GRemovedAt = NowMs();
    EngineEventCallback(VolumeHandle, Event);
}

OSTRA_BOOL __stdcall TimedInitialize(OSTRA_EVENT_CALLBACK) {
    return RealEngineApi().OstraInitialize(&TimedCallback);
}

} // namespace

int wmain() {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    TNoPrompt prompt;
    SetPrompt(&prompt);
    TEngineApi engine = RealEngineApi();
    engine.OstraInitialize = &TimedInitialize;
    SetEngineApi(&engine);
    // The manager's configuration of this prefix stays as the other figures need it.
    const std::wstring dataFile = GetDataFilePath();
    DeleteFileW(dataFile.c_str());

    auto form = std::make_unique<TNvMainGUIForm>();
    form->SetQuitOnDestroy(false);
    form->Create(false);
    if (!form->InitDone()) {
        std::fprintf(stderr, "the manager did not start\n");
        return 1;
    }
    auto disk = std::make_unique<TLogonVolume>();
    disk->SetLetter(L'R');
    disk->SetSize(8 * 1048576);
    disk->SetFileSystem(fsFAT);
    TUserVolume& r = *disk;
    form->UserVolumeList()->Add(std::move(disk));

    std::vector<double> latencies;
    for (int i = 0; i < Rounds; ++i) {
        if (!form->MountDisk(r))
            return 1;
        GRemovedAt = 0;
        // The dismount itself, without the configuration write and the list
        // rebuild that the Unmount command adds after it.
        if (!form->DismountDisk(r))
            return 1;
        const double end = NowMs();
        if (GRemovedAt > 0)
            latencies.push_back(end - GRemovedAt);
    }
    form.reset();
    DeleteFileW(dataFile.c_str());
    SetPrompt(nullptr);

    if (latencies.empty()) {
        std::printf("dismount: no removal notification arrived\n");
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("dismount, removal notice to end (%zu of %d dismounts): median %.2f ms, worst %.2f ms\n",
                latencies.size(), Rounds, latencies[latencies.size() / 2], latencies.back());
    return 0;
}
