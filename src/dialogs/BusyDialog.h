// The busy indicator: a small window with a picture and one line of text,
// centred over the form that runs a long operation on this thread. While it
// shows, every other window of the thread is disabled.
#pragma once

#include "ui/Form.h"

#include <memory>
#include <string>
#include <vector>

class TWaitForm : public TForm {
public:
    static constexpr int InfoId = 100;

    void Create(HWND Owner);
    // Disables the thread's visible, enabled windows, then shows without activating.
    void ShowBusy();
    // Enables again exactly the windows ShowBusy disabled, then hides.
    void HideBusy();
    TLabel Info() const { return Item<TLabel>(InfoId); }
    // The windows disabled when the window showed.
    const std::vector<HWND>& DisabledWindows() const { return P; }

protected:
    void OnCreate() override;
    bool OnKeyDown(const TKeyArgs& Key) override;
    void OnPaint(HDC DC, const RECT& Rect) override;
    bool OnClose() override { return false; }

    std::vector<HWND> P;

private:
    TBitmapHandle FPicture;
};

class TProgressWindow {
public:
    // Creates the busy window over Owner and shows it when Owner is visible.
    explicit TProgressWindow(HWND Owner);
    // Closes the busy window, enabling the windows it disabled.
    ~TProgressWindow();
    TProgressWindow(const TProgressWindow&) = delete;
    TProgressWindow& operator=(const TProgressWindow&) = delete;

    void SetLabelText(const std::wstring& S);
    // Handles the pending messages once, so the busy window paints.
    void Update();
    const TWaitForm& Form() const { return *WaitForm; }

private:
    std::unique_ptr<TWaitForm> WaitForm;
};
