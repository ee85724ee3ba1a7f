// Command-line words and parameters: cutting a raw command line into words,
// recognising command words (/name, /name:value) and converting the
// name=value list that the "add" command carries.
// Portable: no Windows header, so it builds and is tested natively as well.
#pragma once

#include "base/Exception.h"

#include <cstdint>
#include <string>
#include <vector>

// A parameter value that cannot be converted, or a command value that names
// nothing the program knows. Carries only its message.
class ECmdLineError : public Exception {
public:
    using Exception::Exception;

    // "incorrect value for <name>: <value>", the name as the caller spelt it.
    static ECmdLineError IncorrectValue(const std::wstring& name, const std::wstring& value);
};

// Cuts a raw command line into words: blanks (the space character only)
// outside double quotes separate words, quotes toggle and are dropped, empty
// words are dropped. The first word is normally the program's own path.
std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine);

// True when word is "/name:value" or "-name:value" (name in any letter case)
// with a non-empty value; value receives the text after the colon. value is
// left untouched when the word does not match.
bool MatchValueSwitch(const std::wstring& name, const std::wstring& word, std::wstring& value);

// True when word is exactly "/name" or "-name", name in any letter case.
bool MatchSwitch(const std::wstring& name, const std::wstring& word);

// True when any of params[1..] is the switch name ("/name" or "-name", any
// letter case). params[0] is the program itself and is never looked at.
bool HasSwitch(const std::vector<std::wstring>& params, const std::wstring& name);

// A list of name=value items filled from comma-separated text. Names compare
// without regard to letter case; the first item with a matching name wins.
class TCmdLineParams {
public:
    TCmdLineParams() = default;

    // Items joined with ",".
    std::wstring CommaText() const;
    // Replaces the items by text cut at every ","; each item is trimmed of
    // blanks and control characters at both ends.
    void SetCommaText(const std::wstring& text);

    const std::vector<std::wstring>& Items() const { return FItems; }

    // The trimmed value of the item Name; empty when there is none.
    std::wstring GetAsString(const std::wstring& name) const;
    std::wstring GetAsString(const std::wstring& name, const std::wstring& defValue) const;

    bool Exists(const std::wstring& name) const;

    // "yes" or "no" in any letter case.
    bool GetAsBool(const std::wstring& name) const;
    bool GetAsBool(const std::wstring& name, bool defValue) const;

    // One character, optionally followed by ":"; returned as given (no case
    // change, no check that it is a letter).
    wchar_t GetAsDriveLetter(const std::wstring& name) const;
    wchar_t GetAsDriveLetter(const std::wstring& name, wchar_t defValue) const;

    // Position of the value in values, compared without regard to case.
    int GetAsIndexOf(const std::wstring& name, const std::vector<std::wstring>& values) const;
    int GetAsIndexOf(const std::wstring& name, const std::vector<std::wstring>& values, int defValue) const;

    // A whole number of bytes with an optional unit K, M or G (powers of 1024).
    int64_t GetAsSize(const std::wstring& name) const;
    int64_t GetAsSize(const std::wstring& name, int64_t defValue) const;

private:
    // Index of the first item whose name matches, or -1.
    int IndexOfName(const std::wstring& name) const;

    std::vector<std::wstring> FItems;
};
