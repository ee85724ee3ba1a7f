// Where the engine's state lives and how a call reads and changes it: one
// state file in the state folder, replaced atomically, under a named mutex
// shared by every process that uses the same folder.
#pragma once

#include "EngineState.h"

#include <string>

#include "base/Handles.h"

namespace ostra {

// OSTRA_STATE_DIR, else a folder under the common application-data folder; with trailing "\".
std::wstring StateFolder();
// The state file in that folder.
std::wstring StateFilePath();
// Per-volume folder holding the volume's contents.
std::wstring BackingFolder(uint64_t Handle);

// Holds the machine-wide engine lock for its lifetime.
class TStateLock {
public:
    TStateLock();
    ~TStateLock();
    TStateLock(const TStateLock&) = delete;
    TStateLock& operator=(const TStateLock&) = delete;

private:
    TKernelHandle FMutex;
};

// Both need the lock held. A missing file is a fresh engine. Saving bumps
// the state's change count first.
TEngineState LoadState();
void SaveState(TEngineState& State);
// The change count of the state file, read from its first line below the
// header only; 0 when there is no file. False when the file cannot be read
// or does not start as a state file. Takes the lock: an open file cannot be
// replaced on every system, so no one reads it while a call saves.
bool ReadChangeCount(uint64_t& Count);

// Runs Body(state) under the lock, after consuming a failure armed for
// Operation (null: none). Body returns true when it changed the state, which
// is then saved; it reports errors by throwing TEngineFailure.
template <typename TBody> void Transact(const char* Operation, TBody&& Body) {
    TStateLock lock;
    TEngineState state = LoadState();
    uint32_t code = 0;
    if (Operation && state.TakeFault(Operation, code)) {
        SaveState(state);
        throw TEngineFailure{code};
    }
    if (Body(state))
        SaveState(state);
}

// Per-thread error code of the last failed call.
void SetLastEngineError(uint32_t Code);
uint32_t LastEngineError();

// Removes a folder tree; missing is fine.
void RemoveTree(const std::wstring& Folder);

} // namespace ostra
