// Tests of the language store and of the language files the program embeds.
//
// The shipped file is found through one of two compile definitions: NORVAXA_LANGUAGES_FILE (the
// joined file the build embeds) or NORVAXA_LANGUAGES_DIR (the folder of NN-Name.lng files, joined
// here in name order).
#include "localisation/LangClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestText.h"

namespace {

// Joins the names with ", " into narrow text for failure messages. A separator goes before each
// item once the output already holds text, so an empty vector gives "".
std::string Join(const std::vector<std::wstring>& items) {
    std::string out;
    for (const auto& item : items)
        out += (out.empty() ? "" : ", ") + Narrow(item);
    return out;
}

// A file in the temp folder that lives as long as the object. Each instance takes its own numbered
// name, so files from several tests never collide. The file is deleted when the object goes out of
// scope.
class TempFile {
public:
    explicit TempFile(const std::string& content) {
        // The counter is shared by all instances and is atomic, so two constructions running at
        // the same time still get different numbers.
        static std::atomic<int> counter{0};
        FPath = std::filesystem::temp_directory_path() /
                ("norvaxa-lang-test-" + std::to_string(counter++) + ".lng");
        // The temporary stream is opened in binary mode, so "\r\n" and a leading BOM reach the
        // disk byte for byte. It is flushed and closed at the end of this statement, before any
        // test reads the file.
        std::ofstream(FPath, std::ios::binary) << content;
    }
    ~TempFile() {
        std::error_code ec;
        // The error_code overload is used because it does not throw, and a destructor must not
        // throw. A file that is already gone or cannot be removed is simply left as it is.
        std::filesystem::remove(FPath, ec);
    }
    // The path is returned as wide text because LoadFromFile takes a wide path.
    std::wstring Path() const { return FPath.wstring(); }

private:
    std::filesystem::path FPath;
};

// German and Russian hold translations, Empty holds no entry at all.
const char* const SampleText = "orphan=before any section\n"
                               "[English]\n"
                               "&File=&File\n"
                               "[German]\n"
                               ";Main window\n"
                               "&File = &Datei\n"
                               "NUMA Node=NUMA-Knoten\n"
                               "Size %u MB=Gr\xC3\xB6\xC3\x9F"
                               "e %u MB\n"
                               "Blank=\n"
                               "&Delete=&L\xC3\xB6schen\n"
                               "&Delete=Entfernen\n"
                               "No equals sign here\n"
                               "Formula=a=b\n"
                               "\xC3\x9C"
                               "BER=\xC3\xBC"
                               "ber\n"
                               "[Russian]\n"
                               "&File=&\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB\n"
                               "\xD0\x94\xD0\x98\xD0\xA1\xD0\x9A=disk\n"
                               "[Fran\xC3\xA7"
                               "ais]\n"
                               "OK=D'accord\n"
                               "[Empty]\n"
                               "; a comment and a line that is no entry\n"
                               "just text\n";

// Each test gets a fresh store whose source returns SampleText. The LoadFromResource test below
// shows that the source is called once while the store is constructed.
class LangStoreTest : public ::testing::Test {
protected:
    LangStoreTest() : FLang([] { return std::string(SampleText); }) {}
    TLanguage FLang;
};

TEST_F(LangStoreTest, LooksUpTranslationsByCaseFoldedKey) {
    struct Case {
        const wchar_t* Language;
        const wchar_t* Key;
        const wchar_t* Expected;
    };
    const Case cases[] = {
        {L"German", L"&File", L"&Datei"},
        {L"German", L"&FILE", L"&Datei"},
        {L"German", L"Numa Node", L"NUMA-Knoten"},
        {L"German", L"Size %u MB", L"Gr\u00F6\u00DFe %u MB"},
        // Missing keys answer themselves, placeholders intact.
        {L"German", L"Disk %s holds %d files in %u MB", L"Disk %s holds %d files in %u MB"},
        {L"German", L"Blank", L""},
        {L"German", L"&Delete", L"&L\u00F6schen"},
        {L"German", L"No equals sign here", L"No equals sign here"},
        {L"German", L"orphan", L"orphan"},
        {L"German", L"Formula", L"a=b"},
        {L"German", L"\u00FCber", L"\u00FCber"},
        {L"German", L"\u00DCBER", L"\u00FCber"},
        {L"Russian", L"&file", L"&\u0424\u0430\u0439\u043B"},
        {L"Russian", L"\u0434\u0438\u0441\u043A", L"disk"},
        {L"Russian", L"Blank", L"Blank"},
    };
    // The current language stays set from one case to the next, so each case sets it again before
    // its lookup.
    for (const Case& c : cases) {
        FLang.SetCurrLang(c.Language);
        EXPECT_EQ(FLang.GetItemName(c.Key), c.Expected) << Narrow(c.Language) << " / " << Narrow(c.Key);
    }
}

TEST_F(LangStoreTest, AnswersEnglishWithoutACurrentSection) {
    // A new store has no current name. Until one is set, lookups answer with the key itself.
    EXPECT_EQ(FLang.CurrLang(), L"");
    EXPECT_EQ(FLang.GetItemName(L"&File"), L"&File");

    // The current language survives a reload that drops its section; texts fall back to English.
    FLang.SetCurrLang(L"German");
    // LoadFromText replaces the whole content, but the current name "German" is kept even though
    // no German section is left.
    FLang.LoadFromText("[Russian]\n&File=&\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB\n");
    EXPECT_EQ(FLang.CurrLang(), L"German");
    EXPECT_EQ(FLang.GetItemName(L"&File"), L"&File");

    // ...and is found again, case-insensitively, once a reload brings it back.
    FLang.LoadFromText("[GERMAN]\n&File=&Datei\n");
    EXPECT_EQ(FLang.GetItemName(L"&File"), L"&Datei");
}

TEST(LangDirectionTest, TheScriptOfTheTranslationsDecidesAndChangesAreReported) {
    // Hebrew is no shipped language: a file of it is laid out right to left all the same.
    // Latin words inside a right-to-left text (drive names, "NTFS") do not turn it around,
    // and digits take no side.
    const char* text = "[Hebrew]\n"
                       "&File=&\xD7\xA7\xD7\x95\xD7\x91\xD7\xA5\n"
                       "File System=NTFS \xD7\x9E\xD7\xA2\xD7\xA8\xD7\x9B\xD7\xAA\n"
                       "[Persian]\n"
                       "&Disk=&\xD8\xAF\xDB\x8C\xD8\xB3\xDA\xA9\n"
                       "[German]\n"
                       "&Disk=&Datentr\xC3\xA4ger\n"
                       "[Numbers]\n"
                       "Size=\xD9\xA1\xD9\xA2\xD9\xA3 MB\n";
    // The store reads the text through the source lambda, which captures the text by reference;
    // the text outlives the store.
    TLanguage lang([&] { return std::string(text); });
    std::vector<bool> reported;
    // The callback gets the new direction each time it changes, and the vector records those
    // reports in order.
    lang.SetOnDirectionChange([&](bool RightToLeft) { reported.push_back(RightToLeft); });
    EXPECT_FALSE(lang.IsRightToLeft()) << "no language yet";

    const struct {
        const wchar_t* Language;
        bool RightToLeft;
    } steps[] = {
        {L"Hebrew", true}, {L"Persian", true}, {L"German", false}, {L"Numbers", false}, {L"hebrew", true}};
    for (const auto& step : steps) {
        lang.SetCurrLang(step.Language);
        EXPECT_EQ(lang.IsRightToLeft(), step.RightToLeft) << Narrow(step.Language);
    }
    // Reported on each change only: Hebrew to Persian changes nothing.
    EXPECT_EQ(reported, (std::vector<bool>{true, false, true}));

    // A reload without the current section leaves English texts, laid out left to right.
    lang.LoadFromText("[German]\nA=B\n");
    // The German-only reload drops the current Hebrew section. Texts fall back to English, which
    // is left to right, and the change is reported, so the last report is false.
    EXPECT_FALSE(lang.IsRightToLeft());
    EXPECT_EQ(reported.back(), false);
}

TEST_F(LangStoreTest, SetCurrLangAcceptsOnlySectionsWithEntries) {
    struct Case {
        const wchar_t* Request;
        const wchar_t* Error; // nullptr: accepted
    };
    // A name is accepted only when it names a section holding at least one entry. "Empty" holds
    // only a comment and a line without "=". "orphan" is a key, not a section. The empty name is
    // refused with a message that ends right after ": ".
    const Case cases[] = {
        {L"German", nullptr},
        {L"GERMAN", nullptr},
        {L"FRAN\u00C7AIS", nullptr},
        {L"English", nullptr},
        {L"Klingon", L"No such language: Klingon"},
        {L"Empty", L"No such language: Empty"},
        {L"orphan", L"No such language: orphan"},
        {L"", L"No such language: "},
    };
    for (const Case& c : cases) {
        // Russian is set before each case, so a refused request can be seen to leave the current
        // name as it was.
        FLang.SetCurrLang(L"Russian");
        // The test reads an empty message as "nothing thrown", which is how accepted requests are
        // told apart below.
        const std::wstring error = ErrorOf<ELanguageError>([&] { FLang.SetCurrLang(c.Request); });
        if (c.Error) {
            EXPECT_EQ(error, c.Error) << Narrow(c.Request);
            EXPECT_EQ(FLang.CurrLang(), L"Russian") << Narrow(c.Request);
        } else {
            EXPECT_EQ(error, L"") << Narrow(c.Request);
            // Kept in the letter case of the request.
            EXPECT_EQ(FLang.CurrLang(), c.Request);
        }
    }
    FLang.SetCurrLang(L"FRAN\u00C7AIS");
    // "ok" finds the entry written "OK", because keys fold case the same way section names do.
    EXPECT_EQ(FLang.GetItemName(L"ok"), L"D'accord");
}

TEST_F(LangStoreTest, SettingTheCurrentNameAgainIsANoOpEvenWithoutItsSection) {
    FLang.SetCurrLang(L"German");
    FLang.LoadFromText("[Russian]\nA=B\n");
    // The name "German" equals the current one exactly, so the request is accepted even though the
    // reload removed the German section.
    EXPECT_NO_THROW(FLang.SetCurrLang(L"German"));
    // "german" differs from the current name in letter case, so it counts as a new request. It
    // needs a section with entries, and there is none.
    EXPECT_EQ(ErrorOf<ELanguageError>([&] { FLang.SetCurrLang(L"german"); }), L"No such language: german");
    EXPECT_EQ(FLang.CurrLang(), L"German");
}

TEST_F(LangStoreTest, IsEnglishMatchesTheExactName) {
    // IsEnglish compares the stored name exactly. "english" is accepted as a section name but
    // keeps its own letter case, so it is not taken as English.
    FLang.SetCurrLang(L"English");
    EXPECT_TRUE(FLang.IsEnglish());
    FLang.SetCurrLang(L"english");
    EXPECT_FALSE(FLang.IsEnglish());
    FLang.SetCurrLang(L"German");
    EXPECT_FALSE(FLang.IsEnglish());
}

TEST(LangStoreLoadTest, ReadsAllLineEndsAndSkipsALeadingBom) {
    struct Case {
        const char* Name;
        const char* Text;
    };
    // The cases cover every line end (LF, CR LF, CR alone, and a mix without a final line end) and
    // a UTF-8 BOM before the first header. They also cover blank lines and spaces or tabs around
    // the brackets, the section name, the key and the value, all of which the store trims.
    const Case cases[] = {
        {"LF", "[Lang]\nA=1\nB=2\n"},
        {"CR LF", "[Lang]\r\nA=1\r\nB=2\r\n"},
        {"CR", "[Lang]\rA=1\rB=2\r"},
        {"mixed, no final line end", "[Lang]\r\nA=1\rB=2"},
        {"BOM", "\xEF\xBB\xBF[Lang]\r\nA=1\r\nB=2\r\n"},
        {"blank lines and padding", "\n \t[ Lang ] \r\n\r\n\tA =  1 \n\n B=2\t\n"},
    };
    for (const Case& c : cases) {
        // Each case builds its own store, so no case can see sections left from an earlier one.
        TLanguage lang([&] { return std::string(c.Text); });
        EXPECT_EQ(lang.GetLanguages(), std::vector<std::wstring>{L"Lang"}) << c.Name;
        lang.SetCurrLang(L"Lang");
        EXPECT_EQ(lang.GetItemName(L"A"), L"1") << c.Name;
        EXPECT_EQ(lang.GetItemName(L"B"), L"2") << c.Name;
    }
}

TEST(LangStoreLoadTest, GetLanguagesSortsWithoutRegardToCaseAndMergesRepeatedHeaders) {
    // [C] has no entries but is still listed; only SetCurrLang demands entries. [a] and [A] merge
    // into one section listed as "a", the spelling of the first header. The folded names sort as
    // "a" < "b" < "b2" < "c".
    TLanguage lang([] { return std::string("[b]\nk=v\n[C]\n[a]\n[B2]\n[A]\nk2=v2\n"); });
    const std::vector<std::wstring> expected{L"a", L"b", L"B2", L"C"};
    EXPECT_EQ(lang.GetLanguages(), expected);

    std::vector<std::wstring> list{L"stale"};
    // The overload that fills a list replaces anything already in it, such as "stale", and does
    // not append.
    lang.GetLanguages(list);
    EXPECT_EQ(list, expected);

    lang.SetCurrLang(L"a");
    // "k2" sits under the later "[A]" header, yet it is found under "a", because the headers
    // merged.
    EXPECT_EQ(lang.GetItemName(L"k2"), L"v2");
}

TEST(LangStoreLoadTest, ASectionReadWhenChosenAnswersAsTheWholeFileReads) {
    // A section's entries are read only when it is chosen: the parts of a repeated header are read
    // together, and damaged bytes next to the brackets, the "=" or a line end read as they do in
    // the whole text.
    TLanguage lang([] {
        return std::string("[A]\nk=a1\n[B]\nk=b1\n\xC3=broken key\nv=\xE2\x82\r\n[a]\nk=a2\nk2=a3\n"
                           "[\xC3]\nk=c1\n");
    });
    struct Case {
        const wchar_t* Language;
        const wchar_t* Key;
        const wchar_t* Expected;
    };
    // The damaged key and value read as U+FFFD, just as the whole text decodes. "a" takes "k" from
    // its first header ("a1") and "k2" from its second. The damaged header name reads as U+FFFD
    // and still finds its own entries. B has no "k2", so it answers with the key.
    const Case cases[] = {
        {L"A", L"k", L"a1"},
        {L"B", L"k", L"b1"},
        {L"B", L"\uFFFD", L"broken key"},
        {L"B", L"v", L"\uFFFD"},
        // Back to a section read before, now with the entries of its second header too.
        {L"a", L"k", L"a1"},
        {L"a", L"k2", L"a3"},
        {L"\uFFFD", L"k", L"c1"},
        {L"B", L"k2", L"k2"},
    };
    for (const Case& c : cases) {
        lang.SetCurrLang(c.Language);
        EXPECT_EQ(lang.GetItemName(c.Key), c.Expected) << Narrow(c.Language) << " / " << Narrow(c.Key);
    }
}

// An embedded text and indexes of it: the sections as the build lists them, and damaged ones.
constexpr std::string_view IndexedText = "[A]\nk=a1\n[B]\nk=b1\n[a]\nk2=a2\n";
// A plain function without captures, so it can be handed to SetResourceView.
std::string_view IndexedTextView() {
    return IndexedText;
}
// Kept global so the capture-less IndexView can return whatever index the running test assigned
// just before loading.
std::string_view GIndex;
std::string_view IndexView() {
    return GIndex;
}

TEST(LangStoreIndexTest, SectionsComeFromTheIndexAndRepeatedHeadersMerge) {
    // Each range a little short of the text's, so a store that read the text whole would answer
    // differently: "k2" of the second [a] header and "k" of [B] are left out.
    GIndex = "3 8 A\n12 12 B\n21 21 a\n";
    TLanguage lang;
    // SetResourceView is given two sources, one for the text and one for its index.
    // LoadFromResource then reads through both.
    lang.SetResourceView(&IndexedTextView, &IndexView);
    lang.LoadFromResource();
    EXPECT_EQ(lang.GetLanguages(), (std::vector<std::wstring>{L"A", L"B"}));
    lang.SetCurrLang(L"a");
    EXPECT_EQ(lang.GetItemName(L"k"), L"a1");
    EXPECT_EQ(lang.GetItemName(L"k2"), L"k2");
    EXPECT_THROW(lang.SetCurrLang(L"B"), ELanguageError);
}

TEST(LangStoreIndexTest, AnUnusableIndexIsIgnoredAndTheTextReadWhole) {
    // Each damaged index must leave the store reading the whole text. The proof below is that "a"
    // then finds "k2" from the second [a] header and "B" finds its "k".
    const char* const damaged[] = {
        "",                              // no index at all
        "3 9 A",                         // the line does not end
        "3 9A\n",                        // no space before the name
        "3 x A\n",                       // not a number
        "3 99 A\n",                      // past the end of the text
        "9 3 A\n",                       // ends before it starts
        "12 12 B\n3 9 A\n",              // out of order
        "99999999999999999999999 1 A\n", // too large
    };
    for (const char* index : damaged) {
        // The index is assigned before each new store is loaded, because IndexView returns
        // whatever GIndex holds when it is called.
        GIndex = index;
        TLanguage lang;
        lang.SetResourceView(&IndexedTextView, &IndexView);
        lang.LoadFromResource();
        EXPECT_EQ(lang.GetLanguages(), (std::vector<std::wstring>{L"A", L"B"})) << index;
        lang.SetCurrLang(L"a");
        EXPECT_EQ(lang.GetItemName(L"k2"), L"a2") << index;
        lang.SetCurrLang(L"B");
        EXPECT_EQ(lang.GetItemName(L"k"), L"b1") << index;
    }
}

TEST(LangStoreLoadTest, LoadFromResourceRestoresTheEmbeddedFileAndKeepsTheLanguage) {
    int reads = 0;
    TLanguage lang([&] {
        ++reads;
        return std::string("[German]\n&File=&Datei\n");
    });
    // The constructor calls the source once, so the store is filled before any explicit load.
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(lang.IsExternal());

    TempFile file("[Klingon]\n&File=&nuH\n");
    // Loading a file marks the store external and, as the next lines show, makes the file's
    // section current.
    lang.LoadFromFile(file.Path());
    ASSERT_TRUE(lang.IsExternal());

    // The reload calls the source a second time and clears the external mark. The current name
    // "Klingon" is kept without its section, so lookups fall back to English.
    lang.LoadFromResource();
    EXPECT_EQ(reads, 2);
    EXPECT_FALSE(lang.IsExternal());
    EXPECT_EQ(lang.CurrLang(), L"Klingon");
    EXPECT_EQ(lang.GetItemName(L"&File"), L"&File");
    lang.SetCurrLang(L"German");
    EXPECT_EQ(lang.GetItemName(L"&File"), L"&Datei");
}

TEST(LangStoreLoadTest, AFailingResourceSourceLeavesTheStoreAsItWas) {
    bool fail = false;
    TLanguage lang([&]() -> std::string {
        if (fail)
            throw ELanguageError(L"Resource LANGUAGES not found");
        return "[German]\n&File=&Datei\n";
    });
    lang.SetCurrLang(L"German");
    // The failure is switched on only after construction, so the first load and SetCurrLang
    // succeed. Only the later reload throws.
    fail = true;
    EXPECT_EQ(ErrorOf<ELanguageError>([&] { lang.LoadFromResource(); }), L"Resource LANGUAGES not found");
    // The exception leaves the store's previous content and current language in place, and lookups
    // still translate.
    EXPECT_EQ(lang.GetItemName(L"&File"), L"&Datei");
}

class LangFileTest : public LangStoreTest {
protected:
    void SetUp() override { FLang.SetCurrLang(L"German"); }

    // Checks the current name, the external mark, one translated lookup and the section count.
    // SampleText has five sections: English, German, Russian, Français and Empty; "orphan" is no
    // section.
    void ExpectStoreUnchanged(const std::string& context) {
        EXPECT_EQ(FLang.CurrLang(), L"German") << context;
        EXPECT_FALSE(FLang.IsExternal()) << context;
        EXPECT_EQ(FLang.GetItemName(L"&File"), L"&Datei") << context;
        EXPECT_EQ(FLang.GetLanguages().size(), 5u) << context;
    }
};

TEST_F(LangFileTest, RefusedFilesLeaveTheStoreAsItWas) {
    struct Case {
        const char* Name;
        const char* Content;
        const wchar_t* Error;
    };
    // A file must hold exactly one section, and entries before any header do not count as one. A
    // single section without entries is refused with the same message SetCurrLang gives.
    const Case cases[] = {
        {"empty file", "", L"Language file must contain one section"},
        {"entries without a section", "&File=&Fichier\n", L"Language file must contain one section"},
        {"two sections", "[Dutch]\n&File=&Bestand\n[Frisian]\n&File=&Triem\n",
         L"Language file must contain one section"},
        {"section without entries", "[Dutch]\n;nothing yet\n&File\n", L"No such language: Dutch"},
    };
    for (const Case& c : cases) {
        // The temporary file is scoped to the loop body, so each case's file is removed before the
        // next case starts.
        TempFile file(c.Content);
        EXPECT_EQ(ErrorOf<ELanguageError>([&] { FLang.LoadFromFile(file.Path()); }), c.Error) << c.Name;
        ExpectStoreUnchanged(c.Name);
    }
}

TEST_F(LangFileTest, AnUnreadableFileRaisesAndLeavesTheStoreAsItWas) {
    const std::wstring missing =
        (std::filesystem::temp_directory_path() / "norvaxa-lang-test-does-not-exist.lng").wstring();
    // The message for a missing file must contain the path, so the user can see which file failed.
    const std::wstring error = ErrorOf<ELanguageError>([&] { FLang.LoadFromFile(missing); });
    EXPECT_NE(error.find(missing), std::wstring::npos) << Narrow(error);
    ExpectStoreUnchanged("missing file");

    const std::wstring folder = std::filesystem::temp_directory_path().wstring();
    // A folder cannot be read as a file, so loading one also raises with some message.
    EXPECT_NE(ErrorOf<ELanguageError>([&] { FLang.LoadFromFile(folder); }), L"");
    ExpectStoreUnchanged("folder");
}

TEST_F(LangFileTest, AcceptedFileReplacesTheWholeStoreAndBecomesCurrent) {
    // The BOM, the comment before the header and the padded "[ Klingon ]" are all accepted.
    // "[klingon]" merges into it, so the file still holds one section, named with the first
    // header's spelling.
    TempFile file(
        "\xEF\xBB\xBF; Klingon for the brave\r\n[ Klingon ]\r\n&File = &nuH\r\n[klingon]\r\nMB=MB'\r\n");
    FLang.LoadFromFile(file.Path());
    EXPECT_EQ(FLang.CurrLang(), L"Klingon");
    EXPECT_TRUE(FLang.IsExternal());
    EXPECT_FALSE(FLang.IsEnglish());
    EXPECT_EQ(FLang.GetLanguages(), std::vector<std::wstring>{L"Klingon"});
    EXPECT_EQ(FLang.GetItemName(L"&File"), L"&nuH");
    EXPECT_EQ(FLang.GetItemName(L"MB"), L"MB'");
    // The file replaces the whole store, so German's "Blank" is gone and the lookup answers with
    // the key. Russian is gone too, so setting it fails.
    EXPECT_EQ(FLang.GetItemName(L"Blank"), L"Blank");
    EXPECT_EQ(ErrorOf<ELanguageError>([&] { FLang.SetCurrLang(L"Russian"); }), L"No such language: Russian");
}

TEST_F(LangFileTest, AnEmptySectionNamedExactlyLikeTheCurrentLanguageIsAccepted) {
    // Assigning the current name again changes nothing, so no entry is required.
    TempFile file("[German]\n");
    FLang.LoadFromFile(file.Path());
    EXPECT_EQ(FLang.CurrLang(), L"German");
    EXPECT_TRUE(FLang.IsExternal());
    EXPECT_EQ(FLang.GetItemName(L"&File"), L"&File");
}

TEST(Utf8Test, DecodesValidTextAndReplacesMalformedBytes) {
    struct Case {
        const char* Name;
        std::string Bytes;
        std::wstring Expected;
    };
    // A malformed sequence becomes U+FFFD, one per byte in the over-long, encoded-surrogate and
    // out-of-range cases. A lead byte whose sequence breaks off gives a single U+FFFD, and
    // decoding resumes at the next byte ("\xE2\x82A" gives U+FFFD then "A"). An embedded NUL is
    // kept.
    const Case cases[] = {
        {"ASCII", "abc", L"abc"},
        {"two bytes", "\xC3\xA4\xC3\x9F", L"\u00E4\u00DF"},
        {"three bytes", "\xE2\x82\xAC\xE4\xB8\xAD", L"\u20AC\u4E2D"},
        {"four bytes (a surrogate pair)", "\xF0\x9F\x98\x80!", L"\xD83D\xDE00!"},
        {"embedded NUL", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
        {"over-long slash", "\xC0\xAF/", L"\uFFFD\uFFFD/"},
        {"encoded surrogate", "\xED\xA0\x80x", L"\uFFFD\uFFFD\uFFFDx"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"stray continuation", "a\x80z", L"a\uFFFDz"},
        {"broken sequence resumes at the next lead",
         "\xE2\x82"
         "A",
         L"\uFFFDA"},
        {"truncated at the end", "a\xF0\x9F\x98", L"a\uFFFD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToWide(c.Bytes), c.Expected) << c.Name;
}

TEST(FoldCaseTest, FoldsTheScriptsOfTheShippedLanguages) {
    struct Case {
        const wchar_t* Text;
        const wchar_t* Folded;
    };
    // The multiplication sign and sharp s have no simple lower-case form and stay as they are.
    // Final sigma folds to the ordinary sigma. U+0130 folds to plain "i", and fullwidth letters
    // fold to fullwidth lower case.
    const Case cases[] = {
        {L"ABC xyz 09", L"abc xyz 09"},
        {L"\u00C4\u00D6\u00DC\u00C9\u00C7", L"\u00E4\u00F6\u00FC\u00E9\u00E7"},
        {L"\u00D7\u00DF", L"\u00D7\u00DF"},                                     // the sign and sharp s stay
        {L"\u0141\u0104\u0118\u0179\u017B", L"\u0142\u0105\u0119\u017A\u017C"}, // Polish
        {L"\u0160\u017D\u010C\u0147\u0150", L"\u0161\u017E\u010D\u0148\u0151"}, // Czech, Hungarian
        {L"\u0178\u0130", L"\u00FFi"},
        {L"\u03A3\u039F\u03A6\u038A\u0391\u03C2", L"\u03C3\u03BF\u03C6\u03AF\u03B1\u03C3"},
        {L"\u0401\u0416\u0406\u0407\u0490", L"\u0451\u0436\u0456\u0457\u0491"},
        {L"\uFF21\uFF3A", L"\uFF41\uFF5A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FoldCase(c.Text), c.Folded) << Narrow(c.Text);
}

TEST(DefaultLanguageTest, MapsWindowsLanguageIds) {
    struct Case {
        uint16_t LangId;
        const wchar_t* Expected;
    };
    // Several ids can give the same name, and ids with no section, zero among them, give English.
    const Case cases[] = {
        {0x0407, L"German"},
        {0x0C07, L"German"},
        {0x0409, L"English"},
        {0x0419, L"Russian"},
        {0x041A, L"Croatian"},
        {0x081A, L"Croatian"},
        {0x0C1A, L"Croatian"},
        {0x141A, L"Croatian"},
        {0x0804, L"Chinese (Simplified)"},
        {0x0404, L"Chinese (Traditional)"},
        {0x0C04, L"English"},
        {0x1004, L"English"},
        {0x0416, L"Portuguese (Brazil)"},
        {0x0816, L"Portuguese (Brazil)"},
        {0x0429, L"Persian (Farsi)"},
        {0x0425, L"Estonian"},
        {0x0422, L"Ukrainian"},
        {0x0C0A, L"Spanish"},
        {0x0414, L"Norwegian"},
        {0x0814, L"Norwegian"},
        {0x0018, L"English"}, // Romanian: no section
        {0x0000, L"English"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultLanguageNameFor(c.LangId), c.Expected) << std::hex << c.LangId;
}

// --- The shipped language files ---

const std::vector<std::wstring> ShippedOrder{L"English",
                                             L"Russian",
                                             L"Portuguese (Brazil)",
                                             L"Italian",
                                             L"German",
                                             L"Polish",
                                             L"Ukrainian",
                                             L"Slovak",
                                             L"Chinese (Simplified)",
                                             L"Hungarian",
                                             L"Spanish",
                                             L"Chinese (Traditional)",
                                             L"Greek",
                                             L"Swedish",
                                             L"Korean",
                                             L"Dutch",
                                             L"Czech",
                                             L"French",
                                             L"Bulgarian",
                                             L"Persian (Farsi)",
                                             L"Finnish",
                                             L"Norwegian",
                                             L"Danish",
                                             L"Arabic",
                                             L"Japanese",
                                             L"Croatian",
                                             L"Turkish",
                                             L"Serbian (Cyrillic)",
                                             L"Serbian (Latin)",
                                             L"Estonian"};

// Only builds for _WIN32 change the path. An absolute path starting with '/' gets the drive "Z:"
// put in front; any other path is used as it is.
std::filesystem::path HostPath(const std::string& path) {
#ifdef _WIN32
    // Under Wine the build tree's Unix paths are reached through drive Z:.
    if (!path.empty() && path[0] == '/')
        return std::filesystem::path("Z:" + path);
#endif
    return std::filesystem::path(path);
}

// The file is read whole in binary mode, so BOM and line ends arrive untouched. A file that cannot
// be opened throws, and SetUp's ASSERT_NO_THROW reports that as a failure.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ShippedLanguages() {
#if defined(NORVAXA_LANGUAGES_FILE)
    return ReadBytes(HostPath(NORVAXA_LANGUAGES_FILE));
#elif defined(NORVAXA_LANGUAGES_DIR)
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(HostPath(NORVAXA_LANGUAGES_DIR)))
        if (entry.path().extension() == ".lng")
            files.push_back(entry.path());
    // Sorting the paths puts the files in name order, and that order becomes the order of the
    // sections in the joined text.
    std::sort(files.begin(), files.end());
    std::string joined;
    for (const auto& file : files) {
        joined += ReadBytes(file);
        // A line end is added when a file lacks a final one, so the next file's header starts on a
        // line of its own.
        if (!joined.empty() && joined.back() != '\n')
            joined += '\n';
    }
    return joined;
#else
    throw std::runtime_error("build with NORVAXA_LANGUAGES_FILE or NORVAXA_LANGUAGES_DIR defined");
#endif
}

// The file as written, line by line, for the checks the store cannot see (order, comments).
struct RawLine {
    std::wstring Text; // trimmed
    bool IsComment;
    std::wstring Key, Value;
};
struct RawSection {
    std::wstring Name;
    std::vector<RawLine> Lines;
};

// Splits the UTF-8 text into sections at header lines. Lines before the first header are dropped.
// Each other non-empty line becomes a comment, or a key and value split at the first "=".
std::vector<RawSection> ParseRaw(const std::string& bytes) {
    std::vector<RawSection> sections;
    std::wstringstream in(Utf8ToWide(bytes));
    std::wstring line;
    while (std::getline(in, line)) {
        // Only trailing carriage returns and spaces are removed. Leading blanks and tabs stay, so
        // a line counts as a header only when it begins with '[' and ends with ']'.
        while (!line.empty() && (line.back() == L'\r' || line.back() == L' '))
            line.pop_back();
        if (line.empty())
            continue;
        if (line.front() == L'[' && line.back() == L']') {
            // The name is taken between the brackets without trimming, so "[ X ]" would give " X
            // ".
            sections.push_back({line.substr(1, line.size() - 2), {}});
            continue;
        }
        if (sections.empty())
            continue;
        RawLine raw{line, line.front() == L';', L"", L""};
        if (!raw.IsComment) {
            const size_t eq = line.find(L'=');
            raw.Key = line.substr(0, eq);
            // A line without "=" keeps the whole line as key and gets an empty value.
            raw.Value = eq == std::wstring::npos ? L"" : line.substr(eq + 1);
        }
        sections.back().Lines.push_back(raw);
    }
    return sections;
}

// Collects the %s, %d and %u markers in order of appearance. For example, "Disk %s holds %d files
// in %u MB" gives "%s%d%u", so a translation must keep both the count and the order of its
// markers.
std::wstring Placeholders(const std::wstring& text) {
    std::wstring out;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == L'%' && (text[i + 1] == L's' || text[i + 1] == L'd' || text[i + 1] == L'u'))
            out += text.substr(i, 2);
    return out;
}

class ShippedLanguagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An exception while reading fails the fixture, and the test body is then skipped.
        ASSERT_NO_THROW(FBytes = ShippedLanguages());
        FSections = ParseRaw(FBytes);
    }
    std::string FBytes;
    std::vector<RawSection> FSections;
};

TEST_F(ShippedLanguagesTest, HoldsTheThirtyLanguagesInTheirFixedOrder) {
    std::vector<std::wstring> names;
    for (const auto& s : FSections)
        names.push_back(s.Name);
    std::vector<std::wstring> missing, unexpected;
    for (const auto& name : ShippedOrder)
        if (std::find(names.begin(), names.end(), name) == names.end())
            missing.push_back(name);
    for (const auto& name : names)
        if (std::find(ShippedOrder.begin(), ShippedOrder.end(), name) == ShippedOrder.end())
            unexpected.push_back(name);
    // The missing and unexpected names are reported separately so that a renamed section is easy
    // to spot. The last check also enforces the order.
    EXPECT_TRUE(missing.empty()) << "missing sections: " << Join(missing);
    EXPECT_TRUE(unexpected.empty()) << "unexpected sections: " << Join(unexpected);
    EXPECT_EQ(names, ShippedOrder) << "found: " << Join(names);
}

TEST_F(ShippedLanguagesTest, EveryTranslationMatchesTheEnglishSection) {
    ASSERT_FALSE(FSections.empty());
    // English must be the first section, and it is the model every section is compared with line
    // by line.
    const RawSection& english = FSections.front();
    ASSERT_EQ(english.Name, L"English");
    for (const RawLine& line : english.Lines) {
        if (!line.IsComment) {
            EXPECT_EQ(line.Key, line.Value)
                << "English must map its keys to themselves: " << Narrow(line.Text);
        }
    }

    for (const RawSection& section : FSections) {
        const std::string where = Narrow(section.Name);
        // The line-by-line comparison below indexes both sections, so it stops here when the
        // counts differ rather than reading past the shorter one.
        ASSERT_EQ(section.Lines.size(), english.Lines.size()) << where << ": line count differs from English";
        for (size_t i = 0; i < section.Lines.size(); ++i) {
            const RawLine& line = section.Lines[i];
            const RawLine& model = english.Lines[i];
            const std::string at = where + ", line " + std::to_string(i + 1) + ": " + Narrow(line.Text);
            // A comment must repeat English's comment word for word at the same position.
            if (model.IsComment) {
                EXPECT_EQ(line.Text, model.Text) << at;
                continue;
            }
            ASSERT_FALSE(line.IsComment) << at;
            EXPECT_EQ(line.Key, model.Key) << at;
            EXPECT_FALSE(line.Value.empty()) << at;
            // A value may hold no "=" and at most one "&". It must keep the key's placeholders,
            // any literal "95%" and any backslash.
            EXPECT_EQ(line.Value.find(L'='), std::wstring::npos) << at;
            EXPECT_LE(std::count(line.Value.begin(), line.Value.end(), L'&'), 1) << at;
            EXPECT_EQ(Placeholders(line.Value), Placeholders(model.Key)) << at;
            if (model.Key.find(L"95%") != std::wstring::npos) {
                EXPECT_NE(line.Value.find(L"95%"), std::wstring::npos) << at;
            }
            if (model.Key.find(L'\\') != std::wstring::npos) {
                EXPECT_NE(line.Value.find(L'\\'), std::wstring::npos) << at;
            }
        }
    }
}

TEST_F(ShippedLanguagesTest, OnlyArabicAndPersianAreWrittenRightToLeft) {
    // The store reads the same bytes the raw parse saw, and the lambda's reference to FBytes stays
    // valid for the whole test.
    TLanguage lang([&] { return FBytes; });
    for (const RawSection& section : FSections) {
        lang.SetCurrLang(section.Name);
        EXPECT_EQ(lang.IsRightToLeft(), section.Name == L"Arabic" || section.Name == L"Persian (Farsi)")
            << Narrow(section.Name);
    }
}

TEST_F(ShippedLanguagesTest, StoreListsTheLanguagesSortedAndAnswersEachSection) {
    TLanguage lang([&] { return FBytes; });
    const std::vector<std::wstring> languages = lang.GetLanguages();
    ASSERT_EQ(languages.size(), ShippedOrder.size()) << Join(languages);
    // Sorting the thirty names by folded case puts Arabic, Bulgarian, both Chinese, Croatian,
    // Czech, Danish and Dutch first. That makes English index 8.
    EXPECT_EQ(languages[8], L"English") << Join(languages);
    EXPECT_TRUE(std::is_sorted(
        languages.begin(), languages.end(),
        [](const std::wstring& a, const std::wstring& b) { return FoldCase(a) < FoldCase(b); }))
        << Join(languages);

    for (const RawSection& section : FSections) {
        lang.SetCurrLang(section.Name);
        for (const RawLine& line : section.Lines) {
            if (line.IsComment)
                continue;
            // The first "&Delete" (the main window's) wins over the Applications dialog's.
            const auto first =
                std::find_if(section.Lines.begin(), section.Lines.end(),
                             [&](const RawLine& l) { return !l.IsComment && l.Key == line.Key; });
            // Whichever line holds a repeated key, the lookup must give the value of that key's
            // first line in the section.
            EXPECT_EQ(lang.GetItemName(line.Key), first->Value)
                << Narrow(section.Name) << ": " << Narrow(line.Key);
        }
    }
}

} // namespace
