// The version file from the maker's web server: any bytes it may send. Each
// byte becomes one character, as the ANSI reading does for the ASCII that
// matters.
#include "FuzzInput.h"

#include "update/VersionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    std::wstring text(Data, Data + Size);
    TVersionFile file = ReadVersionFile(text);
    FUZZ_CHECK((file.Status == TVersionFile::vfNoData) == text.empty());
    if (text.size() > MaxVersionFileSize)
        FUZZ_CHECK(file.Status == TVersionFile::vfUnrecognized);
    if (file.Status == TVersionFile::vfUnrecognized) {
        FUZZ_CHECK(file.Excerpt.size() <= 16);
        FUZZ_CHECK(text.compare(0, file.Excerpt.size(), file.Excerpt) == 0);
    }
    if (file.Status == TVersionFile::vfOk) {
        for (wchar_t c : file.Version)
            FUZZ_CHECK((c >= L'0' && c <= L'9') || c == L'.' || c == L'+' || c == L'-');
        // A version read back from its own text is itself.
        if (!file.Version.empty()) {
            TVersionFile again = ReadVersionFile(file.Version);
            FUZZ_CHECK(again.Status == TVersionFile::vfOk && again.Version == file.Version);
        }
    }
    return 0;
}
