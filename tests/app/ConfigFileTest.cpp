// The configuration file: reading, writing, export and import of disks, and
// keeping a file that could not be read.
#include <gtest/gtest.h>

#include <memory>

#include "app/AtomicFile.h"
#include "app/ConfigFile.h"
#include "app/FileFaults.h"
#include "engine/EngineApi.h"
#include "mainwindow/AutoStartingApps.h"
#include "model/Volumes.h"
#include "support/TestSupport.h"

namespace {

using Strings = std::vector<std::wstring>;
// Sizes are kept in whole MB in the file, so a size read back is Size / MB * MB; 1572864 bytes
// come back as 1 MB.
constexpr uint64_t MB = 1048576;
// The UTF-8 byte order mark, put in front of the file to show it is read with or without one.
const std::string Bom = "\xEF\xBB\xBF";
// The XML declaration WriteFile puts before the root element.
const std::string Head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// The window's part of the state, with the defaults start-up sets.
struct TStateHolder {
    // These are the values LoadConfig restores for options the file leaves out.
    bool AllowNonAdminModify = true;
    bool LocalLinks = false;
    bool ShowIcon = true;
    bool AllowEject = true;
    TAutoStartingApps Apps;
    TUserVolumeList Disks;
    Strings Unreadable;
    // The tests change the fields and read them after LoadConfig through State, so State must
    // refer to these members; it is declared last so they exist before it is built.
    TConfigState State{AllowNonAdminModify, LocalLinks, ShowIcon, AllowEject, Apps, Disks, Unreadable};
};

// Names of the direct children in document order, so a test can check the order of the written
// elements.
Strings ChildNames(const TXmlElement& Element) {
    Strings names;
    for (const auto& child : Element.Children())
        names.push_back(child->Name());
    return names;
}

class ConfigFileTest : public ::testing::Test {
protected:
    // Clears the engine's automatic disks so boot disks registered by an earlier test do not show
    // up in engine counts.
    void SetUp() override { Engine().OstraDeleteAllAutoVolumes(); }
    void TearDown() override {
        // Puts back the normal writer in case a test that installed a failing one stopped early.
        SetFileWriteFunc(nullptr);
        Engine().OstraDeleteAllAutoVolumes();
    }

    std::wstring File() const { return FDir.Path() + L"Tarnwell.xml"; }
    // Wraps the given items in the "ramdisk" root after the declaration; Prefix goes in front of
    // everything, which is where a byte order mark belongs.
    void WriteFile(const std::string& Items, const std::string& Prefix = "") {
        WriteTextFile(File(), Prefix + Head + "<ramdisk>" + Items + "</ramdisk>\n");
    }
    // The tests assert the result is not null before they use it.
    std::unique_ptr<TXmlElement> Written() const {
        std::string bytes;
        EXPECT_TRUE(ReadFileBytes(File(), bytes));
        return ParseXmlDocument(bytes);
    }

    TTempDir FDir;
    TStateHolder FHolder;
    // Refers into FHolder, which is declared before it and so is built first.
    TConfigState& FState = FHolder.State;
};

// One disk as the tests describe it; a case names only what differs from
// the values below.
struct TDiskCase {
    bool Boot = false;
    wchar_t Letter = 0;
    uint64_t Size = 0;
    TFileSystemType FileSystem = fsRAW;
    const wchar_t* Label = L"";
    Strings Folders{};
    const wchar_t* Image = L"";
    bool SaveToImage = false, Removable = false, Compressed = false, AutoFlush = false;
    uint32_t FlushTime = 60;
    bool HDDEmulation = false;
    uint32_t NumaNode = 0;
    bool SpecNuma = false, Wipe = false, Mountable = true;
};

// Boot picks the volume type; Wipe and Mountable are set only on logon volumes, so a boot case's
// Mountable = false has no effect, and ExpectSameDisk checks those two only for logon volumes.
std::unique_ptr<TUserVolume> MakeDisk(const TDiskCase& c) {
    std::unique_ptr<TUserVolume> disk;
    if (c.Boot) {
        disk = std::make_unique<TBootVolume>();
    } else {
        auto logon = std::make_unique<TLogonVolume>();
        logon->SetWipeOnDismount(c.Wipe);
        logon->SetMountable(c.Mountable);
        disk = std::move(logon);
    }
    disk->SetLetter(c.Letter);
    disk->SetSize(c.Size);
    disk->SetFileSystem(c.FileSystem);
    disk->SetVolumeLabel(c.Label);
    disk->CreateFolders() = c.Folders;
    disk->SetImageFile(c.Image);
    disk->SetSaveToImage(c.SaveToImage);
    disk->SetRemovable(c.Removable);
    disk->SetCompressed(c.Compressed);
    disk->SetAutoFlushEnabled(c.AutoFlush);
    disk->SetAutoFlushTimeMin(c.FlushTime);
    disk->SetHDDEmulation(c.HDDEmulation);
    disk->SetNumaNode(c.NumaNode);
    disk->SetSpecNuma(c.SpecNuma);
    return disk;
}

// Compares a disk read back with what was written, the two consequences of the
// format aside: an empty label becomes "RAM DISK", sizes round down to whole MB.
void ExpectSameDisk(const TUserVolume& Got, const TDiskCase& c, bool LocalLink) {
    SCOPED_TRACE(Narrow(std::wstring(1, c.Letter)));
    EXPECT_EQ(dynamic_cast<const TBootVolume*>(&Got) != nullptr, c.Boot);
    EXPECT_EQ(Got.Letter(), c.Letter);
    EXPECT_EQ(Got.Size(), c.Size / MB * MB);
    EXPECT_EQ(Got.FileSystem(), c.FileSystem);
    EXPECT_EQ(Got.VolumeLabel(), *c.Label ? c.Label : L"RAM DISK");
    EXPECT_EQ(Got.CreateFolders(), c.Folders);
    EXPECT_EQ(Got.ImageFile(), c.Image);
    EXPECT_EQ(Got.SaveToImage(), c.SaveToImage);
    EXPECT_EQ(Got.Removable(), c.Removable);
    EXPECT_EQ(Got.Compressed(), c.Compressed);
    EXPECT_EQ(Got.AutoFlushEnabled(), c.AutoFlush);
    EXPECT_EQ(Got.AutoFlushTimeMin(), c.FlushTime);
    EXPECT_EQ(Got.HDDEmulation(), c.HDDEmulation);
    EXPECT_EQ(Got.NumaNode(), c.NumaNode);
    EXPECT_EQ(Got.SpecNuma(), c.SpecNuma);
    EXPECT_EQ(Got.LocalLink(), LocalLink);
    if (const auto* logon = dynamic_cast<const TLogonVolume*>(&Got)) {
        EXPECT_EQ(logon->WipeOnDismount(), c.Wipe);
        EXPECT_EQ(logon->Mountable(), c.Mountable);
    }
}

// The first three are logon disks, the last two boot disks. They cover sizes that are not whole MB
// (4096 MB + 5 comes back as 4096 MB), the 32-bit maximum for flush time and NUMA node, XML
// special characters and non-ASCII text in the label and paths, and a flush time of zero.
const TDiskCase Disks[] = {
    {.Letter = L'R',
     .Size = 512 * MB,
     .FileSystem = fsNTFS,
     .Label = L"DATA",
     .Folders = {L"Temp", L"a\\b c"},
     .Image = L"C:\\img\\r.img",
     .SaveToImage = true,
     .Removable = true,
     .Compressed = true,
     .AutoFlush = true,
     .FlushTime = 15,
     .HDDEmulation = true,
     .NumaNode = 1,
     .SpecNuma = true,
     .Wipe = true,
     .Mountable = false},
    {.Letter = L'S', .Size = 1572864, .FileSystem = fsFAT32, .FlushTime = 0},
    {.Letter = L'T',
     .Size = 4096 * MB + 5,
     .Label = L"<A & B> \u00C9t\u00E9",
     .Folders = {L"\u4E2D"},
     .Image = L"D:\\My Images\\t & u.img",
     .AutoFlush = true,
     .FlushTime = 4294967295u,
     .NumaNode = 4294967295u,
     .Wipe = true},
    {.Boot = true,
     .Letter = L'U',
     .Size = 64 * MB,
     .FileSystem = fsFAT,
     .Label = L"BOOT",
     .Folders = {L"x"},
     .Removable = true,
     .Mountable = false},
    {.Boot = true,
     .Letter = L'V',
     .Size = 8 * MB + 1,
     .FileSystem = fsNTFS,
     .Compressed = true,
     .Mountable = false},
};

TEST_F(ConfigFileTest, NoFileLeavesTheStateAsItWas) {
    // A program in the list shows that loading from a missing file does not even clear the autorun
    // list.
    FHolder.Apps.Add(L"kept.exe");
    LoadConfig(csSettings, File(), FState);
    LoadConfig(csLogonDisks | csBootDisks, File(), FState);
    EXPECT_TRUE(FHolder.AllowNonAdminModify);
    EXPECT_FALSE(FHolder.LocalLinks);
    EXPECT_TRUE(FHolder.ShowIcon);
    EXPECT_TRUE(FHolder.AllowEject);
    EXPECT_EQ(FHolder.Apps.Items(), Strings{L"kept.exe"});
    EXPECT_EQ(FHolder.Disks.Count(), 0);
    EXPECT_TRUE(FHolder.Unreadable.empty());
}

TEST_F(ConfigFileTest, SettingsAndLogonDisksRoundTrip) {
    FHolder.AllowNonAdminModify = false;
    FHolder.LocalLinks = true;
    FHolder.ShowIcon = false;
    FHolder.AllowEject = false;
    for (const wchar_t* app : {L"\"C:\\Program Files\\a.exe\" /x", L"%WINDIR%\\notepad.exe", L"", L"b.exe"})
        FHolder.Apps.Add(app);
    for (const TDiskCase& c : Disks)
        FHolder.Disks.Add(MakeDisk(c));
    SaveConfig(csSettings, File(), FState);

    TStateHolder back;
    // Pre-filled to show that loading settings replaces the autorun list rather than adding to it.
    back.Apps.Add(L"replaced.exe");
    LoadConfig(csSettings, File(), back.State);
    EXPECT_FALSE(back.AllowNonAdminModify);
    EXPECT_TRUE(back.LocalLinks);
    EXPECT_FALSE(back.ShowIcon);
    EXPECT_FALSE(back.AllowEject);
    EXPECT_EQ(back.Apps.Items(), FHolder.Apps.Items());
    // The data file holds the logon disks only; boot disks live in the engine.
    ASSERT_EQ(back.Disks.Count(), 3);
    for (int i = 0; i < 3; ++i)
        ExpectSameDisk(*back.Disks[i], Disks[i], true);
}

TEST_F(ConfigFileTest, ExportAndImportCarryLogonAndBootDisksAppendingToTheList) {
    for (const TDiskCase& c : Disks)
        FHolder.Disks.Add(MakeDisk(c));
    SaveConfig(csLogonDisks | csBootDisks, File(), FState);
    auto root = Written();
    ASSERT_TRUE(root);
    EXPECT_EQ(ChildNames(*root), (Strings{L"mount", L"boot"}));
    // Cleared so the engine check below sees only the boot disks the import registered again.
    Engine().OstraDeleteAllAutoVolumes();

    TStateHolder back;
    // A disk already in the list shows that an import appends after it.
    back.Disks.Add(MakeDisk({.Letter = L'Q', .Size = MB, .FileSystem = fsFAT, .Label = L"OLD"}));
    back.Apps.Add(L"untouched.exe");
    back.ShowIcon = false;
    LoadConfig(csLogonDisks | csBootDisks, File(), back.State);
    EXPECT_EQ(back.Apps.Items(), Strings{L"untouched.exe"}); // settings are not part of an import
    EXPECT_FALSE(back.ShowIcon);
    // One old disk plus all five imported ones, boot disks included.
    ASSERT_EQ(back.Disks.Count(), 6);
    EXPECT_EQ(back.Disks[0]->VolumeLabel(), L"OLD");
    for (int i = 0; i < 5; ++i)
        ExpectSameDisk(*back.Disks[i + 1], Disks[i], false);

    // The imported boot disks were registered with the engine again.
    TUserVolumeList engine;
    engine.ReadBootVolumes(false);
    ASSERT_EQ(engine.Count(), 2);
    EXPECT_EQ(engine[0]->Letter(), L'U');
    EXPECT_EQ(engine[1]->Letter(), L'V');
}

TEST_F(ConfigFileTest, WritesEveryElementInItsOrderAlsoWhenEmpty) {
    FHolder.Disks.Add(MakeDisk(Disks[1]));
    FHolder.Disks.Add(MakeDisk(Disks[3]));
    SaveConfig(csSettings, File(), FState);
    auto root = Written();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Name(), L"ramdisk");
    EXPECT_EQ(ChildNames(*root), (Strings{L"config", L"mount", L"autorun"}));
    EXPECT_EQ(ChildNames(*root->FindChild(L"config")),
              (Strings{L"useraccess", L"locallinks", L"trayicon", L"alloweject"}));
    EXPECT_EQ(root->FindChild(L"config")->FindChild(L"trayicon")->Text(), L"true");
    EXPECT_TRUE(root->FindChild(L"autorun")->Children().empty());

    const TXmlElement* mount = root->FindChild(L"mount");
    // Of the two disks only S, the logon disk, is written under "mount".
    ASSERT_EQ(mount->Children().size(), 1u); // the boot disk is not written here
    const TXmlElement& item = *mount->Children()[0];
    EXPECT_EQ(item.Name(), L"item");
    EXPECT_EQ(ChildNames(item),
              (Strings{L"filesystem", L"folders", L"letter", L"size", L"image", L"savetoimage", L"removable",
                       L"label", L"compressed", L"autoflush", L"flushtime", L"hddemulation", L"numanode",
                       L"specnuma", L"wipe", L"mountable"}));
    // 1572864 bytes are 1.5 MB, written as whole MB rounded down to 1.
    EXPECT_EQ(item.FindChild(L"size")->Text(), L"1"); // 1,572,864 bytes
    // The file system is written as its TFileSystemType number; for fsFAT32 the test expects 2.
    EXPECT_EQ(item.FindChild(L"filesystem")->Text(), L"2");
    EXPECT_EQ(item.FindChild(L"letter")->Text(), L"S");
    EXPECT_EQ(ChildNames(*item.FindChild(L"image")), Strings{L"filename"});
    EXPECT_TRUE(item.FindChild(L"folders")->Children().empty());

    // An export with no disks still has both lists.
    TStateHolder empty;
    SaveConfig(csLogonDisks | csBootDisks, File(), empty.State);
    EXPECT_EQ(ChildNames(*Written()), (Strings{L"mount", L"boot"}));
}

TEST_F(ConfigFileTest, MissingAndEmptyElementsTakeTheirDefaults) {
    // Disks are read from elements of any name ("disk" as well as "item"), autorun entries from
    // children of any name with an empty "x" giving an empty entry, and folders likewise. Empty
    // elements take defaults, a lower-case letter is read upper case, and "TX" gives T.
    const std::string items =
        "<config><trayicon>false</trayicon></config>"
        "<autorun><filename>a.exe</filename><anything>b.exe</anything><x/></autorun>"
        "<mount>"
        "<item><letter>r</letter><image/></item>"
        "<disk><filesystem/><folders/><letter>s</letter><size/><image><filename/></image><savetoimage/>"
        "<removable/><label/><compressed/><autoflush/><flushtime/><hddemulation/><numanode/><specnuma/>"
        "<wipe/><mountable/></disk>"
        "<item><letter>TX</letter><image><filename>C:\\t.img</filename></image><label>DATA</label>"
        "<folders><name>one</name><dir>two</dir></folders></item>"
        "</mount>";
    for (const std::string& prefix : {std::string(), Bom}) {
        SCOPED_TRACE(prefix.empty() ? "without BOM" : "with BOM");
        WriteFile(items, prefix);
        TStateHolder h;
        h.Apps.Add(L"old.exe");
        h.LocalLinks = true; // not in the file: back to its default
        LoadConfig(csSettings, File(), h.State);
        EXPECT_TRUE(h.AllowNonAdminModify);
        EXPECT_FALSE(h.LocalLinks);
        EXPECT_FALSE(h.ShowIcon);
        EXPECT_TRUE(h.AllowEject);
        EXPECT_EQ(h.Apps.Items(), (Strings{L"a.exe", L"b.exe", L""}));
        ASSERT_EQ(h.Disks.Count(), 3);
        for (int i = 0; i < 2; ++i) {
            const auto& d = dynamic_cast<const TLogonVolume&>(*h.Disks[i]);
            SCOPED_TRACE(i);
            EXPECT_EQ(d.Letter(), i == 0 ? L'R' : L'S');
            EXPECT_EQ(d.FileSystem(), fsRAW);
            EXPECT_TRUE(d.CreateFolders().empty());
            EXPECT_EQ(d.Size(), 0u);
            EXPECT_EQ(d.ImageFile(), L"");
            EXPECT_FALSE(d.SaveToImage());
            EXPECT_FALSE(d.Removable());
            EXPECT_EQ(d.VolumeLabel(), L"RAM DISK");
            EXPECT_FALSE(d.Compressed());
            EXPECT_FALSE(d.AutoFlushEnabled());
            EXPECT_EQ(d.AutoFlushTimeMin(), 60u);
            EXPECT_FALSE(d.HDDEmulation());
            EXPECT_EQ(d.NumaNode(), 0u);
            EXPECT_FALSE(d.SpecNuma());
            EXPECT_FALSE(d.WipeOnDismount());
            EXPECT_TRUE(d.Mountable());
        }
        EXPECT_EQ(h.Disks[2]->Letter(), L'T');
        EXPECT_EQ(h.Disks[2]->ImageFile(), L"C:\\t.img");
        EXPECT_EQ(h.Disks[2]->VolumeLabel(), L"DATA");
        EXPECT_EQ(h.Disks[2]->CreateFolders(), (Strings{L"one", L"two"}));
    }

    // Without any "config" element all four options take their defaults.
    WriteFile("");
    FHolder.AllowNonAdminModify = FHolder.ShowIcon = FHolder.AllowEject = false;
    FHolder.LocalLinks = true;
    LoadConfig(csSettings, File(), FState);
    EXPECT_TRUE(FHolder.AllowNonAdminModify && FHolder.ShowIcon && FHolder.AllowEject && !FHolder.LocalLinks);
}

TEST_F(ConfigFileTest, BooleanForms) {
    struct {
        const char* Text;
        bool Expected;
        bool Error;
    } cases[] = {
        {"true", true, false},  {"TRUE", true, false}, {"False", false, false}, {"1", true, false},
        {"0", false, false},    {"-1", true, false},   {"42", true, false},     {" true ", true, false},
        {"maybe", false, true}, {"yes", false, true},  {"1.5", false, true},    {"", true, false}, // default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        WriteFile(std::string("<config><alloweject>") + c.Text + "</alloweject></config>");
        // Set to the opposite of the expected value so a load that changed nothing would fail the
        // check.
        FHolder.AllowEject = !c.Expected;
        std::wstring error = ErrorOf([&] { LoadConfig(csSettings, File(), FState); });
        if (c.Error) {
            EXPECT_NE(error.find(L"not a valid Boolean"), std::wstring::npos) << Narrow(error);
        } else {
            // ErrorOf gives empty text when the call raises nothing.
            EXPECT_EQ(error, L"");
            EXPECT_EQ(FHolder.AllowEject, c.Expected);
        }
    }
}

TEST_F(ConfigFileTest, ReadingErrors) {
    struct {
        const char* Name;
        std::string Content;
        const wchar_t* Message;
    } cases[] = {
        {"root in other letter case", Head + "<RamDisk><mount/></RamDisk>", L"Config file corrupted"},
        {"other root", Head + "<config/>", L"Config file corrupted"},
        {"no root", Head + "<!-- empty -->\n", L"Config file corrupted"},
        {"empty file", "", L"Config file corrupted"},
        {"not well-formed", Head + "<ramdisk><mount></ramdisk>", L"not well-formed"},
        {"cut off after a disk", Head + "<ramdisk><mount><item><letter>R</letter><image/></item>",
         L"not well-formed"},
        {"cut off after a line", Head + "<ramdisk>\r\n  <mount>\r\n", L"not well-formed"},
        {"cut off in a value", Head + "<ramdisk><mount><item><letter>R", L"not well-formed"},
        {"number with letters",
         Head + "<ramdisk><mount><item><letter>R</letter><image/><size>12a</size>"
                "</item></mount></ramdisk>",
         L"'12a' is not a valid number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteTextFile(File(), c.Content);
        std::wstring error = ErrorOf([&] { LoadConfig(csSettings, File(), FState); });
        EXPECT_NE(error.find(c.Message), std::wstring::npos) << Narrow(error);
        // None of these loads leaves a disk in the list: the "12a" size fails its own disk, the
        // only one.
        EXPECT_EQ(FHolder.Disks.Count(), 0);
    }
}

TEST_F(ConfigFileTest, AFailingDiskIsDroppedAndTheRestIsNotRead) {
    const char* bad[] = {
        "<item><image/></item>",                                              // no letter
        "<item><letter></letter><image/></item>",                             // empty letter
        "<item><letter>X</letter></item>",                                    // no image element
        "<item><letter>X</letter><image/><filesystem>4</filesystem></item>",  // no such file system
        "<item><letter>X</letter><image/><size>17592186044416</size></item>", // bytes beyond 64 bits
        "<item><letter>X</letter><image/><flushtime>4294967296</flushtime></item>",
        "<item><letter>X</letter><image/><wipe>maybe</wipe></item>",
    };
    for (const char* item : bad) {
        SCOPED_TRACE(item);
        WriteFile(std::string("<config><alloweject>false</alloweject></config>"
                              "<autorun><filename>a.exe</filename></autorun><mount>"
                              "<item><letter>R</letter><image/></item>") +
                  item + "<item><letter>T</letter><image/></item></mount>");
        TStateHolder h;
        EXPECT_NE(ErrorOf([&] { LoadConfig(csSettings, File(), h.State); }), L"");
        // What came before the failing disk is in effect.
        EXPECT_FALSE(h.AllowEject);
        EXPECT_EQ(h.Apps.Items(), Strings{L"a.exe"});
        // Disk R before the failing one is kept, and T after it is never read.
        ASSERT_EQ(h.Disks.Count(), 1);
        EXPECT_EQ(h.Disks[0]->Letter(), L'R');
    }
}

TEST_F(ConfigFileTest, UnreadableFileIsKeptAsideBeforeItIsOverwritten) {
    const std::string damaged = Head + "<ramdisk><config><trayicon>false</trayicon></config><mount>"
                                       "<item><letter>R</letter><image/></item><item><letter>S</letter>";
    // Cut off; a disk without its image element; a label that is not valid UTF-8.
    for (const std::string& content :
         {damaged, Head + "<ramdisk><mount><item><letter>R</letter></item></mount></ramdisk>",
          Head + "<ramdisk><mount><item><letter>R</letter><image/><label>A\xC0\xAF</label></item></mount>"
                 "</ramdisk>"}) {
        SCOPED_TRACE(content);
        // Emptied for each content so the file counts below start from nothing.
        for (const std::wstring& name : FilesIn(FDir.Path()))
            DeleteFileW((FDir.Path() + name).c_str());
        WriteTextFile(File(), content);
        TStateHolder h;
        EXPECT_NE(ErrorOf([&] { LoadConfig(csSettings, File(), h.State); }), L"");
        // The load records the path of the file it could not read.
        EXPECT_EQ(h.Unreadable, Strings{File()});

        // Another file is written as asked, without touching the unreadable one.
        SaveConfig(csLogonDisks | csBootDisks, FDir.Path() + L"export.xml", h.State);
        // The export and the unreadable file; nothing was moved aside.
        EXPECT_EQ(FilesIn(FDir.Path()).size(), 2u);

        SaveConfig(csSettings, File(), h.State);
        Strings files = FilesIn(FDir.Path());
        // The export, the unreadable content moved aside and the new file; the recorded path is
        // cleared once the old content is kept.
        ASSERT_EQ(files.size(), 3u);
        std::wstring aside;
        for (const std::wstring& name : files)
            if (name.rfind(L"Tarnwell.xml.unreadable-", 0) == 0)
                aside = FDir.Path() + name;
        ASSERT_NE(aside, L"");
        std::string kept;
        ASSERT_TRUE(ReadFileBytes(aside, kept));
        EXPECT_EQ(kept, content);
        EXPECT_TRUE(h.Unreadable.empty());

        // The new file is whole and readable; the next save simply replaces it.
        TStateHolder back;
        LoadConfig(csSettings, File(), back.State);
        EXPECT_EQ(back.Disks.Count(), h.Disks.Count());
        SaveConfig(csSettings, File(), h.State);
        // The file now reads, so a save writes over it without moving another copy aside.
        EXPECT_EQ(FilesIn(FDir.Path()).size(), 3u);
    }
}

TEST_F(ConfigFileTest, SaveInterruptedPartWayLeavesTheOldFileReadable) {
    FHolder.ShowIcon = false;
    FHolder.Disks.Add(MakeDisk(Disks[0]));
    SaveConfig(csSettings, File(), FState);

    FHolder.ShowIcon = true;
    for (int i = 1; i < 3; ++i)
        FHolder.Disks.Add(MakeDisk(Disks[i]));
    // The installed writer lets the save fail part way through, which must not harm the file
    // already on disk.
    SetFileWriteFunc(&WriteHalfThenDiskFull);
    EXPECT_NE(ErrorOf([&] { SaveConfig(csSettings, File(), FState); }), L"");
    SetFileWriteFunc(nullptr);

    TStateHolder back;
    LoadConfig(csSettings, File(), back.State);
    EXPECT_FALSE(back.ShowIcon);
    ASSERT_EQ(back.Disks.Count(), 1);
    // FHolder.LocalLinks is false, so the disk comes back without a local link.
    ExpectSameDisk(*back.Disks[0], Disks[0], false);
    // No partial or temporary file is left next to the data file.
    EXPECT_EQ(FilesIn(FDir.Path()), Strings{L"Tarnwell.xml"});
}

// A save that would write what the file holds leaves it alone; anything that
// makes the file differ from the document, in the state or on the disk, writes.
TEST_F(ConfigFileTest, SaveWritesOnlyWhenTheFileWouldChange) {
    const struct {
        const wchar_t* Name;
        bool ChangeSetting;
        const char* OnDisk; // what another program leaves in the file, "" for nothing, nullptr deletes it
        bool Written;
    } cases[] = {
        {L"nothing changed", false, "", false},
        {L"a setting changed", true, "", true},
        {L"file replaced by another program", false, "<ramdisk/>", true},
        {L"file deleted", false, nullptr, true},
    };
    FHolder.Disks.Add(MakeDisk(Disks[0]));
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.Name));
        const std::wstring file = FDir.Path() + c.Name + L".xml";
        FHolder.ShowIcon = true;
        SaveConfig(csSettings, file, FState);
        const std::string first = ReadFileText(file);
        // Deleted for nullptr, overwritten for non-empty text, left as saved for "".
        if (!c.OnDisk)
            DeleteFileW(file.c_str());
        else if (*c.OnDisk)
            WriteTextFile(file, c.OnDisk);
        if (c.OnDisk) {
            // Dates the file back so the check below can tell whether the second save wrote it.
            ASSERT_TRUE(SetWriteTime(file, LongAgo));
        }
        if (c.ChangeSetting)
            FHolder.ShowIcon = false;

        SaveConfig(csSettings, file, FState);
        // The write time is still the old one only when nothing was written.
        EXPECT_EQ(HasWriteTime(file, LongAgo), !c.Written);
        TStateHolder back;
        LoadConfig(csSettings, file, back.State);
        EXPECT_EQ(back.ShowIcon, FHolder.ShowIcon);
        EXPECT_EQ(back.Disks.Count(), 1);
        if (!c.ChangeSetting) {
            // Even after the file was replaced or deleted, the second save writes back the same
            // text as the first.
            EXPECT_EQ(ReadFileText(file), first);
        }
    }
}

TEST_F(ConfigFileTest, DataFileLivesInItsOwnFolder) {
    // With and without a trailing backslash the base gives the same path, and the folder it names
    // is created.
    for (const std::wstring& base : {FDir.Path(), FDir.Path().substr(0, FDir.Path().size() - 1)}) {
        EXPECT_EQ(DataFileIn(base), FDir.Path() + L"Norvaxa\\Tarnwell\\Tarnwell.xml");
        DWORD attributes = GetFileAttributesW((FDir.Path() + L"Norvaxa\\Tarnwell").c_str());
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
    }
    std::wstring system = GetDataFilePath();
    const std::wstring tail = L"\\Norvaxa\\Tarnwell\\Tarnwell.xml";
    ASSERT_GT(system.size(), tail.size());
    EXPECT_EQ(system.substr(system.size() - tail.size()), tail);
    // Cuts the file name and its backslash, 13 characters, to leave the folder, which must exist.
    std::wstring folder = system.substr(0, system.size() - 13);
    EXPECT_NE(GetFileAttributesW(folder.c_str()), INVALID_FILE_ATTRIBUTES);
    // Cleanup of the data folder; RemoveDirectoryW succeeds only on an empty folder, so one that
    // holds files stays.
    RemoveDirectoryW(folder.c_str());
}

} // namespace
