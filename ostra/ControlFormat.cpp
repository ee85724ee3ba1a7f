/*
 * Produces the controller's text lines for volumes and boot registrations, and parses the
 * controller's arguments. Each formatter writes a fixed numeric head with snprintf, then quoted
 * texts and a tail. The parsers reject anything that is not wholly a number, a drive letter or a
 * known operation name.
 */
#include "ControlFormat.h"

#include <cstdio>

#include "base/Text.h"

namespace ostra {

// Example: he"llo becomes "he""llo".
std::string Quote(const std::string& Text) {
    std::string out = "\"";
    for (char c : Text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

std::string Utf8(const std::wstring& Text) {
    return WideToUtf8(Text);
}

std::string FormatVolumeLine(const TVolume& V, const std::string& ImageUtf8, const std::string& LabelUtf8) {
    char head[160];
    // The handle is printed as 16 hex digits, and an unassigned letter is printed as '-'. The
    // 160-byte buffer is sized for the widest numbers plus the fixed words.
    std::snprintf(head, sizeof(head), "%016llX %c %llu %u %s %s %s ",
                  static_cast<unsigned long long>(V.Handle), V.Letter ? static_cast<char>(V.Letter) : '-',
                  static_cast<unsigned long long>(V.Size), V.FileSystem, V.InMemory ? "memory" : "image",
                  (V.MountProperties & PROP_REMOVABLE) ? "removable" : "fixed",
                  V.SessionOnly ? "session" : "global");
    std::string line = head;
    // Volumes without an image path print an unquoted '-'. This keeps them apart from an image
    // whose path quotes as "".
    line += V.ImagePath.empty() ? std::string("-") : Quote(ImageUtf8);
    line += ' ' + Quote(LabelUtf8);
    char tail[96];
    // save reports only bit 0 of Properties.
    std::snprintf(tail, sizeof(tail), " save=%u flush=%u busy=%u", V.Properties & 1u, V.FlushSeconds,
                  V.Busy ? 1u : 0u);
    return line + tail + "\n";
}

std::string FormatBootLine(const TBootRegistration& B, const std::string& ImageUtf8,
                           const std::string& LabelUtf8, const std::vector<std::string>& FoldersUtf8) {
    char head[160];
    // MountFlags is printed as 8 hex digits. Every other number is printed in decimal.
    std::snprintf(head, sizeof(head), "%c %llu %u %08X %u %u %u %u ", static_cast<char>(B.Letter),
                  static_cast<unsigned long long>(B.Size), B.FileSystem, B.MountFlags, B.NumaNode,
                  B.Properties, B.AutoFlushFlags, B.AutoFlushPeriod);
    std::string line = head;
    line += B.ImagePath.empty() ? std::string("-") : Quote(ImageUtf8);
    line += ' ' + Quote(LabelUtf8);
    for (const auto& f : FoldersUtf8)
        line += ' ' + Quote(f);
    return line + "\n";
}

bool ParseNumber(const std::string& Text, uint64_t& Value) {
    // A hex prefix needs more than 2 characters, so "0x" alone falls through as decimal text and
    // fails at 'x'.
    bool hex = Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X');
    std::string digits = hex ? Text.substr(2) : Text;
    // The digit limits are the widest a uint64_t can be in each base. Leading signs and spaces are
    // rejected by the loop below.
    if (digits.empty() || digits.size() > (hex ? 16u : 20u))
        return false;
    uint64_t value = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        uint64_t base = hex ? 16 : 10;
        // Rejects a digit that would overflow. "18446744073709551616" fails on its last digit,
        // because the value before it, 1844674407370955161, is greater than (UINT64_MAX-6)/10.
        if (value > (UINT64_MAX - static_cast<uint64_t>(d)) / base)
            return false;
        value = value * base + static_cast<uint64_t>(d);
    }
    Value = value;
    return true;
}

wchar_t ParseLetter(const std::string& Text) {
    if (Text.size() == 1 || (Text.size() == 2 && Text[1] == ':'))
        return NormaliseLetter(static_cast<wchar_t>(static_cast<unsigned char>(Text[0])));
    return 0;
}

std::string CanonicalOperation(const std::string& Text) {
    // Returns the first name that matches without regard to case, spelled exactly as the list
    // stores it.
    for (const auto& name : FaultableOperations())
        if (SameTextAscii(name, Text))
            return name;
    return {};
}

} // namespace ostra
