// What the disk dialog edits for one disk: its settings going in, the
// user's choices coming back on OK.
#pragma once

#include <windows.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/VolumesText.h"

struct TDiskDialogValues {
    uint64_t Size = 0;
    std::wstring ImageFile;
    wchar_t Letter = 0;
    bool SaveToImage = false;
    TFileSystemType FileSystem = fsRAW;
    std::wstring VolumeLabel;
    bool VolumeCompression = false;
    std::vector<std::wstring> CreateFolders;
    bool AutoFlush = false;
    uint32_t AutoFlushTime = 0;
    bool Removable = false;
    bool HDDEmulation = false;
    uint32_t NumaNode = 0;
    bool SpecNuma = false;
    bool EraseEnabled = false;
};

// Shows the dialog over Owner for a boot or logon disk; UsedFreeMemory is
// memory the disk already holds and would give back. True on OK, with
// Values holding what the user confirmed.
using TDiskDialogRunner =
    std::function<bool(HWND Owner, bool BootDisk, uint64_t UsedFreeMemory, TDiskDialogValues& Values)>;

// The program's disk dialog.
bool RunDiskDialog(HWND Owner, bool BootDisk, uint64_t UsedFreeMemory, TDiskDialogValues& Values);
