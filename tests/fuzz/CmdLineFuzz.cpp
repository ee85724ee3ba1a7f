// The command line: cutting it into words, recognising switches, and the
// name=value list of the "add" command with every value conversion.
#include "FuzzInput.h"

#include "app/CmdLineUtil.h"

#include <vector>

namespace {

const std::vector<std::wstring> SwitchNames = {L"mount", L"unmount", L"add", L"hide", L"language", L""};

void ReadParams(const std::wstring& Text) {
    TCmdLineParams params;
    params.SetCommaText(Text);
    const std::wstring joined = params.CommaText();
    if (!joined.empty()) {
        // Items are trimmed and hold no comma: the list survives its own text.
        TCmdLineParams again;
        again.SetCommaText(joined);
        FUZZ_CHECK(again.Items() == params.Items());
    }
    const std::vector<std::wstring> choices = {L"fat", L"fat32", L"ntfs", L"raw"};
    for (const std::wstring& item : params.Items()) {
        FUZZ_CHECK(TrimmedView(item).size() == item.size());
        const size_t eq = item.find(L'=');
        const std::wstring name = eq == std::wstring::npos ? item : item.substr(0, eq);
        const std::wstring value = params.GetAsString(name);
        FUZZ_CHECK(TrimmedView(value).size() == value.size());
        FUZZ_CHECK(params.Exists(name) == !value.empty());
        params.GetAsString(name, L"default");
        params.GetAsBool(name, false);
        params.GetAsDriveLetter(name, L'R');
        params.GetAsIndexOf(name, choices, -1);
        try {
            const int64_t size = params.GetAsSize(name);
            // Only sizes that were written can come back: a plain number
            // converts to itself.
            if (const auto plain = ParseSignedDecimal(TrimmedView(value)))
                FUZZ_CHECK(size == *plain);
        } catch (const ECmdLineError&) {
        }
        try {
            const wchar_t letter = params.GetAsDriveLetter(name);
            FUZZ_CHECK(!value.empty() && letter == value[0]);
        } catch (const ECmdLineError&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::wstring text = FuzzWide(Data, Size);
    const std::vector<std::wstring> words = SplitCommandLine(text);
    const bool quoted = text.find(L'"') != std::wstring::npos;
    for (const std::wstring& word : words) {
        FUZZ_CHECK(!word.empty());
        FUZZ_CHECK(word.find(L'"') == std::wstring::npos);
        FUZZ_CHECK(quoted || word.find(L' ') == std::wstring::npos);
        for (const std::wstring& name : SwitchNames) {
            std::wstring value = L"untouched";
            if (MatchValueSwitch(name, word, value)) {
                FUZZ_CHECK(!value.empty() && word.size() == name.size() + 2 + value.size());
                FUZZ_CHECK(word.compare(word.size() - value.size(), value.size(), value) == 0);
                ReadParams(value);
            } else {
                FUZZ_CHECK(value == L"untouched");
            }
            if (MatchSwitch(name, word))
                FUZZ_CHECK(word.size() == name.size() + 1);
        }
        HasSwitch(words, L"hide");
    }
    // The whole text as the value of an "add" command.
    ReadParams(text);
    return 0;
}
