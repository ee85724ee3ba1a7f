#include "ControlFormat.h"

#include <cstdio>

namespace ostra {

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
    std::string out;
    for (size_t i = 0; i < Text.size(); ++i) {
        uint32_t c = static_cast<uint16_t>(Text[i]);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < Text.size()) {
            uint32_t low = static_cast<uint16_t>(Text[i + 1]);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD; // an unpaired surrogate has no UTF-8 form
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string FormatVolumeLine(const TVolume& V, const std::string& ImageUtf8, const std::string& LabelUtf8) {
    char head[160];
    std::snprintf(head, sizeof(head), "%016llX %c %llu %u %s %s %s ",
                  static_cast<unsigned long long>(V.Handle), V.Letter ? static_cast<char>(V.Letter) : '-',
                  static_cast<unsigned long long>(V.Size), V.FileSystem, V.InMemory ? "memory" : "image",
                  (V.MountProperties & PROP_REMOVABLE) ? "removable" : "fixed",
                  V.SessionOnly ? "session" : "global");
    std::string line = head;
    line += V.ImagePath.empty() ? std::string("-") : Quote(ImageUtf8);
    line += ' ' + Quote(LabelUtf8);
    char tail[96];
    std::snprintf(tail, sizeof(tail), " save=%u flush=%u busy=%u", V.Properties & 1u, V.FlushSeconds,
                  V.Busy ? 1u : 0u);
    return line + tail + "\n";
}

std::string FormatBootLine(const TBootRegistration& B, const std::string& ImageUtf8,
                           const std::string& LabelUtf8, const std::vector<std::string>& FoldersUtf8) {
    char head[160];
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
    bool hex = Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X');
    std::string digits = hex ? Text.substr(2) : Text;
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
    auto lower = [](std::string s) {
        for (auto& c : s)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    for (const auto& name : FaultableOperations())
        if (lower(name) == lower(Text))
            return name;
    return {};
}

} // namespace ostra
