/*
 * Runs the disk dialog for one disk as a round trip: every field of Values is pushed into the
 * form, the form is shown modally, and every field is read back only on OK. On any other result
 * Values keeps exactly what the caller passed in.
 */
#include "mainwindow/DiskDialog.h"

#include "dialogs/AddDisk.h"

bool RunDiskDialog(HWND Owner, bool BootDisk, uint64_t UsedFreeMemory, TDiskDialogValues& Values) {
    // BootDisk and UsedFreeMemory only shape the dialog; nothing about them comes back to the
    // caller.
    TAddDiskForm dialog(Owner, BootDisk, UsedFreeMemory);
    dialog.SetSize(Values.Size);
    dialog.SetImageFile(Values.ImageFile);
    dialog.SetLetter(Values.Letter);
    dialog.SetSaveToImage(Values.SaveToImage);
    dialog.SetFileSystem(Values.FileSystem);
    dialog.SetVolumeLabel(Values.VolumeLabel);
    dialog.SetVolumeCompression(Values.VolumeCompression);
    dialog.SetCreateFolders(Values.CreateFolders);
    dialog.SetAutoFlush(Values.AutoFlush);
    dialog.SetAutoFlushTime(Values.AutoFlushTime);
    dialog.SetRemovable(Values.Removable);
    dialog.SetHDDEmulation(Values.HDDEmulation);
    dialog.SetNumaNode(Values.NumaNode);
    dialog.SetSpecNuma(Values.SpecNuma);
    dialog.SetEraseEnabled(Values.EraseEnabled);
    // Any result other than mrOk counts as a cancel, so closing the window leaves Values
    // untouched.
    if (dialog.ShowModal() != mrOk)
        return false;
    Values.Size = dialog.Size();
    Values.ImageFile = dialog.ImageFile();
    Values.Letter = dialog.Letter();
    Values.SaveToImage = dialog.SaveToImage();
    Values.FileSystem = dialog.FileSystem();
    Values.VolumeLabel = dialog.VolumeLabel();
    Values.VolumeCompression = dialog.VolumeCompression();
    Values.CreateFolders = dialog.CreateFolders();
    Values.AutoFlush = dialog.AutoFlush();
    Values.AutoFlushTime = dialog.AutoFlushTime();
    Values.Removable = dialog.Removable();
    Values.HDDEmulation = dialog.HDDEmulation();
    Values.NumaNode = dialog.NumaNode();
    Values.SpecNuma = dialog.SpecNuma();
    Values.EraseEnabled = dialog.EraseEnabled();
    return true;
}
