// The texts the disk list, the status bar and the tray show for the disks.
#pragma once

#include <cstdint>
#include <string>

class TUserVolume;
class TUserVolumeList;

// Columns of the disk list, in order.
enum TDiskColumn { dcLetter, dcSize, dcFileSystem, dcFlags, dcImageFile, dcColumnCount };
// English column headers, translated when shown.
const wchar_t* DiskColumnHeader(TDiskColumn Column);

// List groups: logon disks, then boot disks.
enum TDiskGroup { dgLogon = 0, dgBoot = 1 };
TDiskGroup DiskGroupOf(const TUserVolume& Disk);
// Status picture: 0 mounted, 1 unmounted.
int DiskStatusImage(const TUserVolume& Disk);

// W (logon disk wiping on dismount), R, P, C, H and N<node>, run together.
std::wstring DiskFlagString(const TUserVolume& Disk);
// One cell of a disk's row.
std::wstring DiskCellText(const TUserVolume& Disk, TDiskColumn Column);

// "%d RAM disks mounted" and "%u MB memory free", translated and filled.
std::wstring MountedCountText(int Count);
std::wstring FreeMemoryText(uint64_t FreeBytes);
// Caption, a blank and the version, then the two status texts on lines of
// their own.
std::wstring TrayHintText(const std::wstring& Caption, const std::wstring& Version,
                          const std::wstring& MountedText, const std::wstring& MemoryText);
// A disk's item in the tray menu: "R: [512 MB NTFS] " and the image file.
std::wstring TrayDiskCaption(const TUserVolume& Disk);
