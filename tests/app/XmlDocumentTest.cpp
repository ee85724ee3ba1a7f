// The element tree and its XmlLite reading and writing.
#include <gtest/gtest.h>

#include "app/XmlDocument.h"
#include "support/TestSupport.h"

namespace {

const std::string Bom = "\xEF\xBB\xBF";

std::wstring ParseError(const std::string& Bytes) {
    try {
        ParseXmlDocument(Bytes);
    } catch (const EXmlError& e) {
        return e.Message();
    }
    return L"";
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

} // namespace
