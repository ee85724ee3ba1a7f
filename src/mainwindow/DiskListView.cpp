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
        // Only the rows that differ from what the list shows are touched, and
        // no item stays selected, as after a rebuild from scratch; painting is
        // off while rows come and go (see TListViewRows).
        std::vector<TListRow> rows(FUserVolumeList ? static_cast<size_t>(FUserVolumeList->Count()) : 0);
        for (size_t i = 0; i < rows.size(); ++i)
            FillListItem(rows[i], *FUserVolumeList->GetItem(static_cast<int>(i)));
        FListRows.Show(list, rows);
    }
    std::wstring mounted = MountedCountText(FUserVolumeList ? FUserVolumeList->GetTotalMountedCount() : 0);
    std::wstring memory = FreeMemoryText(GetFreeEngineMemory());
    if (FTrayIcon)
        FTrayIcon->SetHint(TrayHintText(Window().Text(), FExeVersion, mounted, memory));
    TStatusBar status(FStatusBar);
    if (status) {
        bool changed = false;
        for (const auto& [panel, text] : {std::pair{0, &mounted}, std::pair{1, &memory}}) {
            if (status.PanelText(panel) != *text) {
                status.SetPanelText(panel, *text);
                changed = true;
            }
        }
        // The panels are measured again only when a text changed.
        if (changed)
            status.FitPanels({Scale(150), Scale(150), Scale(50)}, Scale(12));
    }
}

void TNvMainGUIForm::FillListItem(TListRow& Item, const TUserVolume& Disk) {
    Item.GroupId = DiskGroupOf(Disk);
    Item.Image = DiskStatusImage(Disk);
    Item.Cells.clear();
    for (int column = dcLetter; column < dcColumnCount; ++column)
        Item.Cells.push_back(DiskCellText(Disk, static_cast<TDiskColumn>(column)));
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
