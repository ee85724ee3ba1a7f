/*
 * Lookups and bookkeeping on the engine state, plus its text file form. SerialiseState writes one
 * line per record: a keyword, then blank-separated fields, between a fixed header line and an
 * "end" line. ParseState reads the lines back through TLineReader and TFieldReader in the same
 * field order, and ParseChangeCount reads only the first two lines. Text fields pass through
 * EscapeBytes or EscapeWide, so no field holds a blank, and an empty field is written as "~". Any
 * malformed input reaches Corrupt, which throws TEngineFailure with ErrFileCorrupt.
 */
#include "EngineState.h"

#include "ErrorCodes.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "base/Text.h"

namespace ostra {

// This is a linear search that returns a pointer into Volumes. Any later push_back or erase on
// Volumes can invalidate that pointer.
TVolume* TEngineState::FindVolume(uint64_t Handle) {
    for (auto& v : Volumes)
        if (v.Handle == Handle)
            return &v;
    return nullptr;
}

TVolume* TEngineState::FindVolumeByLetter(wchar_t Letter) {
    // The letter is folded first, so 'd' finds a volume stored as 'D'. A non-letter gives 0 and
    // returns before the loop, so an unlinked volume (Letter 0) is never matched.
    wchar_t letter = NormaliseLetter(Letter);
    if (!letter)
        return nullptr;
    for (auto& v : Volumes)
        if (v.Letter == letter)
            return &v;
    return nullptr;
}

TBootRegistration* TEngineState::FindBoot(wchar_t Letter) {
    // There is no early return on 0 here, so a non-letter is compared as 0 against each
    // registration's Letter.
    wchar_t letter = NormaliseLetter(Letter);
    for (auto& b : Boot)
        if (b.Letter == letter)
            return &b;
    return nullptr;
}

uint64_t TEngineState::NewHandle() {
    // The counter is pre-incremented, so the first handle comes from counter 1 and is 0x100000010
    // (see HandleFor).
    return HandleFor(++HandleCounter);
}

void TEngineState::PostEvent(uint64_t Handle, uint32_t Event) {
    // The sequence is pre-incremented, so the first event is number 1. Once the journal holds more
    // than MaxJournal entries, the oldest are erased from the front. For example, the 513th push
    // drops one entry and leaves 512, newest last.
    Events.push_back({++EventSequence, Handle, Event});
    if (Events.size() > MaxJournal)
        Events.erase(Events.begin(), Events.begin() + (Events.size() - MaxJournal));
}

bool TEngineState::TakeFault(const std::string& Operation, uint32_t& Code) {
    auto it = Faults.find(Operation);
    if (it == Faults.end())
        return false;
    // An entry with nothing left (a hand-edited file) arms nothing.
    if (it->second.Count == 0) {
        Faults.erase(it);
        return false;
    }
    Code = it->second.Code;
    // With Count 2, the first call returns the code and leaves 1. The second returns it and erases
    // the entry, so a third call returns false.
    if (--it->second.Count == 0)
        Faults.erase(it);
    return true;
}

uint64_t TEngineState::MemoryVolumeBytes() const {
    // Only in-memory volumes add to the total; volumes with InMemory false are skipped.
    uint64_t total = 0;
    for (const auto& v : Volumes)
        if (v.InMemory)
            total += v.Size;
    return total;
}

// Only ASCII letters count: 'c' and 'C' both give 'C', and '3' gives 0.
wchar_t NormaliseLetter(wchar_t Letter) {
    if (Letter >= L'a' && Letter <= L'z')
        return static_cast<wchar_t>(Letter - L'a' + L'A');
    if (Letter >= L'A' && Letter <= L'Z')
        return Letter;
    return 0;
}

uint64_t HandleFor(uint64_t Counter) {
    // Counter 1 gives low 0x10 and high 1<<32, so the handle is 0x100000010. Counter 2 gives low
    // 0x20 and high 0, so the handle is 0x20. Counter 3 gives 0x200000030. Only the low 32 bits of
    // 0x10 * Counter are kept.
    uint64_t low = 0x10 * Counter;
    uint64_t high = (Counter % 2 == 1) ? ((Counter + 1) / 2) << 32 : 0;
    return high | (low & 0xFFFFFFFFu);
}

namespace {

const char* Hex = "0123456789ABCDEF";

// "~" is kept out too: alone it marks an empty field.
bool Plain(unsigned Unit) {
    // The accepted range is 0x21 to 0x7D without the backslash. A blank or control code would
    // break field splitting, and a literal backslash would be read as the start of an escape.
    return Unit > 0x20 && Unit < 0x7E && Unit != '\\';
}

// Both cases are accepted, so a hand-edited "\x5c" parses, although the escapers write only upper
// case.
int HexValue(char C) {
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    return -1;
}

[[noreturn]] void Corrupt() {
    throw TEngineFailure{ErrFileCorrupt};
}

// Reads exactly Digits characters starting at Pos and advances Pos past them. Running out of text,
// or meeting a non-hex character, throws ErrFileCorrupt; for example, "\x4" at the end of a field
// fails.
unsigned ReadHex(const std::string& Text, size_t& Pos, int Digits) {
    unsigned value = 0;
    for (int i = 0; i < Digits; ++i) {
        if (Pos >= Text.size())
            Corrupt();
        int d = HexValue(Text[Pos++]);
        if (d < 0)
            Corrupt();
        value = value * 16 + static_cast<unsigned>(d);
    }
    return value;
}

// Fields are separated by single blanks; escaping keeps blanks out of them,
// and "~" stands for an empty text.
class TFieldWriter {
public:
    // Every field, the keyword included, goes through here. A blank precedes all but the first
    // field, and an empty value becomes "~" so the reader still counts a field there. Escaped text
    // is never a lone "~", because Plain escapes that character.
    TFieldWriter& operator<<(const std::string& Raw) {
        if (!FLine.empty())
            FLine += ' ';
        FLine += Raw.empty() ? "~" : Raw;
        return *this;
    }
    // A bool passed here widens to 0 or 1.
    TFieldWriter& Num(uint64_t Value) { return *this << std::to_string(Value); }
    TFieldWriter& Text(const std::string& Bytes) { return *this << EscapeBytes(Bytes); }
    TFieldWriter& Text(const std::wstring& Wide) { return *this << EscapeWide(Wide); }
    std::string Line() const { return FLine + "\n"; }

private:
    std::string FLine;
};

// The blanks that separate fields: those of the C locale.
bool IsFieldSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Lines of a text: each ends at "\n" or at the end of the text, which holds no further line.
// No stream: the streams would bring the C++ library's whole locale machinery into the engine,
// which every process of the program loads.
class TLineReader {
public:
    explicit TLineReader(std::string_view Text) : FText(Text) {}
    // For "a\nb", the first call gives "a" with Cut false, the second gives "b" with Cut true, and
    // the third returns false. A final "\n" yields no extra empty line, and any "\r" stays in the
    // line.
    bool Next(std::string& Line) {
        if (FPos >= FText.size())
            return false;
        size_t end = FText.find('\n', FPos);
        FCut = end == std::string_view::npos;
        if (FCut)
            end = FText.size();
        Line.assign(FText.substr(FPos, end - FPos));
        FPos = FCut ? end : end + 1;
        return true;
    }
    // The last line read had no line end.
    bool Cut() const { return FCut; }

private:
    std::string_view FText;
    size_t FPos = 0;
    bool FCut = false;
};

class TFieldReader {
public:
    // Runs of separators are skipped, so repeated or trailing blanks produce no empty fields. A
    // field that is exactly "~" is stored as empty.
    explicit TFieldReader(const std::string& Line) {
        size_t pos = 0;
        for (;;) {
            while (pos < Line.size() && IsFieldSeparator(Line[pos]))
                ++pos;
            if (pos == Line.size())
                break;
            size_t end = pos;
            while (end < Line.size() && !IsFieldSeparator(Line[end]))
                ++end;
            std::string field = Line.substr(pos, end - pos);
            FFields.push_back(field == "~" ? std::string() : std::move(field));
            pos = end;
        }
    }
    const std::string& Keyword() { return Raw(); }
    // Fields are handed out in order, and asking past the last one throws ErrFileCorrupt; this is
    // how a record with too few fields is caught. Fields left over after a record is read are
    // never checked.
    const std::string& Raw() {
        if (FPos >= FFields.size())
            Corrupt();
        return FFields[FPos++];
    }
    uint64_t Num() {
        // A number too long for 64 bits is damage too, not a reason to throw something else.
        std::optional<uint64_t> value = ParseUnsignedDecimal(std::string_view(Raw()));
        if (!value)
            Corrupt();
        return *value;
    }
    // Keeps only the low 32 bits of the parsed value, so 4294967297 gives 1.
    uint32_t Num32() { return static_cast<uint32_t>(Num()); }
    std::string Bytes() { return UnescapeBytes(Raw()); }
    std::wstring Wide() { return UnescapeWide(Raw()); }

private:
    std::vector<std::string> FFields;
    size_t FPos = 0;
};

const char* Header = "ostra-state 1";

} // namespace

// For example, "A B\" becomes "A\x20B\x5C": each byte that is not Plain takes four characters.
std::string EscapeBytes(const std::string& Bytes) {
    std::string out;
    for (unsigned char c : Bytes) {
        if (Plain(c)) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += Hex[c >> 4];
            out += Hex[c & 15];
        }
    }
    return out;
}

std::string EscapeWide(const std::wstring& Text) {
    std::string out;
    for (wchar_t w : Text) {
        unsigned u = static_cast<uint16_t>(w);
        if (Plain(u)) {
            out += static_cast<char>(u);
        } else {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += Hex[(u >> shift) & 15];
        }
    }
    return out;
}

// Reverses EscapeBytes. A backslash must be followed by 'x' and two hex digits, otherwise
// ErrFileCorrupt is thrown; every other character is copied unchanged.
std::string UnescapeBytes(const std::string& Text) {
    std::string out;
    for (size_t i = 0; i < Text.size();) {
        if (Text[i] != '\\') {
            out += Text[i++];
            continue;
        }
        if (i + 1 >= Text.size() || Text[i + 1] != 'x')
            Corrupt();
        i += 2;
        out += static_cast<char>(ReadHex(Text, i, 2));
    }
    return out;
}

std::wstring UnescapeWide(const std::string& Text) {
    std::wstring out;
    for (size_t i = 0; i < Text.size();) {
        if (Text[i] != '\\') {
            out += static_cast<wchar_t>(static_cast<unsigned char>(Text[i++]));
            continue;
        }
        if (i + 1 >= Text.size() || Text[i + 1] != 'u')
            Corrupt();
        i += 2;
        out += static_cast<wchar_t>(ReadHex(Text, i, 4));
    }
    return out;
}

// Records come out in this order: header, changes, counters, memory, engine, faults in map key
// order, volumes, boot registrations, events, end. ParseState accepts records in any order between
// the header and "end", but within each record the field order must match this one.
std::string SerialiseState(const TEngineState& S) {
    std::string out = std::string(Header) + "\n";
    // Right below the header: a watcher reads no further.
    out += (TFieldWriter() << "changes").Num(S.ChangeCount).Line();
    out += (TFieldWriter() << "counters").Num(S.HandleCounter).Num(S.EventSequence).Line();
    out += (TFieldWriter() << "memory").Num(S.MemoryFixed).Num(S.FixedMemory).Line();
    out += (TFieldWriter() << "engine").Num(S.Installed).Text(S.InstalledName).Line();
    for (const auto& [name, f] : S.Faults)
        out += (TFieldWriter() << "fault").Text(name).Num(f.Code).Num(f.Count).Line();
    for (const auto& v : S.Volumes) {
        TFieldWriter w;
        w << "volume";
        w.Num(v.Handle).Num(v.InMemory).Num(v.Size).Num(v.FileSystem).Num(v.FormatFlags).Text(v.Label);
        w.Num(v.MountProperties).Num(v.NumaNode).Num(v.AlgorithmId).Num(v.Properties).Num(v.FlushSeconds);
        // The letter is written as its 16-bit value; 0 means not linked.
        w.Text(v.ImagePath).Num(static_cast<uint16_t>(v.Letter)).Num(v.SessionOnly).Num(v.SessionId);
        // LogonHigh is written as its uint32 bit pattern, so -1 becomes 4294967295, and ParseState
        // casts it back to -1.
        w.Num(v.LogonLow).Num(static_cast<uint32_t>(v.LogonHigh)).Num(v.Busy);
        out += w.Line();
    }
    for (const auto& b : S.Boot) {
        TFieldWriter w;
        w << "boot";
        w.Num(static_cast<uint16_t>(b.Letter))
            .Num(b.MountFlags)
            .Num(b.NumaNode)
            .Num(b.Properties)
            .Num(b.Size);
        w.Num(b.FileSystem).Text(b.Label).Text(b.ImagePath).Num(b.AutoFlushFlags).Num(b.AutoFlushPeriod);
        // The folder count comes first, so the reader knows how many of the following fields are
        // folder names.
        w.Num(b.Folders.size());
        for (const auto& f : b.Folders)
            w.Text(f);
        out += w.Line();
    }
    for (const auto& e : S.Events)
        out += (TFieldWriter() << "event").Num(e.Sequence).Num(e.Handle).Num(e.Event).Line();
    // Without this line, ParseState rejects the whole text.
    out += "end\n";
    return out;
}

bool ParseChangeCount(const std::string& Head, uint64_t& Count) {
    TLineReader in(Head);
    std::string line;
    // The second line must end in "\n". In a head read that stops mid-line, "changes 12" could be
    // the start of "changes 123", so an unterminated line is rejected.
    if (!in.Next(line) || line != Header || !in.Next(line) || in.Cut())
        return false;
    // Corrupt throws from the field reader are caught here and turned into false.
    try {
        TFieldReader r(line);
        if (r.Keyword() != "changes")
            return false;
        Count = r.Num();
    } catch (const TEngineFailure&) {
        return false;
    }
    return true;
}

TEngineState ParseState(const std::string& Text) {
    TEngineState s;
    TLineReader in(Text);
    std::string line;
    // The header must match exactly; even a trailing "\r" or blank makes it fail.
    if (!in.Next(line) || line != Header)
        Corrupt();
    bool ended = false;
    while (in.Next(line)) {
        // Only truly empty lines are skipped. A line of nothing but blanks has no fields, so
        // Keyword throws.
        if (line.empty())
            continue;
        TFieldReader r(line);
        const std::string kind = r.Keyword();
        if (kind == "end") {
            ended = true;
            // Anything after the "end" line is never read.
            break;
        } else if (kind == "changes") {
            // A repeated single-value record, or a fault with a name already seen, overwrites the
            // earlier one. Volumes, boot registrations and events accumulate instead.
            s.ChangeCount = r.Num();
        } else if (kind == "counters") {
            s.HandleCounter = r.Num();
            s.EventSequence = r.Num();
        } else if (kind == "memory") {
            s.MemoryFixed = r.Num() != 0;
            s.FixedMemory = r.Num();
        } else if (kind == "engine") {
            s.Installed = r.Num() != 0;
            s.InstalledName = r.Wide();
        } else if (kind == "fault") {
            std::string name = r.Bytes();
            TFault f;
            f.Code = r.Num32();
            f.Count = r.Num32();
            s.Faults[name] = f;
        } else if (kind == "volume") {
            TVolume v;
            v.Handle = r.Num();
            v.InMemory = r.Num() != 0;
            v.Size = r.Num();
            v.FileSystem = r.Num32();
            v.FormatFlags = r.Num32();
            v.Label = r.Bytes();
            v.MountProperties = r.Num32();
            v.NumaNode = r.Num32();
            v.AlgorithmId = r.Num32();
            v.Properties = r.Num32();
            v.FlushSeconds = r.Num32();
            v.ImagePath = r.Wide();
            // The value comes back through Num32 with no NormaliseLetter check, so a hand-edited
            // letter is taken as written.
            v.Letter = static_cast<wchar_t>(r.Num32());
            v.SessionOnly = r.Num() != 0;
            v.SessionId = r.Num32();
            v.LogonLow = r.Num32();
            v.LogonHigh = static_cast<int32_t>(r.Num32());
            v.Busy = r.Num() != 0;
            s.Volumes.push_back(v);
        } else if (kind == "boot") {
            TBootRegistration b;
            b.Letter = static_cast<wchar_t>(r.Num32());
            b.MountFlags = r.Num32();
            b.NumaNode = r.Num32();
            b.Properties = r.Num32();
            b.Size = r.Num();
            b.FileSystem = r.Num32();
            b.Label = r.Bytes();
            b.ImagePath = r.Wide();
            b.AutoFlushFlags = r.Num32();
            b.AutoFlushPeriod = r.Num32();
            uint64_t folders = r.Num();
            // The count comes from the file. If it exceeds the fields actually present, Raw throws
            // ErrFileCorrupt once the fields run out.
            for (uint64_t i = 0; i < folders; ++i)
                b.Folders.push_back(r.Wide());
            s.Boot.push_back(b);
        } else if (kind == "event") {
            TEventRecord e;
            e.Sequence = r.Num();
            e.Handle = r.Num();
            e.Event = r.Num32();
            s.Events.push_back(e);
        } else {
            // Unknown keywords count as damage; they are not ignored.
            Corrupt();
        }
    }
    // A file cut short must not pass for an engine with fewer volumes.
    if (!ended)
        Corrupt();
    return s;
}

// Built once on the first call as a function-local static and returned by reference; it holds 28
// names.
const std::vector<std::string>& FaultableOperations() {
    static const std::vector<std::string> names = {
        "OstraInitialize",
        "OstraIsLetterUsed",
        "OstraCreateMemoryVolumeEx",
        "OstraMountImage",
        "OstraCreateLink",
        "OstraUnmount",
        "OstraUnmountEx",
        "OstraSaveImage",
        "OstraSaveImageEx",
        "OstraSetFlushState",
        "OstraSetProperties",
        "OstraQueryVolumeInformation",
        "OstraFindVolumeByLetter",
        "OstraIsMemoryVolume",
        "OstraGetVolumes",
        "OstraGetImageFilePath",
        "OstraCreateImage",
        "OstraAddAutoVolumeEx",
        "OstraDeleteAutoVolume",
        "OstraDeleteAllAutoVolumes",
        "OstraGetAutoVolumes",
        "OstraGetNextAutoVolume",
        "OstraGetAutoVolumeImagePath",
        "OstraGetAutoVolumeLabel",
        "OstraGetInitialFolders",
        "OstraGetMemoryInformation",
        "OstraInstallEngine",
        "OstraUninstallEngine",
    };
    return names;
}

} // namespace ostra
