// The element tree and its XmlLite reading and writing.
#include <gtest/gtest.h>

#include "app/XmlDocument.h"
#include "support/TestSupport.h"

using namespace std::string_literals;

namespace {

const std::string Bom = "\xEF\xBB\xBF";

std::wstring ParseError(const std::string& Bytes) {
    return ErrorOf<EXmlError>([&] { ParseXmlDocument(Bytes); });
}

TEST(XmlDocument, ReadsTreeWithAndWithoutByteOrderMark) {
    const std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                             "<!-- comment -->\n"
                             "<ramdisk>\n"
                             "  <config><trayicon>false</trayicon></config>\n"
                             "  <mount>\n"
                             "    <item><label>Gr\xC3\xB6\xC3\x9F"
                             "e &amp; &lt;Co&gt;</label><blank>  </blank><empty/>"
                             "<cdata><![CDATA[a<b]]></cdata></item>\n"
                             "    <x:item xmlns:x=\"urn:x\" attr=\"ignored\"/>\n"
                             "  </mount>\n"
                             "</ramdisk>\n";
    for (const std::string& prefix : {std::string(), Bom}) {
        SCOPED_TRACE(prefix.empty() ? "without BOM" : "with BOM");
        auto root = ParseXmlDocument(prefix + body);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->Name(), L"ramdisk");
        ASSERT_TRUE(root->FindChild(L"config"));
        EXPECT_EQ(root->FindChild(L"config")->FindChild(L"trayicon")->Text(), L"false");
        const TXmlElement* mount = root->FindChild(L"mount");
        ASSERT_TRUE(mount);
        ASSERT_EQ(mount->Children().size(), 2u);
        const TXmlElement& item = *mount->Children()[0];
        EXPECT_EQ(item.FindChild(L"label")->Text(), L"Gr\u00F6\u00DFe & <Co>");
        EXPECT_EQ(item.FindChild(L"blank")->Text(), L"  ");
        EXPECT_EQ(item.FindChild(L"empty")->Text(), L"");
        EXPECT_TRUE(item.FindChild(L"empty")->Children().empty());
        EXPECT_EQ(item.FindChild(L"cdata")->Text(), L"a<b");
        EXPECT_EQ(mount->Children()[1]->Name(), L"x:item");
        EXPECT_EQ(root->FindChild(L"Config"), nullptr); // names are matched exactly
    }
}

TEST(XmlDocument, RefusesDocumentsThatAreNotWellFormed) {
    const char* cases[] = {
        "<ramdisk>",
        "<ramdisk></mount>",
        "<a/><b/>",
        "<ramdisk><x></ramdisk>",
        // Document type declarations are refused outright: no entity expansion.
        "<!DOCTYPE r [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><ramdisk>&b;</ramdisk>",
        "<!DOCTYPE ramdisk SYSTEM \"http://127.0.0.1:1/x.dtd\"><ramdisk/>",
    };
    for (const char* text : cases) {
        std::wstring error = ParseError(text);
        EXPECT_NE(error.find(L"not well-formed"), std::wstring::npos) << text << " -> " << Narrow(error);
    }
}

TEST(XmlDocument, DocumentsCutOffPartWayAreRefused) {
    // A file cut short (a crash or a full disk while another program wrote it)
    // must not read as a smaller whole document, nor keep the reader busy.
    TXmlElement root(L"ramdisk");
    root.AddChild(L"config").AddChild(L"trayicon", L"false");
    TXmlElement& mount = root.AddChild(L"mount");
    for (const wchar_t* letter : {L"R", L"S"}) {
        TXmlElement& item = mount.AddChild(L"item");
        item.AddChild(L"letter", letter);
        item.AddChild(L"image").AddChild(L"filename");
    }
    root.AddChild(L"autorun").AddChild(L"filename", L"a.exe");
    const std::string whole = WriteXmlDocument(root);
    ASSERT_TRUE(ParseXmlDocument(whole));

    // Cut at every byte from the root's start tag to the root's end tag.
    const size_t rootAt = whole.find("<ramdisk>");
    ASSERT_NE(rootAt, std::string::npos);
    const size_t lastTag = whole.rfind('<');
    for (size_t end = rootAt + 2; end <= lastTag; ++end) {
        const std::string cut = whole.substr(0, end);
        SCOPED_TRACE(cut);
        EXPECT_NE(ParseError(cut).find(L"not well-formed"), std::wstring::npos);
    }
}

TEST(XmlDocument, NestingFarBeyondAnyConfigurationIsRefused) {
    auto nested = [](int Depth) {
        std::string text;
        for (int i = 0; i < Depth; ++i)
            text += "<a>";
        for (int i = 0; i < Depth; ++i)
            text += "</a>";
        return text;
    };
    EXPECT_NE(ParseError(nested(5000)).find(L"not well-formed"), std::wstring::npos);
    EXPECT_TRUE(ParseXmlDocument(nested(10)));
}

TEST(XmlDocument, DocumentWithoutRootHasNoTree) {
    // Windows refuses text outside any element where Wine skips it; either way no tree comes
    // back. A document of only a declaration must not reach Wine's reader, which aborts on it.
    for (const std::string& text :
         {std::string(), Bom, std::string("<!-- nothing -->"), std::string("  \r\n"),
          std::string("plain text"), std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
          Bom + "<?xml version=\"1.0\"?>\r\n<!-- x -->\r\n"}) {
        std::unique_ptr<TXmlElement> root;
        try {
            root = ParseXmlDocument(text);
        } catch (const EXmlError&) {
            continue; // refusing it is as good as reporting no root
        }
        EXPECT_EQ(root, nullptr) << text;
    }
}

TEST(XmlDocument, WritesIndentedUtf8ThatReadsBackTheSame) {
    TXmlElement root(L"ramdisk");
    TXmlElement& item = root.AddChild(L"mount").AddChild(L"item");
    item.AddChild(L"label", L" <A & B> \"q\" 'a' \u00E9\u4E2D\U0001F600 ");
    item.AddChild(L"folders");
    item.AddChild(L"path", L"C:\\Program Files\\x.exe /y");
    root.AddChild(L"autorun");

    std::string bytes = WriteXmlDocument(root);
    std::string text = bytes.compare(0, 3, Bom) == 0 ? bytes.substr(3) : bytes;
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << text;
    EXPECT_NE(text.find("\n  <mount>"), std::string::npos) << text;
    EXPECT_NE(text.find("\n    <item>"), std::string::npos) << text;

    auto back = ParseXmlDocument(bytes);
    ASSERT_TRUE(back);
    const TXmlElement* readItem = back->FindChild(L"mount")->FindChild(L"item");
    ASSERT_TRUE(readItem);
    EXPECT_EQ(readItem->FindChild(L"label")->Text(), item.FindChild(L"label")->Text());
    EXPECT_EQ(readItem->FindChild(L"path")->Text(), L"C:\\Program Files\\x.exe /y");
    EXPECT_TRUE(readItem->FindChild(L"folders")->Children().empty());
    EXPECT_TRUE(back->FindChild(L"autorun"));
}

TEST(XmlDocument, WritingTextXmlCannotHoldRaises) {
    TXmlElement root(L"ramdisk");
    root.AddChild(L"label", std::wstring(L"a\x0001b"));
    EXPECT_THROW(WriteXmlDocument(root), EXmlError);
}

// A saved document and where the marked character starts in it.
struct TSaved {
    std::string Bytes;
    size_t At; // offset of Mark in Bytes
};

TSaved SaveWithMarkAt(const std::wstring& Mark, const std::string& MarkUtf8, size_t Target) {
    const auto save = [&](size_t padding) {
        TXmlElement root(L"ramdisk");
        root.AddChild(L"mount").AddChild(L"item").AddChild(L"label",
                                                           std::wstring(padding, L'x') + Mark + L"z");
        std::string bytes = WriteXmlDocument(root);
        return TSaved{bytes, bytes.find(MarkUtf8)};
    };
    const TSaved probe = save(0);
    return save(Target - probe.At);
}

// Wine's reader takes its input in pieces of 8 KiB; a character cut by, or
// ending at, the edge of a piece came back altered.
TEST(XmlDocument, MultiByteCharactersReadBackExactlyAtEveryOffsetAroundReadEdges) {
    const struct {
        std::wstring Text;
        std::string Utf8;
    } marks[] = {{L"\u00E9", "\xC3\xA9"}, {L"\u20AC", "\xE2\x82\xAC"}, {L"\U0001F600", "\xF0\x9F\x98\x80"}};
    for (const auto& mark : marks) {
        for (size_t edge : {8192u, 16384u, 24576u}) {
            for (size_t at = edge - 6; at <= edge + 2; ++at) {
                const TSaved saved = SaveWithMarkAt(mark.Text, mark.Utf8, at);
                ASSERT_EQ(saved.At, at);
                std::unique_ptr<TXmlElement> root;
                try {
                    root = ParseXmlDocument(saved.Bytes);
                } catch (const EXmlError& e) {
                    ADD_FAILURE() << Narrow(e.Message()) << " (" << mark.Utf8.size() << " bytes at " << at
                                  << ")";
                    continue;
                }
                ASSERT_TRUE(root);
                const std::wstring label =
                    root->FindChild(L"mount")->FindChild(L"item")->FindChild(L"label")->Text();
                EXPECT_EQ(label.substr(label.size() - mark.Text.size() - 1), mark.Text + L"z")
                    << mark.Utf8.size() << " bytes at " << at;
                EXPECT_EQ(label.find_first_not_of(L'x'), label.size() - mark.Text.size() - 1);
            }
        }
    }
}

TEST(XmlDocument, Utf16FilesOfAnySizeReadAsTheirUtf8Twins) {
    TXmlElement root(L"ramdisk");
    TXmlElement& mount = root.AddChild(L"mount");
    for (int i = 0; i < 300; ++i)
        mount.AddChild(L"item").AddChild(L"label", L"Gr\u00F6\u00DFe \u20AC\U0001F600 " + std::to_wstring(i));
    const std::string utf8 = WriteXmlDocument(root);
    // The same document as UTF-16LE with its byte-order mark and declaration.
    std::wstring text(utf8.size(), L'\0');
    text.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                                    static_cast<int>(text.size())));
    text.replace(text.find(L"utf-8"), 5, L"UTF-16");
    std::string utf16 = "\xFF\xFE";
    for (wchar_t c : text) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    ASSERT_GT(utf16.size(), 20000u);

    for (const std::string& bytes : {utf8, utf16}) {
        std::unique_ptr<TXmlElement> back;
        try {
            back = ParseXmlDocument(bytes);
        } catch (const EXmlError& e) {
            FAIL() << Narrow(e.Message());
        }
        ASSERT_TRUE(back);
        const auto& items = back->FindChild(L"mount")->Children();
        ASSERT_EQ(items.size(), 300u);
        for (int i = 0; i < 300; ++i)
            EXPECT_EQ(items[i]->FindChild(L"label")->Text(),
                      L"Gr\u00F6\u00DFe \u20AC\U0001F600 " + std::to_wstring(i));
    }
    // A lone surrogate or an odd length is no UTF-16 text.
    EXPECT_NE(ParseError("\xFF\xFE<\0a\0>\0\x00\xD8<\0/\0a\0>\0"s), L"");
    EXPECT_NE(ParseError("\xFF\xFE<\0a\0/\0>\0!"s), L"");
}

TEST(XmlDocument, InvalidUtf8IsAReadingError) {
    const char* bad[] = {
        "\xC0\xAF",         // overlong "/"
        "\xE0\x80\xAF",     // overlong in three bytes
        "\xF0\x80\x80\xAF", // overlong in four bytes
        "\x80",             // lone continuation byte
        "A\xBF",            // continuation after ASCII
        "\xE2\x82",         // cut off before the next character
        "\xC3",             // cut off by the end of the text
        "\xED\xA0\x80",     // surrogate U+D800
        "\xED\xBF\xBF",     // surrogate U+DFFF
        "\xF4\x90\x80\x80", // beyond U+10FFFF
        "\xF5\x80\x80\x80",
        "\xF8\x88\x80\x80\x80",
        "\xFE",
        "\xFF",
    };
    for (const char* bytes : bad) {
        SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
        EXPECT_NE(ParseError("<ramdisk><label>" + std::string(bytes) + "</label></ramdisk>"), L"");
    }
    // Cut off at the very end of the file, after the root element.
    EXPECT_NE(ParseError("<ramdisk/>\xE2\x82"), L"");
    // The edges of the valid ranges read as themselves.
    auto root = ParseXmlDocument("<a>\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD"
                                 "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF</a>");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Text(), L"\u0080\u07FF\u0800\uD7FF\uE000\uFFFD\U00010000\U0010FFFF");
}

} // namespace
