// The remembered TEMP folders come from the registry, where anyone may have
// edited them: whatever the text, reading gives entries that survive being
// written and read again, and the sorted list holds no two equal by case.
#include "FuzzInput.h"

#include "dialogs/TempFolderRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::wstring text = FuzzWide(Data, Size);
    const std::vector<std::wstring> entries = CommaTextToList(text);
    for (const std::wstring& entry : entries)
        FUZZ_CHECK(!entry.empty());
    FUZZ_CHECK(CommaTextToList(ListToCommaText(entries)) == entries);

    TTempBackupList list;
    for (const std::wstring& entry : entries)
        list.Add(entry);
    const std::vector<std::wstring>& sorted = list.Entries();
    for (size_t i = 1; i < sorted.size(); ++i)
        FUZZ_CHECK(FoldCase(sorted[i - 1]) < FoldCase(sorted[i]));
    FUZZ_CHECK(CommaTextToList(list.CommaText()) == sorted);

    if (std::optional<std::wstring> value = TempValueToWrite(text)) {
        FUZZ_CHECK(!value->empty());
        FUZZ_CHECK(value->size() + 1 >= text.size());
    }
    return 0;
}
