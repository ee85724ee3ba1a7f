/*
 * Turns one disk into the strings the list rows, status panels and tray menu show. The list text
 * builds a row from a column index, and the status texts scale free memory down to whole
 * megabytes.
 */
#include "mainwindow/DiskListText.h"

#include "engine/Format.h"
#include "localisation/LangClass.h"
#include "model/Volumes.h"

namespace {
// FreeMemoryText truncates: 1572864 bytes gives 1 MB.
const uint64_t BytesPerMB = 1048576;
}

const wchar_t* DiskColumnHeader(TDiskColumn Column) {
    static const wchar_t* const Headers[dcColumnCount] = {L"Letter", L"Size (MB)", L"File System", L"Flags",
                                                          L"Image File"};
    // Column indexes the table directly, so it must be below dcColumnCount.
    return Headers[Column];
}

TDiskGroup DiskGroupOf(const TUserVolume& Disk) {
    // Any disk that is not a logon disk falls into the boot group.
    return dynamic_cast<const TLogonVolume*>(&Disk) ? dgLogon : dgBoot;
}

int DiskStatusImage(const TUserVolume& Disk) {
    return Disk.Mounted() ? 0 : 1;
}

std::wstring DiskFlagString(const TUserVolume& Disk) {
    std::wstring flags;
    // W is checked only on logon disks; boot disks never carry it.
    if (const auto* logon = dynamic_cast<const TLogonVolume*>(&Disk); logon && logon->WipeOnDismount())
        flags += L'W';
    if (Disk.Removable())
        flags += L'R';
    if (Disk.SaveToImage())
        flags += L'P';
    if (Disk.Compressed())
        flags += L'C';
    if (Disk.HDDEmulation())
        flags += L'H';
    if (Disk.SpecNuma())
        flags += L'N' + std::to_wstring(Disk.NumaNode());
    return flags;
}

std::wstring DiskCellText(const TUserVolume& Disk, TDiskColumn Column) {
    switch (Column) {
    case dcLetter:
        // Letter R gives "R:".
        return std::wstring(1, Disk.Letter()) + L":";
    case dcSize:
        return std::to_wstring(Disk.SizeForUI());
    case dcFileSystem:
        return Disk.FileSystemAsStr();
    case dcFlags:
        return DiskFlagString(Disk);
    case dcImageFile:
        return Disk.ImageFile();
    default:
        // dcColumnCount or any other value gives an empty cell.
        return {};
    }
}

std::wstring MountedCountText(int Count) {
    return FormatText(Lang().GetItemName(L"%d RAM disks mounted"), {Count});
}

std::wstring FreeMemoryText(uint64_t FreeBytes) {
    return FormatText(Lang().GetItemName(L"%u MB memory free"),
                      {static_cast<unsigned long long>(FreeBytes / BytesPerMB)});
}

std::wstring TrayHintText(const std::wstring& Caption, const std::wstring& Version,
                          const std::wstring& MountedText, const std::wstring& MemoryText) {
    // Lines are split by CRLF.
    return Caption + L" " + Version + L"\r\n" + MountedText + L"\r\n" + MemoryText;
}

std::wstring TrayDiskCaption(const TUserVolume& Disk) {
    // Only "MB" is translated and spliced into the pattern. The rest of the pattern stays as
    // written.
    return FormatText(L"%s: [%u " + Lang().GetItemName(L"MB") + L" %s] %s",
                      {Disk.Letter(), static_cast<unsigned long long>(Disk.SizeForUI()),
                       Disk.FileSystemAsStr(), Disk.ImageFile()});
}
