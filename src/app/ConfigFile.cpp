/*
 * Reads and writes the XML configuration. A load checks the root, then copies the settings, the
 * autorun list and the disk items into the main window's fields through TConfigState. Each disk
 * item goes through ReadDiskElement and then gets its logon-specific extras. A save builds a fresh
 * tree of the chosen sections and compares its flattened form with this process's last save to
 * decide how to write. A failed load records the file, so the next save to it first moves the old
 * file aside.
 */
#include "app/ConfigFile.h"

#include <windows.h>
#include <shlobj.h>

#include <memory>
#include <mutex>

#include "app/AtomicFile.h"
#include "base/Exception.h"
#include "base/Units.h"
#include "localisation/LangClass.h"
#include "mainwindow/AutoStartingApps.h"
#include "model/Volumes.h"

namespace {

// Lang() may raise when there is no language store; the catch then returns Text unchanged, so
// ParseRoot can still raise its message, in English.
std::wstring Translate(const std::wstring& Text) {
    try {
        return Lang().GetItemName(Text);
    } catch (...) {
        return Text; // no language store: the English text is its own translation
    }
}

// Compares character by character, ignoring case, with no path normalisation: "C:\Data.xml" equals
// "c:\data.XML", but "C:\a\..\b" and "C:\b" differ.
bool SamePath(const std::wstring& A, const std::wstring& B) {
    return CompareStringOrdinal(A.c_str(), static_cast<int>(A.size()), B.c_str(), static_cast<int>(B.size()),
                                TRUE) == CSTR_EQUAL;
}

// The default goes through the same parser as the file's text. An absent or empty child therefore
// yields Default, while a present value that is neither true/false nor a whole number, such as
// "yes", raises.
bool ReadBool(const TXmlElement* Element, std::wstring_view Name, bool Default) {
    return ConfigStrToBool(ChildValueOrDefault(Element, Name, Default ? L"true" : L"false"));
}

// Default is turned into text and parsed like the file's own value, so ConfigStrToUInt checks it
// against Max as well; flushtime's 60 becomes "60" and then 60.
uint64_t ReadNumber(const TXmlElement* Element, std::wstring_view Name, uint64_t Default, uint64_t Max) {
    return ConfigStrToUInt(ChildValueOrDefault(Element, Name, std::to_wstring(Default)), Max);
}

void AddBool(TXmlElement& Parent, const wchar_t* Name, bool Value) {
    Parent.AddChild(Name, Value ? L"true" : L"false");
}

void AddNumber(TXmlElement& Parent, const wchar_t* Name, uint64_t Value) {
    Parent.AddChild(Name, std::to_wstring(Value));
}

// A null result from ParseXmlDocument, or a root not named "ramdisk", raises the translated
// corruption message; whatever ParseXmlDocument raises itself passes through unchanged.
std::unique_ptr<TXmlElement> ParseRoot(const std::string& Bytes) {
    std::unique_ptr<TXmlElement> root = ParseXmlDocument(Bytes);
    if (!root || root->Name() != L"ramdisk")
        throw Exception(Translate(L"Config file corrupted"));
    return root;
}

// The "mount" items, then the "boot" items, each handed to Sink as soon as it is read.
template <typename TSink>
void ReadDiskSections(const TXmlElement& Root, bool Logon, bool Boot, bool LocalLinks, TSink&& Sink) {
    // A disk whose item raises part-way is never handed to Sink and is freed with its unique_ptr.
    // Disks already handed over stay with the sink.
    if (Logon) {
        if (const TXmlElement* mount = Root.FindChild(L"mount")) {
            for (const auto& item : mount->Children()) {
                auto disk = std::make_unique<TLogonVolume>();
                ReadDiskElement(*disk, *item);
                disk->SetWipeOnDismount(ReadBool(item.get(), L"wipe", false));
                disk->SetMountable(ReadBool(item.get(), L"mountable", true));
                disk->SetLocalLink(LocalLinks);
                Sink(std::move(disk));
            }
        }
    }
    if (Boot) {
        if (const TXmlElement* boot = Root.FindChild(L"boot")) {
            for (const auto& item : boot->Children()) {
                auto disk = std::make_unique<TBootVolume>();
                ReadDiskElement(*disk, *item);
                disk->SetLocalLink(LocalLinks);
                Sink(std::move(disk));
            }
        }
    }
}

void ReadDocument(TConfigSections Sections, const std::string& Bytes, TConfigState& State) {
    std::unique_ptr<TXmlElement> root = ParseRoot(Bytes);

    // Settings are read first so that State.LocalLinks holds the file's value when the disks below
    // are read; without csSettings the caller's current value is used.
    if (Sections.Contains(csSettings)) {
        const TXmlElement* config = root->FindChild(L"config");
        State.AllowNonAdminModify = ReadBool(config, L"useraccess", true);
        State.LocalLinks = ReadBool(config, L"locallinks", false);
        State.ShowIcon = ReadBool(config, L"trayicon", true);
        State.AllowEject = ReadBool(config, L"alloweject", true);

        // The autorun list is replaced, whereas the disks below are appended to whatever
        // UserVolumeList already holds.
        State.AutoStartingApps.Clear();
        if (const TXmlElement* autorun = root->FindChild(L"autorun"))
            for (const auto& app : autorun->Children())
                State.AutoStartingApps.Add(app->Text());
    }

    // The mount section is read for csSettings as well as csLogonDisks, just as SaveConfig writes
    // it for either.
    ReadDiskSections(*root, Sections.Contains(csSettings) || Sections.Contains(csLogonDisks),
                     Sections.Contains(csBootDisks), State.LocalLinks,
                     [&](std::unique_ptr<TUserVolume> Disk) { State.UserVolumeList.Add(std::move(Disk)); });
}

} // namespace

std::wstring ChildValueOrDefault(const TXmlElement* Element, std::wstring_view Name,
                                 const std::wstring& Default) {
    const TXmlElement* child = Element ? Element->FindChild(Name) : nullptr;
    if (!child || child->Text().empty())
        return Default;
    return child->Text();
}

// Fields are set one at a time, so a raise part-way leaves Disk partly filled and callers drop it.
// The letter is read before the image check so that the message can name it.
void ReadDiskElement(TUserVolume& Disk, const TXmlElement& Item) {
    // Only the four file systems exist; another number would reach the engine as a code it never defined.
    Disk.SetFileSystem(static_cast<TFileSystemType>(ReadNumber(&Item, L"filesystem", 0, fsNTFS)));
    if (const TXmlElement* folders = Item.FindChild(L"folders"))
        for (const auto& folder : folders->Children())
            Disk.CreateFolders().push_back(folder->Text());
    std::wstring letter = ChildValueOrDefault(&Item, L"letter", L"");
    if (letter.empty())
        throw Exception(L"A disk in the configuration has no drive letter");
    // Only the first character counts: "R:" gives R.
    Disk.SetLetter(letter[0]);
    // The file holds megabytes. Capping at UINT64_MAX / MegaByte keeps the multiplication from
    // overflowing; 2048 becomes 2048 * MegaByte bytes.
    Disk.SetSize(ReadNumber(&Item, L"size", 0, UINT64_MAX / MegaByte) * MegaByte);
    const TXmlElement* image = Item.FindChild(L"image");
    if (!image)
        throw Exception(L"The disk " + std::wstring(1, Disk.Letter()) +
                        L": in the configuration has no \"image\" element");
    Disk.SetImageFile(ChildValueOrDefault(image, L"filename", L""));
    Disk.SetSaveToImage(ReadBool(&Item, L"savetoimage", false));
    Disk.SetRemovable(ReadBool(&Item, L"removable", false));
    Disk.SetVolumeLabel(ChildValueOrDefault(&Item, L"label", L"RAM DISK"));
    Disk.SetCompressed(ReadBool(&Item, L"compressed", false));
    Disk.SetAutoFlushEnabled(ReadBool(&Item, L"autoflush", false));
    Disk.SetAutoFlushTimeMin(static_cast<uint32_t>(ReadNumber(&Item, L"flushtime", 60, UINT32_MAX)));
    Disk.SetHDDEmulation(ReadBool(&Item, L"hddemulation", false));
    Disk.SetNumaNode(static_cast<uint32_t>(ReadNumber(&Item, L"numanode", 0, UINT32_MAX)));
    Disk.SetSpecNuma(ReadBool(&Item, L"specnuma", false));
}

// Writes the same children that ReadDiskElement reads; folders and image are always present, even
// when empty.
void WriteDiskElement(const TUserVolume& Disk, TXmlElement& Item) {
    AddNumber(Item, L"filesystem", static_cast<uint64_t>(Disk.FileSystem()));
    TXmlElement& folders = Item.AddChild(L"folders");
    for (const std::wstring& folder : Disk.CreateFolders())
        folders.AddChild(L"name", folder);
    // A zero letter is written as empty text; ReadDiskElement raises on such an item.
    Item.AddChild(L"letter", Disk.Letter() ? std::wstring(1, Disk.Letter()) : std::wstring());
    // Whole megabytes: a size of 1.5 * MegaByte is written as 1.
    AddNumber(Item, L"size", Disk.Size() / MegaByte);
    Item.AddChild(L"image").AddChild(L"filename", Disk.ImageFile());
    AddBool(Item, L"savetoimage", Disk.SaveToImage());
    AddBool(Item, L"removable", Disk.Removable());
    Item.AddChild(L"label", Disk.VolumeLabel());
    AddBool(Item, L"compressed", Disk.Compressed());
    AddBool(Item, L"autoflush", Disk.AutoFlushEnabled());
    AddNumber(Item, L"flushtime", Disk.AutoFlushTimeMin());
    AddBool(Item, L"hddemulation", Disk.HDDEmulation());
    AddNumber(Item, L"numanode", Disk.NumaNode());
    AddBool(Item, L"specnuma", Disk.SpecNuma());
}

// A missing file and a successful read both leave UnreadableFiles untouched. Only a raise from
// reading or parsing adds FileName, at most once, since names are compared with SamePath.
void LoadConfig(TConfigSections Sections, const std::wstring& FileName, TConfigState& State) {
    try {
        std::string bytes;
        if (!ReadFileBytes(FileName, bytes))
            return;
        ReadDocument(Sections, bytes, State);
    } catch (...) {
        // Whatever was not read would be lost by the next save; remember the file.
        bool known = false;
        for (const std::wstring& name : State.UnreadableFiles)
            known = known || SamePath(name, FileName);
        if (!known)
            State.UnreadableFiles.push_back(FileName);
        throw;
    }
}

bool ReadDiskFile(const std::wstring& FileName, bool LocalLinks,
                  std::vector<std::unique_ptr<TUserVolume>>& Disks) {
    std::string bytes;
    if (!ReadFileBytes(FileName, bytes))
        return false;
    std::unique_ptr<TXmlElement> root = ParseRoot(bytes);
    // Disks are collected here first, so a raise from any item leaves the caller's Disks as it
    // was. Only after the whole file is read are they moved over, logon disks before boot disks.
    std::vector<std::unique_ptr<TUserVolume>> read;
    ReadDiskSections(*root, true, true, LocalLinks,
                     [&](std::unique_ptr<TUserVolume> Disk) { read.push_back(std::move(Disk)); });
    for (auto& disk : read)
        Disks.push_back(std::move(disk));
    return true;
}

namespace {

// The tree as one string, each element its name, its text and its children
// followed by an end mark, every string led by its length: two trees give
// the same string only when they are the same. Far smaller than the tree.
void AppendLength(std::wstring& Out, size_t Length) {
    // A length goes in as two 16-bit units, low half first: 70000 becomes 4464 and 1, and the end
    // mark 0xFFFFFFFF becomes two 0xFFFF units.
    Out += static_cast<wchar_t>(Length & 0xFFFF);
    Out += static_cast<wchar_t>((Length >> 16) & 0xFFFF);
}

// Adds the name and text with their lengths, then the children in order, then the end mark. A leaf
// named "a" with empty text gives 1, 0, 'a', 0, 0, 0xFFFF, 0xFFFF.
void Flatten(const TXmlElement& Element, std::wstring& Out) {
    AppendLength(Out, Element.Name().size());
    Out += Element.Name();
    AppendLength(Out, Element.Text().size());
    Out += Element.Text();
    for (const auto& child : Element.Children())
        Flatten(*child, Out);
    AppendLength(Out, 0xFFFFFFFF); // no name is that long
}

// The document this process saved last, with its bytes. A save of the same
// document skips the XML writer, and then writes only when the file no longer
// holds those bytes; a save of another document writes without comparing.
struct TLastSave {
    // Empty when nothing has been saved yet or the last save raised; SaveConfig then never treats
    // a file as unchanged.
    std::wstring FileName;
    std::wstring Document; // flattened
    std::string Bytes;
};

std::mutex SaveLock;
TLastSave LastSave;

} // namespace

// The whole tree is built before the lock is taken. Sections are written in the order config,
// mount, boot, autorun, whatever order Sections was built in.
void SaveConfig(TConfigSections Sections, const std::wstring& FileName, TConfigState& State) {
    TXmlElement root(L"ramdisk");
    if (Sections.Contains(csSettings)) {
        TXmlElement& config = root.AddChild(L"config");
        AddBool(config, L"useraccess", State.AllowNonAdminModify);
        AddBool(config, L"locallinks", State.LocalLinks);
        AddBool(config, L"trayicon", State.ShowIcon);
        AddBool(config, L"alloweject", State.AllowEject);
    }
    // Written for csSettings too, so a settings save keeps the logon disks that the matching load
    // reads.
    if (Sections.Contains(csSettings) || Sections.Contains(csLogonDisks)) {
        TXmlElement& mount = root.AddChild(L"mount");
        for (const auto& disk : State.UserVolumeList) {
            // Only TLogonVolume disks go into mount and only TBootVolume disks into boot; a disk
            // of any other type is written to neither.
            const auto* logon = dynamic_cast<const TLogonVolume*>(disk.get());
            if (!logon)
                continue;
            TXmlElement& item = mount.AddChild(L"item");
            WriteDiskElement(*logon, item);
            AddBool(item, L"wipe", logon->WipeOnDismount());
            AddBool(item, L"mountable", logon->Mountable());
        }
    }
    if (Sections.Contains(csBootDisks)) {
        TXmlElement& boot = root.AddChild(L"boot");
        for (const auto& disk : State.UserVolumeList)
            if (const auto* bootDisk = dynamic_cast<const TBootVolume*>(disk.get()))
                WriteDiskElement(*bootDisk, boot.AddChild(L"item"));
    }
    if (Sections.Contains(csSettings)) {
        TXmlElement& autorun = root.AddChild(L"autorun");
        for (const std::wstring& app : State.AutoStartingApps)
            autorun.AddChild(L"filename", app);
    }
    // Saves come from one thread; the lock only keeps the record whole.
    std::lock_guard<std::mutex> guard(SaveLock);
    std::wstring document;
    Flatten(root, document);
    // An empty record, from a first save or after a failure, never matches, so the tree is
    // serialised afresh.
    const bool sameFile = !LastSave.FileName.empty() && SamePath(LastSave.FileName, FileName);
    const bool sameDocument = sameFile && LastSave.Document == document;
    // Moving the bytes out of the record does no harm: the record is cleared just below and
    // rebuilt only after a write that returns normally.
    std::string bytes = sameDocument ? std::move(LastSave.Bytes) : WriteXmlDocument(root);
    // The record goes now: after a failure it must not claim what the file holds.
    LastSave = TLastSave();

    // The first save to a file a load failed on moves the existing file aside, if it still exists,
    // and forgets the name, so later saves write over the file normally.
    for (auto it = State.UnreadableFiles.begin(); it != State.UnreadableFiles.end(); ++it) {
        if (!SamePath(*it, FileName))
            continue;
        if (GetFileAttributesW(FileName.c_str()) != INVALID_FILE_ATTRIBUTES)
            KeepFileAside(FileName, L"unreadable");
        State.UnreadableFiles.erase(it);
        break;
    }
    // ReplaceFileContents is chosen only when this process last wrote a different document to the
    // same file. A first save, a save to another file or an unchanged document goes through
    // UpdateFileContents.
    if (sameFile && !sameDocument)
        ReplaceFileContents(FileName, bytes);
    else
        UpdateFileContents(FileName, bytes);
    LastSave = TLastSave{FileName, std::move(document), std::move(bytes)};
}

// A missing trailing separator is added, so "C:\ProgramData" and "C:\ProgramData\" give the same
// folder; an empty argument gives a path starting at the separator.
std::wstring DataFileIn(const std::wstring& CommonAppData) {
    std::wstring folder = CommonAppData;
    if (folder.empty() || (folder.back() != L'\\' && folder.back() != L'/'))
        folder += L'\\';
    folder += L"Norvaxa\\Tarnwell";
    // A folder that cannot be made is not reported here; the first save then fails.
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    return folder + L"\\Tarnwell.xml";
}

std::wstring GetDataFilePath() {
    wchar_t path[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_COMMON_APPDATA, FALSE))
        throw Exception(L"Error getting path to CSIDL_COMMON_APPDATA");
    return DataFileIn(path);
}
