// The create-image dialog's name rules: whatever the user types either raises
// the invalid-characters error or gives a consistent answer.
#include "FuzzInput.h"

#include "dialogs/CreateImageRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::wstring name = FuzzWide(Data, Size);
    bool acceptable = false;
    try {
        acceptable = IsLocalRootedName(name);
    } catch (const EInvalidPathChars&) {
        return 0;
    }
    // OK only for a rooted name that is not a network name.
    FUZZ_CHECK(!acceptable || (IsPathRooted(name) && !IsNetworkName(name)));
    FUZZ_CHECK(!IsNetworkName(name) || IsPathRooted(name));
    const std::wstring drive = ImageNameDrive(name);
    // The drive part is upper case and a drive letter's is "X:".
    for (wchar_t c : drive)
        FUZZ_CHECK(!(c >= L'a' && c <= L'z'));
    const bool letter = drive.size() == 2 && drive[1] == L':';
    FUZZ_CHECK(drive.empty() || letter || drive.rfind(L"\\\\", 0) == 0);
    FUZZ_CHECK(!letter || acceptable);
    return 0;
}
