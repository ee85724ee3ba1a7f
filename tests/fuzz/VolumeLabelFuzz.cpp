// The volume label rule: what a user types becomes the label handed to the
// engine. The first byte chooses the file system.
#include "FuzzInput.h"

#include "model/VolumesText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0)
        return 0;
    const auto fileSystem = static_cast<TFileSystemType>(Data[0] % 4);
    const std::wstring entered = FuzzWide(Data + 1, Size - 1);
    const std::wstring label = MakeVolumeLabel(fileSystem, entered);

    const size_t limit = fileSystem == fsNTFS ? 32 : fileSystem == fsRAW ? 0 : 11;
    const std::wstring forbidden = L"\"+,./:;<=>?[\\]|";
    if (fileSystem == fsRAW) {
        FUZZ_CHECK(label.empty()); // no label at all
    } else if (entered.size() <= limit) {
        FUZZ_CHECK(label.size() == entered.size());
    } else {
        // Cut to the limit, one less when the cut would split a surrogate pair.
        const wchar_t last = entered[limit - 1];
        const bool splitsPair = last >= 0xD800 && last <= 0xDBFF;
        FUZZ_CHECK(label.size() == limit - (splitsPair ? 1 : 0));
    }
    for (size_t i = 0; i < label.size(); ++i) {
        FUZZ_CHECK(forbidden.find(label[i]) == std::wstring::npos);
        const bool replaced = forbidden.find(entered[i]) != std::wstring::npos;
        FUZZ_CHECK(label[i] == (replaced ? L'_' : entered[i]));
    }
    // Cleaning is done once and for all.
    FUZZ_CHECK(MakeVolumeLabel(fileSystem, label) == label);

    if (entered.size() >= 2) {
        FUZZ_CHECK(SameDriveLetter(entered[0], entered[1]) == SameDriveLetter(entered[1], entered[0]));
        FUZZ_CHECK(SameDriveLetter(entered[0], FoldDriveLetter(entered[0])));
    }
    return 0;
}
