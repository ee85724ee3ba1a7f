// The program's one message loop, used by the main loop, by modal forms and
// by the busy indicator: keyboard handling of our forms (Enter, Esc, Tab,
// arrows, mnemonics), the main window's accelerators, and idle handlers that
// run whenever the queue has run empty.
#pragma once

#include <windows.h>
#include <functional>

// Runs a handler each time the message queue has run empty, for as long as it lives.
class TIdleHandler {
public:
    explicit TIdleHandler(std::function<void()> Handler);
    ~TIdleHandler();
    TIdleHandler(const TIdleHandler&) = delete;
    TIdleHandler& operator=(const TIdleHandler&) = delete;
    void Run() const { FHandler(); }

private:
    std::function<void()> FHandler;
};

// Runs until WM_QUIT and returns its exit code.
int RunMessageLoop();
// Handles one waiting message; when none waits, runs the idle handlers and
// waits for the next. False when WM_QUIT arrived (it is posted again, so
// every loop up to the main one ends).
bool HandleMessage();
// Handles every waiting message, then returns without idling or waiting.
// False when WM_QUIT arrived (posted again).
bool ProcessMessages();
// Runs the idle handlers now.
void RunIdleHandlers();

// The accelerator table for messages to Target and its child windows; nullptr removes it.
void SetAccelerators(HWND Target, HACCEL Table);
// What every loop does with a message before dispatching it. True when used.
bool PreTranslateMessage(MSG& Msg);
