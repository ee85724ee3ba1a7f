// The stand-in's state file (read by every process of the engine) and the
// controller's argument parsing. Whatever the reader accepts must write
// back to a file that reads back the same.
#include "FuzzInput.h"

#include "ControlFormat.h"
#include "EngineState.h"
#include "ErrorCodes.h"

using namespace ostra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string text = FuzzBytes(Data, Size);

    uint64_t count = 0;
    ParseChangeCount(text, count);

    try {
        const TEngineState state = ParseState(text);
        const std::string written = SerialiseState(state);
        TEngineState again;
        try {
            again = ParseState(written);
        } catch (const TEngineFailure&) {
            FUZZ_CHECK(!"a written state file must read back");
        }
        FUZZ_CHECK(SerialiseState(again) == written);
        uint64_t writtenCount = 0;
        FUZZ_CHECK(ParseChangeCount(written, writtenCount) && writtenCount == state.ChangeCount);
        for (const TVolume& v : state.Volumes)
            FormatVolumeLine(v, Utf8(v.ImagePath), v.Label);
        for (const TBootRegistration& b : state.Boot) {
            std::vector<std::string> folders;
            for (const std::wstring& f : b.Folders)
                folders.push_back(Utf8(f));
            FormatBootLine(b, Utf8(b.ImagePath), b.Label, folders);
        }
    } catch (const TEngineFailure& failure) {
        FUZZ_CHECK(failure.Code == ErrFileCorrupt);
    }

    // The escaping the file and the controller share.
    FUZZ_CHECK(UnescapeBytes(EscapeBytes(text)) == text);
    const std::wstring wide = FuzzWide(Data, Size);
    FUZZ_CHECK(UnescapeWide(EscapeWide(wide)) == wide);
    try {
        UnescapeBytes(text);
        UnescapeWide(text);
    } catch (const TEngineFailure&) {
    }

    // The controller's arguments.
    uint64_t number = 0;
    ParseNumber(text, number);
    const wchar_t letter = ParseLetter(text);
    FUZZ_CHECK(letter == 0 || (letter >= L'A' && letter <= L'Z'));
    const std::string operation = CanonicalOperation(text);
    FUZZ_CHECK(operation.empty() || SameTextAscii(operation, text));
    Quote(text);
    return 0;
}
