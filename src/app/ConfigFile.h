// The configuration file: global options, the applications to start and the
// disks, as an XML document with the root "ramdisk". Export files share the
// grammar, restricted to the disk sections.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/ConfigValues.h"
#include "app/XmlDocument.h"

class TAutoStartingApps;
class TUserVolume;
class TUserVolumeList;

enum TConfigSection : unsigned { csSettings = 1u, csLogonDisks = 2u, csBootDisks = 4u };

// Which sections a read or write covers.
class TConfigSections {
public:
    constexpr TConfigSections() = default;
    constexpr TConfigSections(TConfigSection Section) : FBits(Section) {}
    constexpr bool Contains(TConfigSection Section) const { return (FBits & Section) != 0; }
    constexpr TConfigSections operator|(TConfigSections Other) const {
        return TConfigSections(FBits | Other.FBits);
    }

private:
    constexpr explicit TConfigSections(unsigned Bits) : FBits(Bits) {}
    unsigned FBits = 0;
};
constexpr TConfigSections operator|(TConfigSection A, TConfigSection B) {
    return TConfigSections(A) | B;
}

// The state the file is read into and written from: the main window's own
// fields, so that whatever a failed read got through stays in effect.
struct TConfigState {
    bool& AllowNonAdminModify;
    bool& LocalLinks;
    bool& ShowIcon;
    bool& AllowEject;
    TAutoStartingApps& AutoStartingApps;
    TUserVolumeList& UserVolumeList;
    // Files that a read failed on. Before the first write to such a file it
    // is renamed aside, so what could not be read is never lost.
    std::vector<std::wstring>& UnreadableFiles;
};

// Reads the chosen sections of FileName into State; a missing file changes
// nothing. Disks are appended to the list. Raises on a reading error.
void LoadConfig(TConfigSections Sections, const std::wstring& FileName, TConfigState& State);
// Writes the chosen sections of State as a complete new document replacing
// FileName, which holds the old or the new document whole at every moment.
void SaveConfig(TConfigSections Sections, const std::wstring& FileName, TConfigState& State);

// The logon disks and then the boot disks of an export file (or of a
// configuration file), read whole before the caller changes anything: raises
// on an unreadable file, a wrong root or a bad item, leaving Disks as it was.
// False, with nothing added, when the file does not exist. Nothing is
// registered with the engine.
bool ReadDiskFile(const std::wstring& FileName, bool LocalLinks,
                  std::vector<std::unique_ptr<TUserVolume>>& Disks);

// The text of Element's first child named Name; Default when Element is
// absent, has no such child or the child's text is empty.
std::wstring ChildValueOrDefault(const TXmlElement* Element, std::wstring_view Name,
                                 const std::wstring& Default);

// The part of a disk item shared by logon and boot disks.
void ReadDiskElement(TUserVolume& Disk, const TXmlElement& Item);
void WriteDiskElement(const TUserVolume& Disk, TXmlElement& Item);

// The data file under the given application-data folder
// ("<folder>\Norvaxa\Tarnwell\Tarnwell.xml"); creates its folder when missing.
std::wstring DataFileIn(const std::wstring& CommonAppData);
// The same under the system's common application-data folder. Raises
// "Error getting path to CSIDL_COMMON_APPDATA" when the system has none.
std::wstring GetDataFilePath();
