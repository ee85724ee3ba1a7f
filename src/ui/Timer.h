// A window-message timer of a form: interval, enabled, handler.
#pragma once

#include <windows.h>
#include <functional>

class TForm;

class TTimer {
public:
    // Runs on Owner's WM_TIMER; starts when enabled and the owner's window exists.
    TTimer(TForm& Owner, UINT_PTR Id, UINT Interval = 1000, std::function<void()> OnTimer = {});
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    UINT_PTR Id() const { return FId; }
    UINT Interval() const { return FInterval; }
    void SetInterval(UINT Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    void SetOnTimer(std::function<void()> Handler) { FOnTimer = std::move(Handler); }
    // Runs the handler as a tick does.
    void Fire() const {
        if (FOnTimer)
            FOnTimer();
    }

private:
    friend class TForm;
    // Starts or stops the system timer to match the settings.
    void Apply();

    TForm* FOwner;
    UINT_PTR FId;
    UINT FInterval;
    bool FEnabled = true;
    std::function<void()> FOnTimer;
};
