// What the engine's notices and the end of the Windows session do in the
// main window. The engine's callback only posts; everything here runs on the
// window's thread, but the dismounts pump messages, so any of these handlers
// can run inside another one: nothing is assumed to survive a dismount.
#include "app/MainGUI.h"
#include "dialogs/UnmountImage.h"
#include "engine/VirtualVolume.h"
#include "localisation/LangClass.h"
#include "model/Volumes.h"

#include <algorithm>

namespace {

bool InList(const TUserVolumeList* List, const TUserVolume* Disk) {
    return List &&
           std::any_of(List->begin(), List->end(), [&](const auto& Item) { return Item.get() == Disk; });
}

} // namespace

void TNvMainGUIForm::WMEjectRequest(uint64_t VolumeHandle) {
    // An unmounted disk reports handle 0: a request naming no volume must not
    // reach every disk that is down.
    if (!FAllowEject || VolumeHandle == 0)
        return;

    if (FUserVolumeList) {
        std::vector<TUserVolume*> matching;
        for (const auto& disk : *FUserVolumeList)
            if (disk->VolumeHandle() == VolumeHandle)
                matching.push_back(disk.get());
        for (TUserVolume* disk : matching) {
            // A command handed over meanwhile may have deleted it, or the
            // session end freed the whole list.
            if (!InList(FUserVolumeList.get(), disk))
                continue;
            if (DismountDisk(*disk) && InList(FUserVolumeList.get(), disk)) {
                disk->SetMountable(false);
                if (CanModify())
                    SaveConfig(csSettings);
            }
            UpdateDisplay();
        }
    }

    TOpenVolumeList images(etFile);
    for (int i = 0; i < images.Count(); ++i) {
        TOpenVolume& volume = *images.GetItem(i);
        if (volume.VolumeHandle() != VolumeHandle)
            continue;
        if (DismountOpenVolume(volume))
            if (TUnmountImageForm* dialog = TUnmountImageForm::ActiveForm())
                dialog->UpdateDisplay();
    }
}

void TNvMainGUIForm::WMBootVolumesChanged() {
    if (!FUserVolumeList)
        return;
    for (const auto& disk : *FUserVolumeList)
        if (dynamic_cast<TBootVolume*>(disk.get()))
            disk->UpdateMountInfo();
    UpdateDisplay();
}

LRESULT TNvMainGUIForm::WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
    struct TDepth {
        int& Depth;
        explicit TDepth(int& D) : Depth(++D) {}
        ~TDepth() { --Depth; }
    } depth(FHandlerDepth);
    return TForm::WndProc(Msg, WParam, LParam);
}

void TNvMainGUIForm::WMEndSession(bool Ending) {
    // A shutdown that another program cancelled: the session goes on, and so
    // do the disks.
    if (!Ending)
        return;
    // Arrived inside another handler (a dialog, a message box, a dismount's
    // wait), which would go on with the window and the disk list gone.
    const bool nested = FHandlerDepth > 1;
    // Windows may end the process as soon as this returns, so the disks go
    // now; the registry and the configuration follow only if time allows.
    try {
        DismountOnClosure();
    } catch (const EVolumeError& e) {
        ErrorBox(Lang().GetItemName(L"Dismounting volumes at session termination failed:") + L" " +
                 e.Message());
    } catch (const Exception& e) {
        // Whatever failed, the session is ending and so does the manager.
        ErrorBox(e.Message());
    }
    QuitApplication();
    // The close has saved what there is to save; Windows ends the process
    // after this message anyway, so end it before the interrupted handler can
    // run on.
    if (nested)
        ExitProcess(0);
}
