// Engine notifications: a thread per initialised process follows the event
// journal in the shared state and calls the process's callback.
#include "Api.h"

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

using namespace ostra;

namespace {

constexpr DWORD PollMs = 20;
// The watcher reads the state and posts to the callback: a small stack is
// plenty, and a thread with the program's default one would hold address
// space (and, where the system touches it, memory) for nothing.
constexpr SIZE_T WatcherStackBytes = 256 * 1024;

std::atomic<OSTRA_EVENT_CALLBACK> Callback{nullptr};
std::atomic<uint64_t> LastSeen{0};
std::atomic<bool> WatcherStarted{false};

std::vector<TEventRecord> NewEvents() {
    std::vector<TEventRecord> events;
    try {
        Transact(nullptr, [&](TEngineState& s) {
            uint64_t seen = LastSeen.load();
            // The state was started afresh under us: everything in it is new.
            if (s.EventSequence < seen)
                seen = 0;
            for (const auto& e : s.Events)
                if (e.Sequence > seen)
                    events.push_back(e);
            LastSeen = s.EventSequence;
            return false;
        });
    } catch (const TEngineFailure&) {
        // Unreadable for now; the next round tries again.
    }
    return events;
}

DWORD WINAPI Watch(void*) {
    // The change count rises with every write, so an equal count means no
    // new events; the file's time and size could look the same after one.
    uint64_t seen = 0;
    bool known = false;
    for (;;) {
        Sleep(PollMs);
        uint64_t now = 0;
        const bool read = ReadChangeCount(now);
        if (read && known && now == seen)
            continue;
        known = read;
        seen = now;
        for (const auto& e : NewEvents())
            if (OSTRA_EVENT_CALLBACK cb = Callback.load())
                cb(e.Handle, e.Event);
    }
}

} // namespace

OSTRA_API OSTRA_BOOL __stdcall OstraInitialize(OSTRA_EVENT_CALLBACK EventCallback) {
    return Guarded([&] {
        Require(EventCallback != nullptr);
        uint64_t sequence = 0;
        Transact("OstraInitialize", [&](TEngineState& s) {
            sequence = s.EventSequence;
            return false;
        });
        Callback = EventCallback;
        if (WatcherStarted.exchange(true))
            return true;
        LastSeen = sequence;
        // The thread keeps the library loaded, so it never runs unmapped code.
        HMODULE self = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&Watch), &self);
        HANDLE thread = CreateThread(nullptr, WatcherStackBytes, Watch, nullptr,
                                     STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
        if (!thread) {
            // Read before the clean-up below can change it.
            DWORD code = GetLastError();
            WatcherStarted = false;
            Callback = nullptr;
            if (self)
                FreeLibrary(self);
            throw TEngineFailure{code ? code : ErrInternalError};
        }
        CloseHandle(thread);
        return true;
    });
}
