// The disk list view: rows rebuilt from the disk list, the status panels,
// the tray tooltip, the minute timer and the selection-bound rules.
#include "app/MainGUI.h"
#include "app/StartUp.h"
#include "engine/Common.h"
#include "mainwindow/DiskListText.h"
#include "mainwindow/MainCommands.h"
#include "model/Volumes.h"
#include "ui/ListView.h"
#include "ui/StatusBar.h"

void TNvMainGUIForm::UpdateDisplay() {
    TListView list(FListView);
    if (list) {
        // Painting stays off while the rows are rebuilt, so the list never flickers.
        list.SetRedraw(false);
        list.Clear();
        if (FUserVolumeList)
            for (int i = 0; i < FUserVolumeList->Count(); ++i)
                FillListItem(i, *FUserVolumeList->GetItem(i));
        list.AutoSizeColumns();
        list.SetRedraw(true);
        list.Invalidate();
    }
    std::wstring mounted = MountedCountText(FUserVolumeList ? FUserVolumeList->GetTotalMountedCount() : 0);
    std::wstring memory = FreeMemoryText(GetFreeEngineMemory());
    if (FTrayIcon)
        FTrayIcon->SetHint(TrayHintText(Window().Text(), FExeVersion, mounted, memory));
    TStatusBar status(FStatusBar);
    if (status) {
        status.SetPanelText(0, mounted);
        status.SetPanelText(1, memory);
        status.FitPanels({Scale(150), Scale(150), Scale(50)}, Scale(12));
    }
}

void TNvMainGUIForm::FillListItem(int Index, const TUserVolume& Disk) {
    TListView list(FListView);
    int item = list.AddItem(DiskCellText(Disk, dcLetter), DiskStatusImage(Disk), DiskGroupOf(Disk));
    (void)Index;
    for (int column = dcSize; column < dcColumnCount; ++column)
        list.SetSubItem(item, column, DiskCellText(Disk, static_cast<TDiskColumn>(column)));
}

void TNvMainGUIForm::TimerTimer() {
    ++FTimerCount;
    if (FTimerCount % 60 == 0)
        UpdateDisplay();
}

void TNvMainGUIForm::MainListViewDblClick() {
    ExecuteAction(aiProperties);
}

TUserVolume* TNvMainGUIForm::SelectedDisk() const {
    int index = FListView ? TListView(FListView).SelectedIndex() : -1;
    if (index < 0 || !FUserVolumeList || index >= FUserVolumeList->Count())
        return nullptr;
    return FUserVolumeList->GetItem(index);
}

bool TNvMainGUIForm::CanModifySelection() const {
    return CanModify() && SelectedDisk() != nullptr;
}

bool TNvMainGUIForm::ActionEnabledIfNotEmpty() const {
    return CanModify() && FUserVolumeList && FUserVolumeList->Count() > 0;
}

bool TNvMainGUIForm::ActionEnabledIfSelectedAndUnmounted() const {
    return CanModifySelection() && !SelectedDisk()->Mounted();
}

bool TNvMainGUIForm::ActionEnabledIfSelectedAndMounted() const {
    return CanModifySelection() && SelectedDisk()->Mounted();
}

bool TNvMainGUIForm::ActionSaveToImageUpdate() const {
    if (!CanModifySelection())
        return false;
    const TUserVolume* disk = SelectedDisk();
    return disk->Mounted() && disk->SaveToImage() && !disk->ImageFile().empty();
}
