// The online version check: compares the running program's version with the
// number in a small text file on the maker's web server and offers the
// product page when they differ. The download runs on a worker thread while
// this thread keeps handling its messages behind the wait window, so a dead
// or slow server never freezes the interface; connect and receive time-outs
// and a cap on the body bound the whole check.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "base/Exception.h"
#include "update/VersionFile.h"

// The running program's version could not be read.
class ECannotReadLocal : public Exception {
public:
    using Exception::Exception;
};

// The version file could not be fetched or read.
class ECannotReadRemote : public Exception {
public:
    using Exception::Exception;
};

// How long the network may keep the check waiting.
struct TUpdateTimeouts {
    DWORD ConnectMs = 15000; // to reach the server
    DWORD ReceiveMs = 15000; // for each answer of the server
    DWORD BodyMs = 30000;    // for the whole version file
};

class TUpdateCheck {
public:
    // Reads the running program's version; raises on failure.
    using TLocalVersionSource = std::function<std::wstring()>;
    // Opens an address in the user's browser.
    using TDocumentOpener = std::function<void(const std::wstring& Address)>;

    // Every text the check shows, in field order; each is a property of that name.
    enum TText {
        LangAutoCheckPermissionRequest,
        LangCheckingIsInProgress,
        LangUpdateFoundTitle,
        LangUpdateFoundRemoteVersion,
        LangUpdateFoundLocalVersion,
        LangUpdateFoundBody,
        LangUpdateFoundDownloadButton,
        LangCurrentVersionInstalled,
        LangErrorCannotReadRemoteVersion,
        LangErrorCannotReadLocalVersion,
        LangErrorUnexpectedException,
        LangErrorCommNoProxySpecified,
        LangErrorCommServerReturnedBullshit,
        LangErrorCommServerReturnedNoData,
        TextCount
    };

    TUpdateCheck(std::wstring VersionFileURL, std::wstring InfoPageURL);

    // One check. True when both versions could be read, whatever they were.
    // Silent shows nothing when the versions are equal, nor the read errors.
    bool CheckNow(HWND AOwner, bool Silent);
    // A silent check when the automatic check is on and due; a successful
    // one becomes the last check.
    void CheckAuto(HWND AOwner);
    // Asks once whether to check automatically.
    void QueryUserPermission(HWND AOwner);
    void ReadOptions(const IOptionsStore& Source);
    void SaveOptions(IOptionsStore& Source) const;

    bool AutoCheckEnabled() const { return FAutoCheck; }
    void SetAutoCheckEnabled(bool Value) { FAutoCheck = Value; }

    // The texts, English until the program gives translations.
    static const wchar_t* DefaultText(TText Id);
    const std::wstring& Text(TText Id) const { return FTexts[Id]; }
    void SetText(TText Id, std::wstring Value) { FTexts[Id] = std::move(Value); }

    // What the program passes in: the title a %s of the texts stands for,
    // and replacements of the version source, the browser and the time-outs.
    void SetApplicationTitle(std::wstring Title) { FApplicationTitle = std::move(Title); }
    void SetLocalVersionSource(TLocalVersionSource Source) { FLocalVersionSource = std::move(Source); }
    void SetDocumentOpener(TDocumentOpener Opener) { FDocumentOpener = std::move(Opener); }
    void SetTimeouts(const TUpdateTimeouts& Timeouts) { FTimeouts = Timeouts; }
    void SetVersionFileURL(std::wstring URL) { FVersionFileURL = std::move(URL); }

    // The running executable's file version, as the version file writes it.
    static std::wstring ReadExecutableVersion();
    // The same of any program file; raises with the system's text.
    static std::wstring ReadFileVersion(const std::wstring& Path);
    // The version file at the address, read as CheckNow does; raises ECannotReadRemote.
    std::wstring ReadRemoteVersion(HWND AOwner);
    // The dialog a check shows when the two versions differ.
    void ShowUpdateDialog(HWND AOwner, const std::wstring& Local, const std::wstring& Remote);

private:
    std::wstring LocalVersion() const;
    std::wstring WithTitle(TText Id) const;
    void ShowError(HWND AOwner, TText Id, const std::wstring& Message) const;
    std::string DownloadVersionFile(HWND AOwner);

    bool FQueryForAutoCheck = false;
    bool FAutoCheck = false;
    int32_t FLastAutoCheck = 0;
    std::wstring FVersionFileURL;
    std::wstring FInfoPageURL;
    std::array<std::wstring, TextCount> FTexts;

    std::wstring FApplicationTitle;
    TLocalVersionSource FLocalVersionSource;
    TDocumentOpener FDocumentOpener;
    TUpdateTimeouts FTimeouts;
    bool FChecking = false;
    bool FQuitSeen = false;
};
