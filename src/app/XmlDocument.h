// A small XML element tree of our own, read and written through XmlLite.
// Enough for documents made of elements and text; attributes, comments and
// processing instructions are skipped on reading.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Exception.h"

// A document that is not well-formed, or XmlLite missing or failing.
class EXmlError : public Exception {
public:
    using Exception::Exception;
};

class TXmlElement {
public:
    explicit TXmlElement(std::wstring Name, std::wstring Text = {});
    TXmlElement(const TXmlElement&) = delete;
    TXmlElement& operator=(const TXmlElement&) = delete;

    const std::wstring& Name() const noexcept { return FName; }
    // The text directly inside the element (text and CDATA, whitespace included).
    const std::wstring& Text() const noexcept { return FText; }
    void SetText(std::wstring Value) { FText = std::move(Value); }
    void AppendText(std::wstring_view Value) { FText.append(Value); }

    TXmlElement& AddChild(std::wstring Name, std::wstring Text = {});
    // The first child with exactly this name, or nullptr.
    const TXmlElement* FindChild(std::wstring_view Name) const;
    const std::vector<std::unique_ptr<TXmlElement>>& Children() const noexcept { return FChildren; }

private:
    std::wstring FName;
    std::wstring FText;
    std::vector<std::unique_ptr<TXmlElement>> FChildren;
};

// Parses a whole document held in memory: UTF-8 with or without byte-order
// mark, or UTF-16 with its byte-order mark; bytes that are not valid in that
// encoding raise EXmlError. Document type declarations are refused. Returns
// nullptr for a document without a root element; raises EXmlError when the
// text is not well-formed.
std::unique_ptr<TXmlElement> ParseXmlDocument(const std::string& Bytes);

// The document as UTF-8 with the declaration version="1.0" encoding="utf-8",
// nested elements indented.
std::string WriteXmlDocument(const TXmlElement& Root);
