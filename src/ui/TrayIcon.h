// The program's icon in the notification area: picture, tooltip, balloon,
// and the callback message WM_TRAYICON to its owner window.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

enum class TBalloonKind { bkNone, bkInfo, bkWarning, bkError };

class TTrayIcon {
public:
    // Limits of the notification area, in UTF-16 units without the final zero.
    static constexpr size_t MaxTipChars = 127;
    static constexpr size_t MaxBalloonTitleChars = 63;
    static constexpr size_t MaxBalloonTextChars = 255;

    TTrayIcon(HWND Owner, UINT Id = 1);
    ~TTrayIcon();
    TTrayIcon(const TTrayIcon&) = delete;
    TTrayIcon& operator=(const TTrayIcon&) = delete;

    void SetIcon(HICON Icon);
    // Longer tips are cut to what the system shows.
    void SetHint(const std::wstring& Hint);
    const std::wstring& Hint() const { return FHint; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    void ShowBalloon(const std::wstring& Title, const std::wstring& Text, TBalloonKind Kind,
                     UINT TimeoutMs = 10000);
    // The text of the last balloon shown; empty before the first.
    const std::wstring& BalloonText() const { return FBalloonText; }
    int BalloonCount() const { return FBalloonCount; }
    // The taskbar was (re)started: the icon is added again when it should show.
    void TaskbarCreated();

    // Returns once the shell has been told everything asked of it so far.
    void WaitForShell() const;

    // The message Explorer sends to every top-level window when the taskbar starts.
    static UINT TaskbarCreatedMessage();
    // Text cut to at most MaxChars units, never between the halves of a surrogate pair.
    static std::wstring CutText(const std::wstring& Text, size_t MaxChars);

private:
    void Notify(DWORD Message, UINT Flags);
    void TellShell();

    HWND FOwner;
    UINT FId;
    HICON FIcon = nullptr;
    std::wstring FHint;
    std::wstring FBalloonText;
    int FBalloonCount = 0;
    bool FVisible = false;
    bool FAdded = false;

    // The shell answers each call only when it is done with it, and adding an
    // icon can take it long (it may have to make its notification area
    // first). The calls therefore go to the shell in order from a thread of
    // their own, which runs while there are calls waiting; start-up goes on
    // meanwhile.
    mutable std::mutex FQueueLock;
    mutable std::condition_variable FQueueDone;
    std::deque<std::pair<DWORD, NOTIFYICONDATAW>> FQueue;
    bool FTelling = false;
    std::thread FTeller;
};
