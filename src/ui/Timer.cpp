/*
 * Keeps a Win32 timer on the owner form's window in step with each TTimer's interval and enabled
 * flag. Each timer adds itself to the form's list when constructed and removes itself when
 * destroyed.
 */
#include "ui/Timer.h"

#include "ui/Form.h"

#include <algorithm>

TTimer::TTimer(TForm& Owner, UINT_PTR Id, UINT Interval, std::function<void()> OnTimer)
    : FOwner(&Owner), FId(Id), FInterval(Interval), FOnTimer(std::move(OnTimer)) {
    Owner.FTimers.push_back(this);
    Apply();
}

TTimer::~TTimer() {
    // With no owner there is neither a window nor a list to clean up.
    if (!FOwner)
        return;
    if (FOwner->Handle())
        KillTimer(FOwner->Handle(), FId);
    auto& timers = FOwner->FTimers;
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void TTimer::SetInterval(UINT Value) {
    FInterval = Value;
    Apply();
}

void TTimer::SetEnabled(bool Value) {
    FEnabled = Value;
    Apply();
}

void TTimer::Apply() {
    if (!FOwner || !FOwner->Handle())
        return;
    if (FEnabled && FInterval > 0)
        SetTimer(FOwner->Handle(), FId, FInterval, nullptr);
    else
        KillTimer(FOwner->Handle(), FId);
}
