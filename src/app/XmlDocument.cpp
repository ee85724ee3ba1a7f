#include "app/XmlDocument.h"

#include <windows.h>
#include <objbase.h>
#include <xmllite.h>

#include <cstdio>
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

} // namespace

std::unique_ptr<TXmlElement> ParseXmlDocument(const std::string& Bytes) {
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

    TComPtr<IStream> stream;
    Check(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()), L"Creating a memory stream");
    {
        ULONG written = 0;
        Check(stream->Write(Bytes.data(), static_cast<ULONG>(Bytes.size()), &written),
              L"Writing a memory stream");
        LARGE_INTEGER zero{};
        Check(stream->Seek(zero, STREAM_SEEK_SET, nullptr), L"Rewinding a memory stream");
    }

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

} // namespace

std::string WriteXmlDocument(const TXmlElement& Root) {
    const TXmlLite& lib = XmlLite();

    TComPtr<IStream> stream;
    Check(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()), L"Creating a memory stream");
    TComPtr<IUnknown> output;
    Check(lib.CreateWriterOutput(stream.Get(), nullptr, L"utf-8", output.Put()), L"Creating the XML output");
    TComPtr<IXmlWriter> writer;
    Check(lib.CreateWriter(__uuidof(IXmlWriter), writer.PutVoid(), nullptr), L"Creating the XML writer");
    Check(writer->SetProperty(XmlWriterProperty_Indent, TRUE), L"Setting up the XML writer");
    Check(writer->SetOutput(output.Get()), L"Setting up the XML writer");
    Check(writer->WriteStartDocument(XmlStandalone_Omit), L"Writing the XML declaration");
    WriteElement(*writer.Get(), Root);
    Check(writer->WriteEndDocument(), L"Ending the XML document");
    Check(writer->Flush(), L"Writing the XML document");

    LARGE_INTEGER zero{};
    ULARGE_INTEGER size{};
    Check(stream->Seek(zero, STREAM_SEEK_CUR, &size), L"Measuring the XML document");
    HGLOBAL memory = nullptr;
    Check(GetHGlobalFromStream(stream.Get(), &memory), L"Reading the XML document");
    const char* bytes = static_cast<const char*>(GlobalLock(memory));
    if (!bytes)
        throw EXmlError(L"Reading the XML document failed");
    std::string result(bytes, static_cast<size_t>(size.QuadPart));
    GlobalUnlock(memory);
    return result;
}
