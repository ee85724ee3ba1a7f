// The stand-in engine's own formats: state file, image header, boot-record
// buffer and the controller's lines.
#include <gtest/gtest.h>

#include "ControlFormat.h"
#include "EngineState.h"
#include "ErrorCodes.h"
#include "ImageFormat.h"

#include <cstring>
#include <cwchar>
#include <set>

// The boot-record buffer is the engine's UTF-16 layout: it exists only where
// wchar_t is UTF-16 (not in the native build, where wchar_t is 32 bits).
#if WCHAR_MAX <= 0xFFFF
#define NORVAXA_UTF16_WCHAR 1
#include "BootRecords.h"
#include "engine/VirtualVolumeSDK.h"
#endif

using namespace ostra;

namespace {

// Builds one state that exercises the serialiser's edge cases: large and negative numbers, text
// that needs escaping, a volume left at defaults, a boot entry with an empty folder, an armed
// fault and journal entries.
TEngineState SampleState() {
    TEngineState s;
    s.HandleCounter = 7;
    s.EventSequence = 42;
    s.MemoryFixed = true;
    s.FixedMemory = 1ull << 40;
    s.Installed = true;
    s.InstalledName = L"Norvaxa RAM Disk";
    TVolume v;
    v.Handle = 0x0000000400000070ull;
    v.InMemory = false;
    v.Size = 5ull << 30;
    v.FileSystem = 3;
    v.FormatFlags = 1;
    // The label mixes a tilde, a backslash, a space, a byte above ASCII and a tab, so any text
    // rule that gets one of them wrong breaks the round trip.
    v.Label = "My ~Disk\\ \xE4\t";
    v.MountProperties = 0x3028E;
    v.NumaNode = 2;
    v.AlgorithmId = 1;
    v.Properties = 1;
    v.FlushSeconds = 300;
    // Wide path with characters outside ASCII and a space, so the wide-to-file encoding is checked
    // both ways.
    v.ImagePath = L"C:\\Images\\\x0444\x0430\x0439\x043B 1.img";
    v.Letter = L'R';
    v.SessionOnly = true;
    v.SessionId = 3;
    v.LogonLow = 0x1234;
    // A negative value checks that the signed field keeps its sign through the text.
    v.LogonHigh = -2;
    v.Busy = true;
    s.Volumes.push_back(v);
    // Only the handle is set, so the empty label and empty image path must come back empty rather
    // than be dropped or shifted.
    TVolume empty;
    empty.Handle = 0x20;
    s.Volumes.push_back(empty);
    TBootRegistration b;
    b.Letter = L'S';
    b.MountFlags = 0xB03EE;
    b.NumaNode = 1;
    b.Properties = 1;
    b.Size = 1ull << 30;
    b.FileSystem = 2;
    b.Label = "~";
    // The trailing empty folder checks that an empty entry in a list still counts as an entry.
    b.Folders = {L"\\temp", L"\\a b\\c", L""};
    b.AutoFlushFlags = 1;
    b.AutoFlushPeriod = 90;
    s.Boot.push_back(b);
    // Armed fault: code 5, to be returned twice.
    s.Faults["OstraCreateLink"] = {5, 2};
    // Journal entries are sequence, handle, event; the first handle has high bits set.
    s.Events.push_back({41, 0x100000010ull, 5});
    s.Events.push_back({42, 0, 3});
    return s;
}

} // namespace

TEST(EngineStateText, RoundTripsEveryField) {
    TEngineState s = SampleState();
    // Serialise then parse, so every field below must survive the text form unchanged.
    TEngineState r = ParseState(SerialiseState(s));
    EXPECT_EQ(r.HandleCounter, 7u);
    EXPECT_EQ(r.EventSequence, 42u);
    EXPECT_TRUE(r.MemoryFixed);
    EXPECT_EQ(r.FixedMemory, 1ull << 40);
    EXPECT_TRUE(r.Installed);
    EXPECT_EQ(r.InstalledName, s.InstalledName);
    ASSERT_EQ(r.Volumes.size(), 2u);
    const TVolume &a = s.Volumes[0], &b = r.Volumes[0];
    EXPECT_EQ(b.Handle, a.Handle);
    EXPECT_EQ(b.InMemory, a.InMemory);
    EXPECT_EQ(b.Size, a.Size);
    EXPECT_EQ(b.FileSystem, a.FileSystem);
    EXPECT_EQ(b.FormatFlags, a.FormatFlags);
    EXPECT_EQ(b.Label, a.Label);
    EXPECT_EQ(b.MountProperties, a.MountProperties);
    EXPECT_EQ(b.NumaNode, a.NumaNode);
    EXPECT_EQ(b.AlgorithmId, a.AlgorithmId);
    EXPECT_EQ(b.Properties, a.Properties);
    EXPECT_EQ(b.FlushSeconds, a.FlushSeconds);
    EXPECT_EQ(b.ImagePath, a.ImagePath);
    EXPECT_EQ(b.Letter, a.Letter);
    EXPECT_EQ(b.SessionOnly, a.SessionOnly);
    EXPECT_EQ(b.SessionId, a.SessionId);
    EXPECT_EQ(b.LogonLow, a.LogonLow);
    EXPECT_EQ(b.LogonHigh, a.LogonHigh);
    EXPECT_EQ(b.Busy, a.Busy);
    // The defaulted second volume must read back with empty strings.
    EXPECT_EQ(r.Volumes[1].Label, "");
    EXPECT_EQ(r.Volumes[1].ImagePath, L"");
    ASSERT_EQ(r.Boot.size(), 1u);
    EXPECT_EQ(r.Boot[0].Label, "~");
    EXPECT_EQ(r.Boot[0].Folders, s.Boot[0].Folders);
    EXPECT_EQ(r.Boot[0].MountFlags, 0xB03EEu);
    EXPECT_EQ(r.Boot[0].AutoFlushPeriod, 90u);
    ASSERT_EQ(r.Faults.count("OstraCreateLink"), 1u);
    EXPECT_EQ(r.Faults["OstraCreateLink"].Code, 5u);
    EXPECT_EQ(r.Faults["OstraCreateLink"].Count, 2u);
    ASSERT_EQ(r.Events.size(), 2u);
    EXPECT_EQ(r.Events[0].Handle, 0x100000010ull);
    EXPECT_EQ(r.Events[1].Event, 3u);
}

// Each damaged text must make ParseState throw TEngineFailure with ErrFileCorrupt; returning
// normally counts as a failure.
TEST(EngineStateText, RefusesDamagedFiles) {
    std::string good = SerialiseState(SampleState());
    // Cases cover an empty text, a wrong header, a file cut before its end marker, a non-numeric
    // field, an unknown record kind, a bad escape, and values one past the 64-bit range.
    const std::string cases[] = {
        "",
        "something else\nend\n",
        good.substr(0, good.find("boot")),             // cut short: no end marker
        "ostra-state 1\nvolume 12 x\nend\n",           // not a number
        "ostra-state 1\nwidget 1\nend\n",              // unknown record
        "ostra-state 1\nboot 82 0 0 0 1 0 \\q\nend\n", // broken escape
        // Numbers too long for 64 bits.
        "ostra-state 1\ncounters 18446744073709551616 0\nend\n",
        "ostra-state 1\nmemory 1 99999999999999999999999999\nend\n",
    };
    for (const auto& text : cases) {
        try {
            ParseState(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const TEngineFailure& f) {
            EXPECT_EQ(f.Code, ErrFileCorrupt);
        }
    }
}

// ParseChangeCount reads only the start of a file, so the change count must sit on the line right
// after the header.
TEST(EngineStateText, ChangeCountStandsRightBelowTheHeader) {
    TEngineState s = SampleState();
    s.ChangeCount = 12345678901234ull;
    const std::string text = SerialiseState(s);
    EXPECT_EQ(ParseState(text).ChangeCount, 12345678901234ull);
    uint64_t count = 0;
    // A 64-character head is enough here, since the header and the changes line come first.
    ASSERT_TRUE(ParseChangeCount(text.substr(0, 64), count));
    EXPECT_EQ(count, 12345678901234ull);
    // A start cut inside the number, or not of a state file, gives no count.
    for (const std::string& head :
         {text.substr(0, text.find('\n') + 12), std::string("ostra-state 1\n"),
          std::string("something else\nchanges 1\n"), std::string("ostra-state 1\ncounters 1 2\n")})
        EXPECT_FALSE(ParseChangeCount(head, count)) << head;
}

// Tab, vertical tab, form feed and carriage return all separate fields, an empty line is skipped,
// and a final "end" without a line feed still closes the file.
TEST(EngineStateText, FieldsPartAtAnyBlankAndOnlyALineFeedEndsALine) {
    struct Case {
        const char* Text;
        bool Accepted;
    };
    // Only the first case is valid and must give ChangeCount 7; the others must throw.
    const Case cases[] = {
        {"ostra-state 1\n\tchanges \v7\f\r\n\nend", true},
        {"ostra-state 1\r\nend\n", false},    // the header's CR belongs to its line
        {"ostra-state 1\n \t\nend\n", false}, // blanks alone are no record
    };
    for (const Case& c : cases) {
        bool accepted = true;
        try {
            EXPECT_EQ(ParseState(c.Text).ChangeCount, 7u) << c.Text;
        } catch (const TEngineFailure&) {
            accepted = false;
        }
        EXPECT_EQ(accepted, c.Accepted) << c.Text;
    }
    uint64_t count = 0;
    // The CR before the line feed acts as a blank, so the count 9 still reads.
    EXPECT_TRUE(ParseChangeCount("ostra-state 1\nchanges\t9\r\nrest", count));
    EXPECT_EQ(count, 9u);
    // The count's line must end within the head, or the number may be cut.
    EXPECT_FALSE(ParseChangeCount("ostra-state 1\nchanges 9", count));
}

// TakeFault reports the armed code and lowers the count; a fault set to 2 fires twice, then its
// entry is gone and a third take fails.
TEST(EngineStateText, FaultsCountDownAndDisappear) {
    TEngineState s;
    s.Faults["OstraUnmount"] = {32, 2};
    uint32_t code = 0;
    EXPECT_TRUE(s.TakeFault("OstraUnmount", code));
    EXPECT_EQ(code, 32u);
    EXPECT_TRUE(s.TakeFault("OstraUnmount", code));
    EXPECT_FALSE(s.TakeFault("OstraUnmount", code));
    // Names must match exactly; a longer name is not the armed one.
    EXPECT_FALSE(s.TakeFault("OstraUnmountEx", code));
    // An entry already at zero must fail and be removed rather than count down below zero.
    s.Faults["OstraUnmount"] = {32, 0};
    EXPECT_FALSE(s.TakeFault("OstraUnmount", code)) << "a spent entry must not wrap around";
    EXPECT_TRUE(s.Faults.empty());
}

// PostEvent numbers events from EventSequence and trims the journal to MaxJournal entries, oldest
// first out.
TEST(EngineStateText, JournalKeepsTheLatestEvents) {
    TEngineState s;
    for (int i = 0; i < 600; ++i)
        s.PostEvent(i, 5);
    EXPECT_EQ(s.Events.size(), MaxJournal);
    // After 600 posts starting from a default state the sequences run 1 to 600, so the oldest kept
    // is 600 minus MaxJournal plus one.
    EXPECT_EQ(s.Events.back().Sequence, 600u);
    EXPECT_EQ(s.Events.front().Sequence, 600u - MaxJournal + 1);
}

// HandleFor must be nonzero and distinct for every index, with the upper 32 bits set for exactly
// half of 1 to 2000.
TEST(EngineHandles, AreUniqueAndHalfHaveHighBits) {
    // Index 1 gives a handle with both halves nonzero; index 2 gives one whose upper half is zero.
    EXPECT_EQ(HandleFor(1), 0x0000000100000010ull);
    EXPECT_EQ(HandleFor(2) >> 32, 0u);
    std::set<uint64_t> seen;
    int high = 0;
    for (uint64_t i = 1; i <= 2000; ++i) {
        uint64_t h = HandleFor(i);
        EXPECT_NE(h, 0u);
        EXPECT_TRUE(seen.insert(h).second) << i;
        high += (h >> 32) != 0;
    }
    EXPECT_EQ(high, 1000);
}

// Encode and decode a header; the file length given is the header plus exactly the 100 content
// bytes.
TEST(ImageHeader, RoundTrips) {
    TImageHeader h;
    h.ImageType = 2;
    h.VolumeSize = 3ull << 32;
    h.FileSystem = 3;
    h.Label = "Data";
    h.ContentLength = 100;
    auto bytes = EncodeImageHeader(h);
    TImageHeader r;
    ASSERT_EQ(DecodeImageHeader(bytes.data(), bytes.size(), ImageHeaderSize + 100, r), isOk);
    EXPECT_EQ(r.ImageType, 2u);
    EXPECT_EQ(r.VolumeSize, 3ull << 32);
    EXPECT_EQ(r.FileSystem, 3u);
    EXPECT_EQ(r.Label, "Data");
    EXPECT_EQ(r.ContentLength, 100u);
    EXPECT_FALSE(r.HasPassword);
}

// DecodeImageHeader must return a specific status for each defect, in a fixed order of checks.
TEST(ImageHeader, ReportsEachDefectWithItsStatus) {
    auto encoded = [](void (*Change)(TImageHeader&)) {
        TImageHeader h;
        h.VolumeSize = 1 << 20;
        Change(h);
        return EncodeImageHeader(h);
    };
    auto good = encoded([](TImageHeader&) {});
    auto flipped = good;
    // Changing one label byte leaves the layout intact but breaks the checksum.
    flipped[50] ^= 0x20; // inside the label: checksum no longer matches
    auto newer = good;
    // The checksum is also stale here, yet the version status is expected, so the version must be
    // checked first.
    newer[8] = 2; // version field, checked before the checksum
    const std::string foreign = "MZ\x90\x00 this is some other file, not an image at all";
    struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
        uint64_t FileLength;
        uint32_t Expected;
    } cases[] = {
        {"foreign", std::vector<uint8_t>(foreign.begin(), foreign.end()), foreign.size(), isBadSignature},
        {"empty", {}, 0, isBadSignature},
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + 100), 100, isCorruptHeader},
        {"flipped", std::vector<uint8_t>(flipped.begin(), flipped.end()), 1 << 20, isCorruptHeader},
        {"newer", std::vector<uint8_t>(newer.begin(), newer.end()), 1 << 20, isVersionMismatch},
    };
    // Bytes shorter than a signature read as a foreign file, while a real signature cut at 100
    // bytes reads as a corrupt header.
    for (const auto& c : cases) {
        TImageHeader h;
        EXPECT_EQ(DecodeImageHeader(c.Bytes.data(), c.Bytes.size(), c.FileLength, h), c.Expected) << c.Name;
    }
    // Each case encodes a valid header with one field changed, so only that field can cause the
    // status.
    struct {
        const char* Name;
        void (*Change)(TImageHeader&);
        uint32_t Expected;
    } fields[] = {
        {"block size", [](TImageHeader& h) { h.BlockSize = 4096; }, isBadBlockSize},
        {"type", [](TImageHeader& h) { h.ImageType = 7; }, isUnknown},
        {"algorithm", [](TImageHeader& h) { h.AlgorithmId = 12; }, isUnknownAlgorithm},
        {"unformatted", [](TImageHeader& h) { h.Formatted = false; }, isNotFormatted},
        {"file system", [](TImageHeader& h) { h.FileSystem = 9; }, isCorruptHeader},
        {"content beyond file", [](TImageHeader& h) { h.ContentLength = 4096; }, isCorruptHeader},
        {"content length wrapping past the file",
         [](TImageHeader& h) {
             // The header size plus this content length overflows 64 bits; the check must not let
             // the sum wrap below the file length.
             h.VolumeSize = UINT64_MAX;
             h.ContentLength = UINT64_MAX - 100;
         },
         isCorruptHeader},
    };
    // The file length is header plus 100, so a content length of 4096 lies beyond the file.
    for (const auto& f : fields) {
        auto bytes = encoded(f.Change);
        TImageHeader h;
        EXPECT_EQ(DecodeImageHeader(bytes.data(), bytes.size(), ImageHeaderSize + 100, h), f.Expected)
            << f.Name;
    }
}

#if NORVAXA_UTF16_WCHAR
// Two records are built and walked: the fixed part is read with memcpy, and the label, image path
// and folders are read from the variable data after it.
TEST(BootRecordBuffer, WalksRecordsAndReadsTrailingData) {
    TBootRegistration a;
    a.Letter = L'R';
    a.MountFlags = 0xC;
    a.Size = 64 << 20;
    a.FileSystem = 3;
    a.Label = "Odd";
    a.Folders = {L"\\temp", L"\\a\\b"};
    TBootRegistration b;
    b.Letter = L'S';
    b.Label = "";
    b.ImagePath = L"C:\\x.img";
    b.AutoFlushFlags = 1;
    b.AutoFlushPeriod = 120;
    // The first record has folders but no image path; the second has an image path, an empty label
    // and no folders.
    std::string buffer = BuildBootRecords({a, b});
    auto* first = reinterpret_cast<const uint8_t*>(buffer.data());

    OSTRA_AUTO_VOLUME_DATA d;
    // memcpy instead of a cast, since the buffer's alignment is not guaranteed for the struct.
    std::memcpy(&d, first, sizeof(d));
    EXPECT_EQ(d.Letter, L'R');
    EXPECT_EQ(d.VolumeSize, 64u << 20);
    EXPECT_STREQ(BootRecordLabel(first), "Odd");
    EXPECT_EQ(BootRecordImagePath(first), nullptr);
    EXPECT_EQ(BootRecordFolders(first), (std::vector<std::wstring>{L"\\temp", L"\\a\\b"}));

    size_t length = BootRecordLength(first);
    // BootRecordLength includes padding to a multiple of 8, so the next record starts at first
    // plus length.
    EXPECT_EQ(length % 8, 0u);
    const uint8_t* second = first + length;
    std::memcpy(&d, second, sizeof(d));
    EXPECT_EQ(d.Letter, L'S');
    EXPECT_EQ(d.AutoFlushPeriod, 120u);
    EXPECT_STREQ(BootRecordLabel(second), "");
    const wchar_t* path = BootRecordImagePath(second);
    ASSERT_NE(path, nullptr);
    // Wide texts are read in place through a wchar_t pointer, so padding must keep them on an even
    // address.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(path) % 2, 0u) << "texts stay 2-byte aligned";
    EXPECT_EQ(std::wstring(path), L"C:\\x.img");
    EXPECT_TRUE(BootRecordFolders(second).empty());

    // The buffer ends with an all-zero record.
    const uint8_t* end = second + BootRecordLength(second);
    // The closing record must fit within the buffer as far as BootTrailerOffset before its fields
    // are read.
    ASSERT_LE(end + BootTrailerOffset, first + buffer.size());
    std::memcpy(&d, end, sizeof(d));
    EXPECT_EQ(d.Letter, 0);
}

#endif

// Volume lines give the handle as 16 hex digits, the letter or "-", size, file system, storage,
// removable or fixed, session or global, the path or "-", the quoted label, then save, flush and
// busy.
TEST(ControlLines, VolumeAndBootLinesHaveTheDocumentedFields) {
    TVolume v;
    v.Handle = 0x0000000100000010ull;
    v.Letter = L'R';
    v.Size = 1048576;
    v.FileSystem = 3;
    v.MountProperties = PROP_REMOVABLE | PROP_MEMORY;
    v.SessionOnly = true;
    v.Properties = 1;
    v.FlushSeconds = 60;
    // A quote inside the label is doubled, and the quoted label is wrapped in quotes.
    EXPECT_EQ(FormatVolumeLine(v, "", "Say \"hi\""), "0000000100000010 R 1048576 3 memory removable session "
                                                     "- \"Say \"\"hi\"\"\" save=1 flush=60 busy=0\n");
    v.InMemory = false;
    v.Letter = 0;
    v.MountProperties = 0;
    v.SessionOnly = false;
    v.ImagePath = L"C:\\a b.img";
    v.Busy = true;
    // With no letter, no properties and an image on disk, the line shows "-", image, fixed and
    // global, and the given path is quoted.
    EXPECT_EQ(
        FormatVolumeLine(v, "C:\\a b.img", ""),
        "0000000100000010 - 1048576 3 image fixed global \"C:\\a b.img\" \"\" save=1 flush=60 busy=1\n");

    TBootRegistration b;
    b.Letter = L'S';
    b.Size = 2048;
    b.FileSystem = 1;
    b.MountFlags = 0xC;
    b.Properties = 1;
    // Boot lines print the mount flags as eight hex digits, an empty image path as "-", and the
    // label and each folder quoted.
    EXPECT_EQ(FormatBootLine(b, "", "DISK", {"\\temp", "\\a b"}),
              "S 2048 1 0000000C 0 1 0 0 - \"DISK\" \"\\temp\" \"\\a b\"\n");
}

// ParseNumber takes decimal or hex with a 0x or 0X prefix, and rejects empty text, a bare prefix,
// trailing characters, a sign, and values past UINT64_MAX.
TEST(ControlArguments, ParseNumbersLettersAndOperations) {
    struct {
        const char* Text;
        bool Ok;
        uint64_t Value;
    } numbers[] = {
        {"0", true, 0},
        {"5", true, 5},
        {"0x1F", true, 31},
        {"0XffFFffFF", true, 0xFFFFFFFF},
        {"18446744073709551615", true, UINT64_MAX},
        {"18446744073709551616", false, 0},
        {"", false, 0},
        {"0x", false, 0},
        {"12a", false, 0},
        {"-1", false, 0},
    };
    for (const auto& n : numbers) {
        uint64_t value = 0;
        EXPECT_EQ(ParseNumber(n.Text, value), n.Ok) << n.Text;
        if (n.Ok) {
            EXPECT_EQ(value, n.Value) << n.Text;
        }
    }
    // ParseLetter upper-cases one letter with an optional colon and returns 0 for a digit or two
    // letters.
    EXPECT_EQ(ParseLetter("r"), L'R');
    EXPECT_EQ(ParseLetter("R:"), L'R');
    EXPECT_EQ(ParseLetter("1"), 0);
    EXPECT_EQ(ParseLetter("RS"), 0);
    // CanonicalOperation matches names regardless of case and returns the stored spelling.
    EXPECT_EQ(CanonicalOperation("ostracreatelink"), "OstraCreateLink");
    EXPECT_EQ(CanonicalOperation("OstraFree"), "") << "cannot fail, so cannot be armed";
    // Utf8 must turn wide text, including a character stored as two wide units, into the bytes
    // shown.
    EXPECT_EQ(Utf8(L"\x0444\xD83D\xDE00"), "\xD1\x84\xF0\x9F\x98\x80");
}
