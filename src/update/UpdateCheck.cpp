/*
 * Checks for a newer program version. The local version comes from the executable's version
 * resource or an injected source. A version file is downloaded over HTTP or HTTPS with WinInet,
 * and the two texts are compared. CheckNow runs a check under a progress window. It turns read
 * failures into ECannotReadLocal or ECannotReadRemote, so each gets its own message, and it shows
 * the update dialog when the versions differ. Network calls run on a worker thread through
 * RunPumping while the calling thread keeps handling messages. CheckAuto runs a silent check when
 * one is due, and ReadOptions and SaveOptions keep the settings in the AutoUpdate section.
 */
#include "update/UpdateCheck.h"

#include <shellapi.h>
#include <wininet.h>

#include "base/Handles.h"
#include "base/SystemError.h"
#include "ui/MessageLoop.h"
#include "ui/Prompt.h"
#include "update/UpdateCheckForms.h"

#include <exception>
#include <thread>
#include <vector>

namespace {

// Lets TUniqueHandle close WinInet handles with InternetCloseHandle; a null handle counts as none.
struct TInternetTraits {
    using THandle = HINTERNET;
    static THandle Invalid() noexcept { return nullptr; }
    static void Close(THandle h) noexcept { InternetCloseHandle(h); }
};
using TInternetHandle = TUniqueHandle<TInternetTraits>;

// The body is read in pieces of this size.
constexpr DWORD ChunkSize = 2050;
const wchar_t* const OptionsSection = L"AutoUpdate";

std::wstring SystemErrorMessage(DWORD Code) {
    std::wstring text = SystemErrorText(Code);
    // Falls back to the number, e.g. "Error 5", when the system has no text for the code.
    return text.empty() ? L"Error " + std::to_wstring(Code) : text;
}

[[noreturn]] void RaiseWinInetError(DWORD Code) {
    throw Exception(WinInetErrorText(Code));
}

// Replaces the first %s of a text.
std::wstring Substitute(std::wstring Pattern, const std::wstring& Value) {
    // Only the first %s is replaced; a pattern without one is returned unchanged, so the title is
    // then simply left out.
    size_t at = Pattern.find(L"%s");
    if (at != std::wstring::npos)
        Pattern.replace(at, 2, Value);
    return Pattern;
}

int32_t Today() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // A day number from DayNumber, the unit in which the last automatic check is stored and
    // compared.
    return DayNumber(now.wYear, now.wMonth, now.wDay);
}

void SetTimeoutOptions(HINTERNET Handle, const TUpdateTimeouts& Timeouts) {
    // The receive time-out also serves as the send time-out.
    DWORD connect = Timeouts.ConnectMs, receive = Timeouts.ReceiveMs;
    InternetSetOptionW(Handle, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof(connect));
    InternetSetOptionW(Handle, INTERNET_OPTION_SEND_TIMEOUT, &receive, sizeof(receive));
    InternetSetOptionW(Handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, sizeof(receive));
}

// Runs Work on a thread of its own while this thread keeps handling its
// window messages, so the interface stays drawn and the engine's messages
// keep arriving. The wait window has disabled the program's windows, so no
// command starts meanwhile. Work's exception is raised here. QuitSeen
// becomes true when the program is ending; the wait then only waits, which
// the time-outs bound.
void RunPumping(const std::function<void()>& Work, bool& QuitSeen) {
    // Manual reset, so the event stays signalled once Work ends, and the plain wait after a quit
    // still sees it.
    TKernelHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!done)
        throw Exception(SystemErrorMessage(GetLastError()));
    std::exception_ptr error;
    HANDLE event = done.Get();
    // Work and error are captured by reference; the join below keeps both alive for as long as the
    // thread runs.
    std::thread worker([&Work, &error, event] {
        try {
            Work();
        } catch (...) {
            error = std::current_exception();
        }
        SetEvent(event);
    });
    for (;;) {
        if (QuitSeen) {
            WaitForSingleObject(event, INFINITE);
            break;
        }
        // MWMO_INPUTAVAILABLE also wakes for input already in the queue, so messages that arrived
        // before the wait are not left waiting.
        DWORD woken = MsgWaitForMultipleObjectsEx(1, &event, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woken == WAIT_OBJECT_0)
            break;
        // A false return is taken as the program ending; from then on the loop handles no more
        // messages.
        if (!ProcessMessages())
            QuitSeen = true;
    }
    // Joined before rethrowing, so the thread has ended whichever way Work finished.
    worker.join();
    if (error)
        std::rethrow_exception(error);
}

} // namespace

TUpdateCheck::TUpdateCheck(std::wstring VersionFileURL, std::wstring InfoPageURL)
    : FVersionFileURL(std::move(VersionFileURL)), FInfoPageURL(std::move(InfoPageURL)) {
    // Fills every text slot with its default, so each TText has a text before any check runs.
    for (int id = 0; id < TextCount; ++id)
        FTexts[static_cast<size_t>(id)] = DefaultText(static_cast<TText>(id));
}

const wchar_t* TUpdateCheck::DefaultText(TText Id) {
    static const wchar_t* const Texts[TextCount] = {
        L"Would you like to check for new versions of %s automatically?",
        L"Checking for Update",
        L"Update Found",
        L"New version",
        L"Your version",
        L"New version of %s is available!",
        L"&Download Now",
        L"No new version is available at this time. You are using the latest version.",
        L"Unable to read remote version information",
        L"Unable to read local version information",
        L"Unexpected exception occured",
        L"No proxy user name and password specified",
        L"The server has returned an unrecognized answer",
        L"The server has returned no data",
    };
    // Out-of-range ids give an empty text instead of reading past the table.
    return Id >= 0 && Id < TextCount ? Texts[Id] : L"";
}

std::wstring TUpdateCheck::WithTitle(TText Id) const {
    // E.g. "New version of %s is available!" with the title Editor becomes "New version of Editor
    // is available!".
    return Substitute(FTexts[Id], FApplicationTitle);
}

std::wstring TUpdateCheck::ReadExecutableVersion() {
    // 32768 units covers the longest path Windows allows; a length equal to the buffer means the
    // path was cut, and that is treated as failure.
    std::wstring path(32768, L'\0');
    DWORD len = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (len == 0 || len >= path.size())
        throw Exception(SystemErrorMessage(GetLastError()));
    path.resize(len);
    return ReadFileVersion(path);
}

std::wstring TUpdateCheck::ReadFileVersion(const std::wstring& Path) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(Path.c_str(), &ignored);
    if (size == 0)
        throw Exception(SystemErrorMessage(GetLastError()));
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfoW(Path.c_str(), 0, size, data.data()))
        throw Exception(SystemErrorMessage(GetLastError()));
    VS_FIXEDFILEINFO* info = nullptr;
    UINT infoSize = 0;
    // The root block "\\" holds VS_FIXEDFILEINFO; a missing or short block is reported with the
    // resource-type error text.
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &infoSize) || !info ||
        infoSize < sizeof(VS_FIXEDFILEINFO))
        throw Exception(SystemErrorMessage(ERROR_RESOURCE_TYPE_NOT_FOUND));
    // Major, minor and the third part are passed on; the low word of dwFileVersionLS is not used.
    return FormatLocalVersion(HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                              HIWORD(info->dwFileVersionLS));
}

std::wstring TUpdateCheck::LocalVersion() const {
    try {
        // FLocalVersionSource, when set, replaces reading the executable.
        return FLocalVersionSource ? FLocalVersionSource() : ReadExecutableVersion();
    } catch (const ECannotReadLocal&) {
        throw;
    } catch (const Exception& e) {
        throw ECannotReadLocal(e.Message());
    }
}

std::string TUpdateCheck::DownloadVersionFile(HWND AOwner) {
    TInternetHandle session(InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session)
        RaiseWinInetError(GetLastError());
    SetTimeoutOptions(session.Get(), FTimeouts);

    // The address taken apart, so that the time-outs can be set on every
    // handle of the request, where each system reads them.
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof(parts);
    // Non-zero lengths with null pointers make InternetCrackUrlW point into the address and set
    // each part's length, without copying.
    parts.dwHostNameLength = 1;
    parts.dwUrlPathLength = 1;
    parts.dwExtraInfoLength = 1;
    if (!InternetCrackUrlW(FVersionFileURL.c_str(), 0, 0, &parts))
        RaiseWinInetError(GetLastError());
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)
        RaiseWinInetError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    // Path plus query string, e.g. "/v/ver.txt?x=1"; an address with neither gets "/".
    std::wstring object = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                          std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (object.empty())
        object = L"/";

    TInternetHandle connection(InternetConnectW(session.Get(), host.c_str(), parts.nPort, nullptr, nullptr,
                                                INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection)
        RaiseWinInetError(GetLastError());
    SetTimeoutOptions(connection.Get(), FTimeouts);
    // The file is fetched from the server and not written to the cache, so a cached copy is not
    // returned.
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
    if (parts.nScheme == INTERNET_SCHEME_HTTPS)
        flags |= INTERNET_FLAG_SECURE;
    TInternetHandle request(
        HttpOpenRequestW(connection.Get(), L"GET", object.c_str(), nullptr, nullptr, nullptr, flags, 0));
    if (!request)
        RaiseWinInetError(GetLastError());
    SetTimeoutOptions(request.Get(), FTimeouts);

    for (;;) {
        DWORD sendError = 0;
        // The send runs off this thread because it can block until the connect and send time-outs.
        RunPumping(
            [&] {
                if (!HttpSendRequestW(request.Get(), nullptr, 0, nullptr, 0))
                    sendError = GetLastError();
            },
            FQuitSeen);
        if (sendError)
            RaiseWinInetError(sendError);
        // Only a 407 from the proxy goes on to the credentials dialog; any other status, or a
        // failed query, goes on to reading the body.
        DWORD status = 0, length = sizeof(status), index = 0;
        if (!HttpQueryInfoW(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length,
                            &index) ||
            status != HTTP_STATUS_PROXY_AUTH_REQ)
            break;
        // The proxy wants a user name and password: Windows asks for them.
        DWORD answer =
            InternetErrorDlg(AOwner, request.Get(), ERROR_INTERNET_INCORRECT_PASSWORD,
                             FLAGS_ERROR_UI_FILTER_FOR_ERRORS | FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS |
                                 FLAGS_ERROR_UI_FLAGS_GENERATE_DATA,
                             nullptr);
        if (answer == ERROR_SUCCESS)
            throw Exception(FTexts[LangErrorCommNoProxySpecified]);
        // Any answer other than ERROR_SUCCESS or a forced retry leaves the loop, and the body is
        // read as it stands, e.g. the proxy's own 407 page.
        if (answer != ERROR_INTERNET_FORCE_RETRY)
            break;
    }

    // The status is not examined: an error page fails the number check.
    // One byte more than a version file may have is enough to refuse it.
    std::string body;
    // A copy for the worker, so the lambda reads no member while it runs.
    const TUpdateTimeouts timeouts = FTimeouts;
    RunPumping(
        [&] {
            const DWORD start = GetTickCount();
            char chunk[ChunkSize];
            // Reading stops after the chunk that takes the body past MaxVersionFileSize, so at
            // most ChunkSize bytes beyond the limit are held.
            while (body.size() <= MaxVersionFileSize) {
                DWORD got = 0;
                if (!InternetReadFile(request.Get(), chunk, ChunkSize, &got))
                    RaiseWinInetError(GetLastError());
                if (got == 0)
                    break;
                body.append(chunk, got);
                // A server that trickles is cut off, not waited for.
                if (GetTickCount() - start > timeouts.BodyMs)
                    RaiseWinInetError(ERROR_INTERNET_TIMEOUT);
            }
        },
        FQuitSeen);
    return body;
}

std::wstring TUpdateCheck::ReadRemoteVersion(HWND AOwner) {
    try {
        std::string bytes = DownloadVersionFile(AOwner);
        std::wstring text;
        if (!bytes.empty()) {
            // Decoded in the system ANSI code page; the first call only measures the wide length.
            int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
            text.resize(static_cast<size_t>(n));
            MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
        }
        TVersionFile file = ReadVersionFile(text);
        // Each failed status becomes an Exception here and is wrapped below as ECannotReadRemote.
        switch (file.Status) {
        case TVersionFile::vfNoData:
            throw Exception(FTexts[LangErrorCommServerReturnedNoData]);
        case TVersionFile::vfUnrecognized:
            // The excerpt of the answer is appended, so the user sees what the server returned.
            throw Exception(FTexts[LangErrorCommServerReturnedBullshit] + L": " + file.Excerpt);
        case TVersionFile::vfOk:
            break;
        }
        return file.Version;
    } catch (const ECannotReadRemote&) {
        throw;
    } catch (const Exception& e) {
        throw ECannotReadRemote(e.Message());
    }
}

// The message follows the text for Id after a colon, e.g. "Unable to read remote version
// information: " and then the WinInet text.
void TUpdateCheck::ShowError(HWND AOwner, TText Id, const std::wstring& Message) const {
    // No caption of our own: Windows shows its "Error".
    Prompt().ShowMessageBox(AOwner, FTexts[Id] + L": " + Message, L"", MB_OK | MB_ICONERROR);
}

void TUpdateCheck::ShowUpdateDialog(HWND AOwner, const std::wstring& Local, const std::wstring& Remote) {
    std::wstring info = WithTitle(LangUpdateFoundBody) + L"\r\n\r\n" + FTexts[LangUpdateFoundLocalVersion] +
                        L": " + Local + L"\r\n" + FTexts[LangUpdateFoundRemoteVersion] + L": " + Remote;
    // The button opens the information page through FDocumentOpener if one is set, otherwise
    // through ShellExecuteW with the system's handler for the address.
    UpdateCheck::TUpdateFoundForm dialog(
        FTexts[LangUpdateFoundTitle], info, FTexts[LangUpdateFoundDownloadButton], [this] {
            if (FDocumentOpener)
                FDocumentOpener(FInfoPageURL);
            else
                ShellExecuteW(nullptr, nullptr, FInfoPageURL.c_str(), nullptr, nullptr, SW_SHOWDEFAULT);
        });
    dialog.Execute(AOwner);
}

bool TUpdateCheck::CheckNow(HWND AOwner, bool Silent) {
    // The tray menu stays usable while the owner is hidden: a second check
    // meanwhile is not started.
    if (FChecking)
        return false;
    FChecking = true;
    FQuitSeen = false;
    // Clears FChecking on every way out, return or exception, so a failed check does not block
    // later ones.
    struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{FChecking};

    // True once the remote version has been read, whether or not anything is shown; CheckAuto
    // records the day only then.
    bool result = false;
    try {
        std::wstring local = LocalVersion();
        std::wstring remote;
        {
            // Scoped so the progress window closes before any message box or dialog appears.
            UpdateCheck::TProgressWindow wait(AOwner);
            wait.SetLabelText(FTexts[LangCheckingIsInProgress] + L" ...");
            remote = ReadRemoteVersion(AOwner);
            result = true;
        }
        // The program ended, or its window went, while the check ran: nothing left to tell.
        if (FQuitSeen || (AOwner && !IsWindow(AOwner)))
            return result;
        // The versions are compared as text, so any difference, older or newer, counts as an
        // update.
        if (remote != local)
            ShowUpdateDialog(AOwner, local, remote);
        else if (!Silent)
            Prompt().ShowMessageBox(AOwner, FTexts[LangCurrentVersionInstalled], FApplicationTitle,
                                    MB_OK | MB_ICONINFORMATION);
    } catch (const ECannotReadLocal& e) {
        if (!Silent && !FQuitSeen)
            ShowError(AOwner, LangErrorCannotReadLocalVersion, e.Message());
    } catch (const ECannotReadRemote& e) {
        if (!Silent && !FQuitSeen)
            ShowError(AOwner, LangErrorCannotReadRemoteVersion, e.Message());
    } catch (const Exception& e) {
        // Unexpected errors are shown even in silent mode, but not once the program has begun to
        // end.
        if (!FQuitSeen)
            ShowError(AOwner, LangErrorUnexpectedException, e.Message());
    }
    return result;
}

void TUpdateCheck::CheckAuto(HWND AOwner) {
    // AutoCheckDue decides from the stored day number and today's.
    if (!FAutoCheck || !AutoCheckDue(FLastAutoCheck, Today()))
        return;
    // A failed check leaves the date unchanged, so the next CheckAuto call tries again.
    if (CheckNow(AOwner, true))
        FLastAutoCheck = Today();
}

void TUpdateCheck::QueryUserPermission(HWND AOwner) {
    if (!FQueryForAutoCheck)
        return;
    // Asked at most once: the flag is cleared whatever the answer, and SaveOptions stores it.
    int answer = Prompt().ShowMessageBox(AOwner, WithTitle(LangAutoCheckPermissionRequest), FApplicationTitle,
                                         MB_YESNO | MB_ICONQUESTION);
    FAutoCheck = answer == IDYES;
    FQueryForAutoCheck = false;
}

void TUpdateCheck::ReadOptions(const IOptionsStore& Source) {
    FQueryForAutoCheck = Source.ReadBool(OptionsSection, L"QueryForAutoCheck", true);
    FAutoCheck = Source.ReadBool(OptionsSection, L"AutoCheckEnabled", false);
    // With no stored date the default is today, as if a check had just run.
    FLastAutoCheck = Source.ReadInteger(OptionsSection, L"LastAutoCheckDate", Today());
}

void TUpdateCheck::SaveOptions(IOptionsStore& Source) const {
    Source.WriteBool(OptionsSection, L"QueryForAutoCheck", FQueryForAutoCheck);
    Source.WriteBool(OptionsSection, L"AutoCheckEnabled", FAutoCheck);
    Source.WriteInteger(OptionsSection, L"LastAutoCheckDate", FLastAutoCheck);
}
