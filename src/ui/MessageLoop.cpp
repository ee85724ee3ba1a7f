/*
 * Keeps process-wide state for every message loop: the live idle handlers and one accelerator
 * table with the top-level window it serves. Idle handlers join the list in their constructor and
 * leave it in their destructor. Each message passes through PreTranslateMessage, which tries the
 * accelerators and then the root form's keyboard handling before translating and dispatching. A
 * WM_QUIT taken from the queue is posted again, so enclosing loops end too.
 */
#include "ui/MessageLoop.h"

#include "ui/ErrorReport.h"
#include "ui/Form.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<TIdleHandler*> GIdleHandlers;
HWND GAccelTarget = nullptr;
HACCEL GAccelTable = nullptr;
} // namespace

TIdleHandler::TIdleHandler(std::function<void()> Handler) : FHandler(std::move(Handler)) {
    GIdleHandlers.push_back(this);
}

TIdleHandler::~TIdleHandler() {
    GIdleHandlers.erase(std::remove(GIdleHandlers.begin(), GIdleHandlers.end(), this), GIdleHandlers.end());
}

void RunIdleHandlers() {
    // A handler may remove itself or others while the list is walked.
    std::vector<TIdleHandler*> handlers = GIdleHandlers;
    for (TIdleHandler* h : handlers) {
        // A handler destroyed by an earlier handler in this pass is no longer listed and is
        // skipped, since its pointer would dangle.
        if (std::find(GIdleHandlers.begin(), GIdleHandlers.end(), h) == GIdleHandlers.end())
            continue;
        // An exception from one handler is reported, and the remaining handlers still run.
        try {
            h->Run();
        } catch (...) {
            ReportCurrentException(nullptr);
        }
    }
}

void SetAccelerators(HWND Target, HACCEL Table) {
    // With no table the target is dropped too, so an old window handle cannot match later.
    GAccelTarget = Table ? Target : nullptr;
    GAccelTable = Table;
}

bool PreTranslateMessage(MSG& Msg) {
    if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST || !Msg.hwnd)
        return false;
    // Keys go to the focused child window, but the accelerators and the form belong to its
    // top-level window.
    HWND root = GetAncestor(Msg.hwnd, GA_ROOT);
    if (GAccelTable && root == GAccelTarget && TranslateAcceleratorW(root, GAccelTable, &Msg))
        return true;
    TForm* form = TForm::FromHandle(root);
    return form && form->PreTranslateMessage(Msg);
}

namespace {
bool Dispatch(MSG& Msg) {
    if (Msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(Msg.wParam));
        return false;
    }
    if (!PreTranslateMessage(Msg)) {
        TranslateMessage(&Msg);
        DispatchMessageW(&Msg);
    }
    return true;
}
} // namespace

bool HandleMessage() {
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        return Dispatch(msg);
    RunIdleHandlers();
    // Something the idle handlers posted counts as new, so this does not sleep on it.
    WaitMessage();
    return true;
}

bool ProcessMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!Dispatch(msg))
            return false;
    return true;
}

int RunMessageLoop() {
    while (HandleMessage()) {
    }
    MSG msg{};
    // Dispatch left a reposted WM_QUIT pending; it is removed here only to read its exit code.
    PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    return static_cast<int>(msg.wParam);
}
