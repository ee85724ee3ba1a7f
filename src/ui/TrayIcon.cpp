/*
 * Keeps the program's notification-area icon in step with its wanted state. SetVisible, SetIcon
 * and SetHint queue shell calls through Notify, and a worker thread hands them to the shell in
 * order. FAdded records whether the shell holds the icon, so changes are sent only while it does;
 * TaskbarCreated clears it so the icon is added again. ShowBalloon calls the shell directly, after
 * the queue has drained.
 */
#include "ui/TrayIcon.h"

#include "ui/Messages.h"

TTrayIcon::TTrayIcon(HWND Owner, UINT Id) : FOwner(Owner), FId(Id) {}

TTrayIcon::~TTrayIcon() {
    // The removal is queued and then waited for, so the worker is finished with this object before
    // its members are destroyed.
    if (FAdded)
        Notify(NIM_DELETE, 0);
    WaitForShell();
    if (FTeller.joinable())
        FTeller.join();
}

UINT TTrayIcon::TaskbarCreatedMessage() {
    // Registered on the first call only; the same name gives the same message number to every
    // process.
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

std::wstring TTrayIcon::CutText(const std::wstring& Text, size_t MaxChars) {
    if (Text.size() <= MaxChars)
        return Text;
    size_t length = MaxChars;
    // E.g. MaxChars 3 with a surrogate pair starting at index 2: length becomes 2, so no half pair
    // is returned.
    if (length > 0 && Text[length - 1] >= 0xD800 && Text[length - 1] <= 0xDBFF)
        --length; // a high surrogate whose partner would be cut off
    return Text.substr(0, length);
}

void TTrayIcon::Notify(DWORD Message, UINT Flags) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = FOwner;
    data.uID = FId;
    data.uFlags = Flags;
    data.uCallbackMessage = WM_TRAYICON;
    data.hIcon = FIcon;
    // The tip is copied into the queued data now, so a later hint change does not alter a call
    // already waiting.
    wcsncpy_s(data.szTip, FHint.c_str(), _TRUNCATE);
    std::lock_guard lock(FQueueLock);
    FQueue.emplace_back(Message, data);
    // A running worker will take this entry, because it checks for an empty queue under this same
    // lock.
    if (FTelling)
        return;
    // The previous thread has left its loop; it only has to end.
    if (FTeller.joinable())
        FTeller.join();
    FTelling = true;
    FTeller = std::thread([this] { TellShell(); });
}

void TTrayIcon::TellShell() {
    std::unique_lock lock(FQueueLock);
    while (!FQueue.empty()) {
        auto [message, data] = FQueue.front();
        FQueue.pop_front();
        lock.unlock();
        Shell_NotifyIconW(message, &data);
        lock.lock();
    }
    // Cleared under the lock only after the queue is empty, so WaitForShell returns once every
    // queued call has been made.
    FTelling = false;
    FQueueDone.notify_all();
}

void TTrayIcon::WaitForShell() const {
    std::unique_lock lock(FQueueLock);
    FQueueDone.wait(lock, [this] { return !FTelling; });
}

void TTrayIcon::SetIcon(HICON Icon) {
    FIcon = Icon;
    if (FAdded)
        Notify(NIM_MODIFY, NIF_ICON);
}

void TTrayIcon::SetHint(const std::wstring& Hint) {
    std::wstring hint = CutText(Hint, MaxTipChars);
    // The list is refreshed every minute; the shell is only told of a change.
    if (hint == FHint)
        return;
    FHint = std::move(hint);
    if (FAdded)
        Notify(NIM_MODIFY, NIF_TIP);
}

void TTrayIcon::SetVisible(bool Value) {
    FVisible = Value;
    if (Value && !FAdded) {
        Notify(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP);
        FAdded = true;
    } else if (!Value && FAdded) {
        Notify(NIM_DELETE, 0);
        FAdded = false;
    }
}

void TTrayIcon::TaskbarCreated() {
    // The new taskbar knows no icons; whatever was added is gone.
    FAdded = false;
    if (FVisible)
        SetVisible(true);
}

void TTrayIcon::ShowBalloon(const std::wstring& Title, const std::wstring& Text, TBalloonKind Kind,
                            UINT TimeoutMs) {
    if (!FAdded)
        return;
    // Whether the balloon showed is the shell's answer to this very call.
    WaitForShell();
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = FOwner;
    data.uID = FId;
    data.uFlags = NIF_INFO;
    wcsncpy_s(data.szInfoTitle, CutText(Title, MaxBalloonTitleChars).c_str(), _TRUNCATE);
    wcsncpy_s(data.szInfo, CutText(Text, MaxBalloonTextChars).c_str(), _TRUNCATE);
    data.uTimeout = TimeoutMs;
    switch (Kind) {
    case TBalloonKind::bkInfo:
        data.dwInfoFlags = NIIF_INFO;
        break;
    case TBalloonKind::bkWarning:
        data.dwInfoFlags = NIIF_WARNING;
        break;
    case TBalloonKind::bkError:
        data.dwInfoFlags = NIIF_ERROR;
        break;
    case TBalloonKind::bkNone:
        data.dwInfoFlags = NIIF_NONE;
        break;
    }
    if (Shell_NotifyIconW(NIM_MODIFY, &data)) {
        // Only a balloon the shell accepted updates BalloonText and BalloonCount.
        FBalloonText = Text;
        ++FBalloonCount;
    }
}
