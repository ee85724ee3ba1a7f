/*
 * Serialises boot registrations into the byte layout that callers walk, and reads single records
 * back out of it. BuildBootRecords writes each record as the fixed struct padded to
 * BootTrailerOffset, followed by the label, the UTF-16LE image path and the folders. The result is
 * padded to 8 bytes, and an empty record closes the list. The reader functions recompute the same
 * offsets from the fixed part's size fields, so they must stay in step with the builder.
 */
#include "BootRecords.h"

#include "engine/VirtualVolumeSDK.h"

#include <cstring>

namespace ostra {

namespace {

// Rounds up to a multiple of To, e.g. Align(101, 8) = 104.
size_t Align(size_t Value, size_t To) {
    return (Value + To - 1) / To * To;
}

// The fixed part is read by copying the bytes, not by casting the byte pointer to the struct.
OSTRA_AUTO_VOLUME_DATA Fixed(const uint8_t* Record) {
    OSTRA_AUTO_VOLUME_DATA d;
    std::memcpy(&d, Record, sizeof(d));
    return d;
}

// Writes each character as two bytes, low byte first, keeping only the low 16 bits. A two-byte
// zero terminator follows.
void AppendWide(std::string& Out, const std::wstring& Text) {
    for (wchar_t w : Text) {
        Out += static_cast<char>(w & 0xFF);
        Out += static_cast<char>((w >> 8) & 0xFF);
    }
    Out += std::string(2, '\0');
}

} // namespace

std::string BuildBootRecords(const std::vector<TBootRegistration>& Registrations) {
    std::string out;
    for (const auto& b : Registrations) {
        // The stored label size includes this terminator.
        std::string label = b.Label + '\0';
        std::string path;
        // With no image path nothing is written, not even a terminator, so ImageFilePathSize stays
        // 0. BootRecordImagePath relies on that 0.
        if (!b.ImagePath.empty())
            AppendWide(path, b.ImagePath);
        std::string folders;
        for (const auto& f : b.Folders)
            AppendWide(folders, f);

        OSTRA_AUTO_VOLUME_DATA d{};
        d.Letter = b.Letter;
        d.MountFlags = b.MountFlags;
        d.NumaNodeIndex = b.NumaNode;
        d.Properties = b.Properties;
        d.VolumeSize = b.Size;
        d.FileSystemType = b.FileSystem;
        d.VolumeLabelSize = static_cast<uint16_t>(label.size());
        d.ImageFilePathSize = static_cast<uint16_t>(path.size());
        d.InitialFoldersSize = static_cast<uint32_t>(folders.size());
        d.AutoFlushFlags = b.AutoFlushFlags;
        d.AutoFlushPeriod = b.AutoFlushPeriod;

        // The record starts as BootTrailerOffset zero bytes, and the struct is copied over its
        // start. Example: label "DATA" is 5 bytes, giving 96+5 = 101, aligned to 102. An
        // 8-character path adds 18 bytes, giving 120, which is already a multiple of 8.
        std::string record(BootTrailerOffset, '\0');
        std::memcpy(record.data(), &d, sizeof(d));
        record += label;
        record.resize(Align(record.size(), 2), '\0');
        record += path;
        record += folders;
        record.resize(Align(record.size(), 8), '\0');
        out += record;
    }
    // The all-zero closing record, whose Letter of 0 ends OstraGetNextAutoVolume's walk.
    out += std::string(BootTrailerOffset, '\0');
    return out;
}

size_t BootRecordLength(const uint8_t* Record) {
    OSTRA_AUTO_VOLUME_DATA d = Fixed(Record);
    // Must use the same steps as BuildBootRecords: label, pad to 2, path and folders, then pad to
    // 8.
    return Align(Align(BootTrailerOffset + d.VolumeLabelSize, 2) + d.ImageFilePathSize + d.InitialFoldersSize,
                 8);
}

const char* BootRecordLabel(const uint8_t* Record) {
    return reinterpret_cast<const char*>(Record + BootTrailerOffset);
}

const wchar_t* BootRecordImagePath(const uint8_t* Record) {
    OSTRA_AUTO_VOLUME_DATA d = Fixed(Record);
    if (d.ImageFilePathSize == 0)
        return nullptr;
    return reinterpret_cast<const wchar_t*>(Record + Align(BootTrailerOffset + d.VolumeLabelSize, 2));
}

std::vector<std::wstring> BootRecordFolders(const uint8_t* Record) {
    OSTRA_AUTO_VOLUME_DATA d = Fixed(Record);
    const uint8_t* p = Record + Align(BootTrailerOffset + d.VolumeLabelSize, 2) + d.ImageFilePathSize;
    std::vector<std::wstring> folders;
    std::wstring current;
    // Reads little-endian pairs and splits on zero characters. Text after the last zero is not
    // returned.
    for (uint32_t i = 0; i + 1 < d.InitialFoldersSize; i += 2) {
        wchar_t w = static_cast<wchar_t>(p[i] | (p[i + 1] << 8));
        if (w == 0) {
            folders.push_back(current);
            current.clear();
        } else {
            current += w;
        }
    }
    return folders;
}

} // namespace ostra
