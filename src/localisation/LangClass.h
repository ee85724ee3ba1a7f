// The translation store. Every shown text is written in English and passed through
// Lang().GetItemName(), which answers it in the current language or returns it unchanged.
// Portable: the resource reading and the process-wide instance live in LangResource.cpp.
#pragma once

#include "base/Exception.h"
#include "base/Text.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Raised for an unusable language file or an unknown language name.
class ELanguageError : public Exception {
public:
    using Exception::Exception;
};

// The section to show when the user has chosen none, from a Windows language id
// (primary language in the low 10 bits, sub-language above).
std::wstring DefaultLanguageNameFor(uint16_t langId);

class TLanguage {
public:
    // Returns the bytes of the embedded language file.
    using TResourceSource = std::function<std::string()>;
    // Returns the embedded file's bytes where they stay for the life of the store (the program's
    // own resource), so the store reads them in place instead of keeping a copy.
    using TResourceView = std::string_view (*)();
    // Returns the index of that file's sections (one "<from> <to> <name>" line per header, as
    // the build writes it), or an empty view when there is none.
    using TIndexView = std::string_view (*)();

    // An empty store with no embedded file behind it.
    TLanguage() = default;
    // Fills the store from `source` at once; may raise like LoadFromResource.
    explicit TLanguage(TResourceSource source);

    void SetResourceSource(TResourceSource source) {
        FResourceSource = std::move(source);
        FResourceView = nullptr;
    }
    // With an index, the sections are learnt from it and the text is read only where a language
    // is decoded; an unusable index is ignored and the text read whole.
    void SetResourceView(TResourceView source, TIndexView index = nullptr) {
        FResourceView = source;
        FIndexView = index;
        FResourceSource = nullptr;
    }

    const std::wstring& CurrLang() const noexcept { return FCurrLang; }
    // Accepts the name of a section that has at least one entry, letter case ignored, and keeps
    // it in the letter case given; raises "No such language: <name>" otherwise.
    void SetCurrLang(const std::wstring& Value);

    bool IsEnglish() const noexcept { return FCurrLang == L"English"; }
    bool IsExternal() const noexcept { return FIsExternal; }

    // Whether the current language is written right to left. Decided by the script its own
    // translations are written in, so an external file of any such language is laid out
    // right to left too; false while no language is set.
    bool IsRightToLeft() const noexcept { return FRightToLeft; }
    // Called with the new value each time IsRightToLeft() changes.
    void SetOnDirectionChange(std::function<void(bool RightToLeft)> Handler) {
        FOnDirectionChange = std::move(Handler);
    }

    // Replaces the whole store with the embedded file. The current language is kept.
    void LoadFromResource();
    // Makes a one-language file the whole store and its language the current one. A file that
    // cannot be read or is refused leaves the store as it was.
    void LoadFromFile(const std::wstring& FileName);
    // Replaces the whole store with a language file's text; neither the current language nor
    // the external flag changes.
    void LoadFromText(const std::string& utf8);

    // Section names, sorted without regard to case.
    void GetLanguages(std::vector<std::wstring>& Languages) const;
    std::vector<std::wstring> GetLanguages() const;

    // The translation of `ItemName` in the current language, or `ItemName` itself when the
    // language or the entry is missing. An entry with an empty value answers an empty text.
    std::wstring GetItemName(const std::wstring& ItemName) const;

private:
    struct TFoldHash {
        size_t operator()(const std::wstring& key) const noexcept;
    };
    struct TFoldEqual {
        bool operator()(const std::wstring& a, const std::wstring& b) const noexcept;
    };
    // Keyed case-insensitively; the first entry of a key wins.
    using TItems = std::unordered_map<std::wstring, std::wstring, TFoldHash, TFoldEqual>;
    // A section is only named and located when a file is read; its entries are decoded when it
    // becomes the current language, so a start-up pays for one language of thirty.
    struct TSection {
        std::wstring Name;
        // Byte ranges of the section's lines in the text; a repeated header adds one.
        std::vector<std::pair<size_t, size_t>> Ranges;
    };
    using TSections = std::vector<TSection>;

    static TSections Parse(std::string_view utf8);
    // The sections an index describes for a text of textSize bytes; false when it is unusable.
    static bool ReadIndex(std::string_view index, size_t textSize, TSections& sections);
    // The section of that name (letter case ignored), added when there is none: a repeated
    // header continues its section.
    static TSection& SectionNamed(TSections& sections, const std::wstring& name);
    static TItems DecodeItems(std::string_view utf8, const TSection& section);
    static const TSection* FindSection(const TSections& sections, const std::wstring& name);
    // Make a file's text the store, keeping the current language's name: a copy the store
    // keeps, or bytes that outlive it.
    void ReplaceText(std::string text);
    void ReplaceText(std::string_view lasting, std::string_view index);
    TItems CurrentItemsIn(std::string_view utf8, const TSections& sections) const;
    // Makes `items` the current language's entries and settles the writing direction.
    void SetCurrItems(TItems items);

    TResourceSource FResourceSource;
    TResourceView FResourceView = nullptr;
    TIndexView FIndexView = nullptr;
    // The whole file: FText views either FOwnedText or bytes that outlive the store.
    std::string FOwnedText;
    std::string_view FText;
    TSections FSections;
    // The entries of FCurrLang's section (empty when it has none or does not exist).
    TItems FCurrItems;
    std::wstring FCurrLang;
    bool FIsExternal = false;
    bool FRightToLeft = false;
    std::function<void(bool)> FOnDirectionChange;
};

// Whether most letters of Text belong to a right-to-left script (Hebrew, Arabic and their
// neighbours); digits, punctuation and symbols count for neither direction.
bool IsMostlyRightToLeft(std::wstring_view Text);

// Windows side, defined in LangResource.cpp.

// The process-wide store, filled from the embedded file on first use. When the embedded file
// cannot be read, that first call raises and the store stays empty (every text English).
TLanguage& Lang();
// Bytes of the RCDATA resource "LANGUAGES" of the program file.
std::string ReadLanguagesResource();
// DefaultLanguageNameFor() of the calling thread's locale; called on the main thread at start.
std::wstring DefaultLanguageName();
