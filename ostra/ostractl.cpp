// Controller of the stand-in engine: shows its state and brings about the
// engine failures a test or a person wants to see. Output format: see
// docs/ostractl.md.
#include "ControlFormat.h"
#include "EngineCore.h"
#include "ErrorCodes.h"
#include "StateStore.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>

#include "base/Handles.h"

using namespace ostra;

namespace {

// The exit statuses are 0 on success, 1 when an engine operation raised, and 2 when the command
// line itself was wrong.
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// Printed only when no command is given. A bad command gets a one-line message instead.
const char* Usage =
    "usage: ostractl list | boot | eject LETTER | busy LETTER on|off | fail OPERATION CODE [COUNT]\n"
    "              | memory [BYTES|auto] | restart | reset | folder LETTER | driver\n";

// Thrown for a malformed command line. wmain turns it into one stderr line and ExitUsage.
struct TUsageError {
    std::string Message;
};

// fwrite copies the bytes unchanged, so UTF-8 text passes through as it is. Binary mode on stdout
// keeps '\n' from becoming CRLF.
void Out(const std::string& Text) {
    std::fwrite(Text.data(), 1, Text.size(), stdout);
}

std::string Ascii(const wchar_t* Text) {
    std::string out;
    for (; *Text; ++Text)
        out += (*Text < 0x80) ? static_cast<char>(*Text) : '?';
    return out;
}

// Labels are kept as bytes of the system ANSI code page (CP_ACP) and are converted through UTF-16.
// The first call measures the length and the second fills the string. The same bytes can read
// differently on a machine with another code page.
std::string AnsiToUtf8(const std::string& Ansi) {
    if (Ansi.empty())
        return {};
    int units = MultiByteToWideChar(CP_ACP, 0, Ansi.data(), static_cast<int>(Ansi.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_ACP, 0, Ansi.data(), static_cast<int>(Ansi.size()), wide.data(), units);
    return Utf8(wide);
}

// A missing argument, or one ParseLetter rejects by returning 0, becomes a usage error rather than
// an engine failure.
wchar_t LetterArgument(const std::vector<std::string>& Args, size_t Index) {
    wchar_t letter = Index < Args.size() ? ParseLetter(Args[Index]) : 0;
    if (!letter)
        throw TUsageError{"a drive letter is expected"};
    return letter;
}

// No volume on the letter is an engine failure (ErrFileNotFound), so the tool exits with 1 and the
// system text, not with the usage status.
TVolume& VolumeOnLetter(TEngineState& State, wchar_t Letter) {
    TVolume* v = State.FindVolumeByLetter(Letter);
    if (!v)
        throw TEngineFailure{ErrFileNotFound};
    return *v;
}

// The counts include the command word itself. Args[0] always exists because wmain requires at
// least one argument.
void Expect(const std::vector<std::string>& Args, size_t Min, size_t Max) {
    if (Args.size() < Min || Args.size() > Max)
        throw TUsageError{"wrong number of arguments for " + Args[0]};
}

// Commands that only read take TStateLock themselves around LoadState. Commands that change the
// state hand a lambda to Transact instead, and each lambda returns true.
int Run(const std::vector<std::string>& Args) {
    const std::string& command = Args[0];
    if (command == "list") {
        Expect(Args, 1, 1);
        TStateLock lock;
        for (const auto& v : LoadState().Volumes)
            Out(FormatVolumeLine(v, Utf8(v.ImagePath), AnsiToUtf8(v.Label)));
    } else if (command == "boot") {
        Expect(Args, 1, 1);
        TStateLock lock;
        for (const auto& b : LoadState().Boot) {
            std::vector<std::string> folders;
            for (const auto& f : b.Folders)
                folders.push_back(Utf8(f));
            Out(FormatBootLine(b, Utf8(b.ImagePath), AnsiToUtf8(b.Label), folders));
        }
    } else if (command == "eject") {
        Expect(Args, 2, 2);
        wchar_t letter = LetterArgument(Args, 1);
        Transact(nullptr, [&](TEngineState& s) {
            // Only an event with code 1 is posted for the volume's handle. The volume entry itself
            // is not removed here.
            s.PostEvent(VolumeOnLetter(s, letter).Handle, 1);
            return true;
        });
    } else if (command == "busy") {
        Expect(Args, 3, 3);
        wchar_t letter = LetterArgument(Args, 1);
        if (Args[2] != "on" && Args[2] != "off")
            throw TUsageError{"busy takes on or off"};
        Transact(nullptr, [&](TEngineState& s) {
            VolumeOnLetter(s, letter).Busy = Args[2] == "on";
            return true;
        });
    } else if (command == "fail") {
        // "fail X 5 3" stores code 5 with count 3 under X's canonical name and replaces any fault
        // already set for it. The count defaults to 1. A count of 0 removes the fault.
        Expect(Args, 3, 4);
        std::string operation = CanonicalOperation(Args[1]);
        if (operation.empty())
            throw TUsageError{"unknown operation " + Args[1]};
        uint64_t code = 0, count = 1;
        if (!ParseNumber(Args[2], code) || code == 0 || code > 0xFFFFFFFFu)
            throw TUsageError{"the error code must be a non-zero 32-bit number"};
        if (Args.size() == 4 && (!ParseNumber(Args[3], count) || count > 0xFFFFFFFFu))
            throw TUsageError{"the count must be a 32-bit number"};
        Transact(nullptr, [&](TEngineState& s) {
            if (count == 0)
                s.Faults.erase(operation);
            else
                s.Faults[operation] = TFault{static_cast<uint32_t>(code), static_cast<uint32_t>(count)};
            return true;
        });
    } else if (command == "memory") {
        // With no argument it prints free and total memory. "auto" clears MemoryFixed. A number
        // fixes the memory at that many bytes, and 0 is accepted.
        Expect(Args, 1, 2);
        if (Args.size() == 1) {
            TStateLock lock;
            TEngineState s = LoadState();
            Out("free " + std::to_string(FreeMemory(s)) + " total " + std::to_string(TotalMemory(s)) + "\n");
            return 0;
        }
        uint64_t bytes = 0;
        bool automatic = Args[1] == "auto";
        if (!automatic && !ParseNumber(Args[1], bytes))
            throw TUsageError{"memory takes a number of bytes or auto"};
        Transact(nullptr, [&](TEngineState& s) {
            s.MemoryFixed = !automatic;
            // Written for "auto" too, where bytes is still 0.
            s.FixedMemory = bytes;
            return true;
        });
    } else if (command == "restart") {
        Expect(Args, 1, 1);
        Transact(nullptr, [](TEngineState& s) {
            Restart(s);
            return true;
        });
    } else if (command == "reset") {
        Expect(Args, 1, 1);
        // Reset must also recover from an unreadable state file.
        TStateLock lock;
        // Stays default-constructed when loading throws, so Reset then starts from a default
        // state. The lock covers both the load and the save.
        TEngineState s;
        try {
            s = LoadState();
        } catch (const TEngineFailure&) {
        }
        Reset(s);
        SaveState(s);
    } else if (command == "folder") {
        Expect(Args, 2, 2);
        wchar_t letter = LetterArgument(Args, 1);
        TStateLock lock;
        TEngineState s = LoadState();
        // Prints the backing folder of the volume's handle, in UTF-8 on one line.
        Out(Utf8(BackingFolder(VolumeOnLetter(s, letter).Handle)) + "\n");
    } else if (command == "driver") {
        Expect(Args, 1, 1);
        TStateLock lock;
        TEngineState s = LoadState();
        // The name is quoted through Quote, so one output line holds it whatever it contains.
        Out(s.Installed ? "installed " + Quote(Utf8(s.InstalledName)) + "\n"
                        : std::string("not installed\n"));
    } else {
        throw TUsageError{"unknown command " + command};
    }
    return 0;
}

// When FormatMessageW knows no text for Code, text stays null and the result is empty. Trailing
// CR, LF and spaces are cut so the message fits the one-line error format.
std::string SystemText(uint32_t Code) {
    TLocalMemory<wchar_t> text;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, Code, 0, reinterpret_cast<wchar_t*>(text.Put()), 0, nullptr);
    std::wstring message = text ? text.Get() : L"";
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return Utf8(message);
}

} // namespace

// Arguments are reduced to ASCII before Run sees them. A usage error exits with 2. An engine
// failure prints the command, the numeric code and its system text and exits with 1. Any other
// exception exits with 1.
int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fputs(Usage, stderr);
        return ExitUsage;
    }
    // Lines end in LF alone, whoever reads them.
    _setmode(_fileno(stdout), _O_BINARY);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(Ascii(argv[i]));
    try {
        int code = Run(args);
        // Output from fwrite is flushed here, before the status is returned.
        std::fflush(stdout);
        return code;
    } catch (const TUsageError& e) {
        // One line, so a script can show it as it is; the usage comes without arguments.
        std::fprintf(stderr, "ostractl: %s (run ostractl alone for its commands)\n", e.Message.c_str());
        return ExitUsage;
    } catch (const TEngineFailure& e) {
        std::fprintf(stderr, "ostractl: %s failed: %u %s\n", args[0].c_str(), e.Code,
                     SystemText(e.Code).c_str());
        return ExitFailure;
    } catch (...) {
        std::fprintf(stderr, "ostractl: %s failed\n", args[0].c_str());
        return ExitFailure;
    }
}
