#include "app/XmlDocument.h"

#include <windows.h>
#include <objbase.h>
#include <xmllite.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/ComPtr.h"
#include "base/SystemLibrary.h"

TXmlElement::TXmlElement(std::wstring Name, std::wstring Text)
    : FName(std::move(Name)), FText(std::move(Text)) {}

TXmlElement& TXmlElement::AddChild(std::wstring Name, std::wstring Text) {
    FChildren.push_back(std::make_unique<TXmlElement>(std::move(Name), std::move(Text)));
    return *FChildren.back();
}

const TXmlElement* TXmlElement::FindChild(std::wstring_view Name) const {
    for (const auto& child : FChildren)
        if (child->Name() == Name)
            return child.get();
    return nullptr;
}

namespace {

// mingw has the declarations of xmllite.dll but no import library, so the
// three entry points are bound on first use.
struct TXmlLite {
    decltype(&::CreateXmlReader) CreateReader = nullptr;
    decltype(&::CreateXmlWriter) CreateWriter = nullptr;
    decltype(&::CreateXmlWriterOutputWithEncodingName) CreateWriterOutput = nullptr;
};

const TXmlLite& XmlLite() {
    static const TXmlLite lib = [] {
        TXmlLite l;
        l.CreateReader = SystemFunction<decltype(l.CreateReader)>(L"xmllite.dll", "CreateXmlReader");
        l.CreateWriter = SystemFunction<decltype(l.CreateWriter)>(L"xmllite.dll", "CreateXmlWriter");
        l.CreateWriterOutput = SystemFunction<decltype(l.CreateWriterOutput)>(
            L"xmllite.dll", "CreateXmlWriterOutputWithEncodingName");
        return l;
    }();
    if (!lib.CreateReader || !lib.CreateWriter || !lib.CreateWriterOutput)
        throw EXmlError(L"The system's XML library (xmllite.dll) is not available");
    return lib;
}

std::wstring HexCode(HRESULT Code) {
    wchar_t text[16];
    swprintf(text, 16, L"0x%08X", static_cast<unsigned>(Code));
    return text;
}

void Check(HRESULT Result, const wchar_t* What) {
    if (FAILED(Result))
        throw EXmlError(std::wstring(What) + L" failed (error " + HexCode(Result) + L")");
}

// The tree is freed recursively; a limit far above what our documents need
// keeps a hostile file from exhausting the stack.
constexpr UINT MaxElementDepth = 64;

struct TTextPosition {
    UINT Line = 0;
    UINT Position = 0;
    bool operator==(const TTextPosition&) const = default;
};

TTextPosition PositionOf(IXmlReader& Reader) {
    TTextPosition at;
    Reader.GetLineNumber(&at.Line);
    Reader.GetLinePosition(&at.Position);
    return at;
}

[[noreturn]] void RaiseNotWellFormed(IXmlReader& Reader, const std::wstring& What) {
    TTextPosition at = PositionOf(Reader);
    throw EXmlError(L"The file is not well-formed XML: " + What + L" at line " + std::to_wstring(at.Line) +
                    L", position " + std::to_wstring(at.Position));
}

// One code point from UTF-8 at Pos, moving Pos past it; -1 for a sequence
// that is not valid UTF-8 (overlong, a surrogate, beyond U+10FFFF, a lone
// continuation byte, cut off, or a byte that never occurs).
long NextUtf8(const std::string& Bytes, size_t& Pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(Bytes[i]); };
    const unsigned lead = byte(Pos);
    if (lead < 0x80) {
        ++Pos;
        return static_cast<long>(lead);
    }
    size_t length;
    unsigned long code;
    unsigned long least;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return -1;
    }
    if (Bytes.size() - Pos < length)
        return -1;
    for (size_t i = 1; i < length; ++i) {
        const unsigned next = byte(Pos + i);
        if ((next & 0xC0) != 0x80)
            return -1;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return -1;
    Pos += length;
    return static_cast<long>(code);
}

void AppendUtf8(std::string& Out, unsigned long Code) {
    if (Code < 0x80) {
        Out += static_cast<char>(Code);
    } else if (Code < 0x800) {
        Out += static_cast<char>(0xC0 | (Code >> 6));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        Out += static_cast<char>(0xE0 | (Code >> 12));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Code >> 18));
        Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    }
}

[[noreturn]] void RaiseBadEncoding(const wchar_t* Encoding, size_t Offset) {
    throw EXmlError(L"The file is not valid " + std::wstring(Encoding) + L": bad bytes at offset " +
                    std::to_wstring(Offset));
}

// The document as checked UTF-8 without a byte-order mark. UTF-16 (with its
// byte-order mark) becomes UTF-8, and its declaration then says so.
// Invalid bytes raise: read with replacement characters, the next save
// would lose them for good. UTF-8 input is checked in place; converted text
// is kept in Storage.
std::string_view CheckedUtf8(const std::string& Bytes, std::string& Storage) {
    const bool utf16le = Bytes.size() >= 2 && Bytes[0] == '\xFF' && Bytes[1] == '\xFE';
    const bool utf16be = Bytes.size() >= 2 && Bytes[0] == '\xFE' && Bytes[1] == '\xFF';
    if (!utf16le && !utf16be) {
        const size_t start = Bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
        for (size_t pos = start; pos < Bytes.size();) {
            const size_t at = pos;
            if (NextUtf8(Bytes, pos) < 0)
                RaiseBadEncoding(L"UTF-8", at);
        }
        return std::string_view(Bytes).substr(start);
    }
    if (Bytes.size() % 2 != 0)
        RaiseBadEncoding(L"UTF-16", Bytes.size() - 1);
    const auto unit = [&](size_t i) {
        const auto a = static_cast<unsigned char>(Bytes[i]), b = static_cast<unsigned char>(Bytes[i + 1]);
        return utf16le ? static_cast<unsigned>(a | (b << 8)) : static_cast<unsigned>((a << 8) | b);
    };
    std::string& out = Storage;
    out.clear();
    out.reserve(Bytes.size());
    for (size_t i = 2; i < Bytes.size(); i += 2) {
        unsigned long code = unit(i);
        if (code >= 0xD800 && code <= 0xDBFF && i + 3 < Bytes.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            RaiseBadEncoding(L"UTF-16", i);
        }
        AppendUtf8(out, code);
    }
    // The reader gets UTF-8 now: a declared "utf-16" would make it refuse
    // the document or read it wrongly.
    if (out.compare(0, 5, "<?xml") == 0) {
        const size_t end = out.find("?>");
        const size_t name = out.find("encoding", 5);
        if (end != std::string::npos && name != std::string::npos && name < end) {
            const size_t open = out.find_first_of("\"'", name);
            const size_t close = open == std::string::npos ? open : out.find(out[open], open + 1);
            if (close != std::string::npos && close < end)
                out.replace(open + 1, close - open - 1, "utf-8");
        }
    }
    return out;
}

// The reference counting and interface query of the streams below; each is
// made with new and deletes itself on its last release.
class TSequentialStream : public ISequentialStream {
public:
    virtual ~TSequentialStream() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Object) override {
        if (!Object)
            return E_POINTER;
        if (IsEqualIID(Iid, __uuidof(IUnknown)) || IsEqualIID(Iid, __uuidof(ISequentialStream))) {
            *Object = static_cast<ISequentialStream*>(this);
            AddRef();
            return S_OK;
        }
        *Object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --FRefs;
        if (left == 0)
            delete this;
        return left;
    }

private:
    ULONG FRefs = 1;
};

// The document for the reader, handed out so that every read ends on a
// byte below 0x80. Wine's reader converts each read on its own and spoils a
// character cut by a read's end; it even spoils a multi-byte character that
// merely ends a read. A single-byte character at the end keeps every read
// whole. Windows' reader takes short reads as they come.
class TWholeCharacterStream : public TSequentialStream {
public:
    // Bytes are not copied: they must outlive the stream's last reader.
    explicit TWholeCharacterStream(std::string_view Bytes) : FBytes(Bytes) {}

    HRESULT STDMETHODCALLTYPE Read(void* Buffer, ULONG Count, ULONG* Done) override {
        size_t n = std::min<size_t>(Count, FBytes.size() - FPos);
        if (FPos + n < FBytes.size()) {
            size_t cut = n;
            while (cut > 0 && static_cast<unsigned char>(FBytes[FPos + cut - 1]) >= 0x80)
                --cut;
            // Only a run of non-ASCII text longer than a whole read has no
            // place to end; no document of ours holds one.
            if (cut == 0)
                return FailRead(Done);
            n = cut;
        }
        if (n > 0)
            memcpy(Buffer, FBytes.data() + FPos, n);
        FPos += n;
        if (Done)
            *Done = static_cast<ULONG>(n);
        return n < Count ? (FPos == FBytes.size() ? S_FALSE : S_OK) : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }

private:
    HRESULT FailRead(ULONG* Done) {
        if (Done)
            *Done = 0;
        return E_FAIL;
    }

    std::string_view FBytes;
    size_t FPos = 0;
};

} // namespace

std::unique_ptr<TXmlElement> ParseXmlDocument(const std::string& RawBytes) {
    std::string converted;
    const std::string_view Bytes = CheckedUtf8(RawBytes, converted);
    // Input without any start tag (nothing, a byte-order mark, only a
    // declaration or comments) holds no root element; Wine's reader fails an
    // internal assertion on some such input instead of saying so.
    bool hasStartTag = false;
    for (size_t at = Bytes.find('<'); at != std::string::npos && at + 1 < Bytes.size();
         at = Bytes.find('<', at + 1)) {
        char next = Bytes[at + 1];
        if (next != '?' && next != '!' && next != '/') {
            hasStartTag = true;
            break;
        }
    }
    if (!hasStartTag)
        return nullptr;
    const TXmlLite& lib = XmlLite();

    TComPtr<ISequentialStream> stream;
    *stream.Put() = new TWholeCharacterStream(Bytes);

    TComPtr<IXmlReader> reader;
    Check(lib.CreateReader(__uuidof(IXmlReader), reader.PutVoid(), nullptr), L"Creating the XML reader");
    // No document type declarations: no entity expansion, no external fetches.
    Check(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit),
          L"Setting up the XML reader");
    Check(reader->SetProperty(XmlReaderProperty_MaxElementDepth, MaxElementDepth),
          L"Setting up the XML reader");
    Check(reader->SetInput(stream.Get()), L"Setting up the XML reader");

    std::unique_ptr<TXmlElement> root;
    std::vector<TXmlElement*> open;
    std::vector<TTextPosition> openedAt;
    // Every node and every character of text comes out of the input, so a reader
    // that reports far more than the input holds is not advancing: Wine's reader
    // repeats its last node forever when a document ends inside an element.
    const size_t budget = 2 * Bytes.size() + 16;
    size_t used = 0;
    XmlNodeType type = XmlNodeType_None;
    HRESULT hr;
    while ((hr = reader->Read(&type)) == S_OK) {
        if (++used > budget)
            RaiseNotWellFormed(*reader.Get(), L"unexpected end of the document");
        switch (type) {
        case XmlNodeType_Element: {
            const wchar_t* name = nullptr;
            UINT len = 0;
            Check(reader->GetQualifiedName(&name, &len), L"Reading an element name");
            bool empty = reader->IsEmptyElement() != FALSE;
            TXmlElement* element;
            if (open.empty()) {
                root = std::make_unique<TXmlElement>(std::wstring(name, len));
                element = root.get();
            } else {
                element = &open.back()->AddChild(std::wstring(name, len));
            }
            if (!empty) {
                open.push_back(element);
                openedAt.push_back(PositionOf(*reader.Get()));
            }
            break;
        }
        case XmlNodeType_EndElement:
            if (!open.empty()) {
                // An end tag always follows its start tag. Wine's reader closes the
                // elements left open at the end of a cut-off document with end
                // nodes placed at their start tags, as if the document were whole.
                if (openedAt.back().Line != 0 && openedAt.back() == PositionOf(*reader.Get()))
                    RaiseNotWellFormed(*reader.Get(), L"unexpected end of the document");
                open.pop_back();
                openedAt.pop_back();
            }
            break;
        case XmlNodeType_Text:
        case XmlNodeType_CDATA:
        case XmlNodeType_Whitespace:
            if (!open.empty()) {
                const wchar_t* value = nullptr;
                UINT len = 0;
                Check(reader->GetValue(&value, &len), L"Reading element text");
                used += len;
                if (used > budget)
                    RaiseNotWellFormed(*reader.Get(), L"unexpected end of the document");
                open.back()->AppendText(std::wstring_view(value, len));
            }
            break;
        default:
            break;
        }
    }
    if (FAILED(hr))
        RaiseNotWellFormed(*reader.Get(), L"error " + HexCode(hr));
    if (!open.empty())
        RaiseNotWellFormed(*reader.Get(), L"unexpected end of the document");
    return root;
}

namespace {

void WriteElement(IXmlWriter& Writer, const TXmlElement& Element) {
    Check(Writer.WriteStartElement(nullptr, Element.Name().c_str(), nullptr), L"Writing an XML element");
    if (!Element.Text().empty())
        Check(Writer.WriteString(Element.Text().c_str()), L"Writing the text of an XML element");
    for (const auto& child : Element.Children())
        WriteElement(Writer, *child);
    Check(Writer.WriteEndElement(), L"Writing an XML element");
}

// Collects what the writer puts out.
class TByteSink : public TSequentialStream {
public:
    HRESULT STDMETHODCALLTYPE Read(void*, ULONG, ULONG* Done) override {
        if (Done)
            *Done = 0;
        return STG_E_ACCESSDENIED;
    }
    HRESULT STDMETHODCALLTYPE Write(const void* Data, ULONG Count, ULONG* Done) override {
        try {
            FBytes.append(static_cast<const char*>(Data), Count);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        if (Done)
            *Done = Count;
        return S_OK;
    }

    const std::string& Bytes() const noexcept { return FBytes; }

private:
    std::string FBytes;
};

} // namespace

std::string WriteXmlDocument(const TXmlElement& Root) {
    const TXmlLite& lib = XmlLite();

    // The writer works in UTF-16 and puts out UTF-16 by copying; asked for
    // UTF-8 it converts every piece it writes on its own, which makes most of
    // its time. So it writes UTF-16 here, and the whole text is converted once.
    TComPtr<TByteSink> sink(new TByteSink);
    TComPtr<IUnknown> output;
    Check(lib.CreateWriterOutput(sink.Get(), nullptr, L"utf-16", output.Put()), L"Creating the XML output");
    TComPtr<IXmlWriter> writer;
    Check(lib.CreateWriter(__uuidof(IXmlWriter), writer.PutVoid(), nullptr), L"Creating the XML writer");
    Check(writer->SetProperty(XmlWriterProperty_Indent, TRUE), L"Setting up the XML writer");
    Check(writer->SetProperty(XmlWriterProperty_ByteOrderMark, FALSE), L"Setting up the XML writer");
    Check(writer->SetOutput(output.Get()), L"Setting up the XML writer");
    Check(writer->WriteStartDocument(XmlStandalone_Omit), L"Writing the XML declaration");
    WriteElement(*writer.Get(), Root);
    Check(writer->WriteEndDocument(), L"Ending the XML document");
    Check(writer->Flush(), L"Writing the XML document");

    const std::string& utf16 = sink->Bytes();
    std::wstring_view text(reinterpret_cast<const wchar_t*>(utf16.data()), utf16.size() / sizeof(wchar_t));
    // The declaration names the encoding the writer used; the file is UTF-8.
    constexpr std::wstring_view declared = L"<?xml version=\"1.0\" encoding=\"utf-16\"?>";
    if (text.substr(0, declared.size()) != declared)
        throw EXmlError(L"Writing the XML declaration failed");
    text.remove_prefix(declared.size());
    std::string result = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    if (!text.empty()) {
        const int wide = static_cast<int>(text.size());
        const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
        if (size <= 0)
            throw EXmlError(L"Writing the XML document failed");
        const size_t head = result.size();
        result.resize(head + static_cast<size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, result.data() + head, size, nullptr, nullptr);
    }
    return result;
}
