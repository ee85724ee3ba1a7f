// What the engine does to its state, shared by the exported operations and
// the controller. Everything here runs with the state lock held and reports
// errors by throwing TEngineFailure.
#pragma once

#include "EngineState.h"

#include <cstdint>
#include <string>

namespace ostra {

struct TNewVolume {
    bool InMemory = true;
    uint64_t Size = 0;
    uint32_t FileSystem = 0;
    uint32_t FormatFlags = 0;
    std::string Label;
    uint32_t MountProperties = 0;
    uint32_t NumaNode = 0;
    uint32_t AlgorithmId = 0;
    std::wstring ImagePath;
    std::wstring Password;
};

// Brings up a volume. With an image path the image decides size, file system,
// label and contents; a bad image gives its status code and no volume.
// Returns the image status code; Handle is set when it is 0.
uint32_t CreateVolume(TEngineState& State, const TNewVolume& Request, uint64_t& Handle);

// Gives the volume its drive letter (and, where the system allows, a real drive).
void LinkLetter(TEngineState& State, TVolume& Volume, wchar_t Letter, bool SessionOnly);

// Takes the volume out: letter, contents and all; the removal event follows.
void RemoveVolume(TEngineState& State, uint64_t Handle, bool Wipe);

// Writes the volume's contents to Path (its own image when empty).
void SaveVolume(const TVolume& Volume, const std::wstring& Path);

// Free bytes for new memory volumes and the total behind them.
uint64_t FreeMemory(const TEngineState& State);
uint64_t TotalMemory(const TEngineState& State);

// Taken by a volume of the engine or present among the system's drives.
bool LetterInUse(const TEngineState& State, wchar_t Letter);

// A simulated system restart: volumes gone (saved first where asked), boot
// registrations mounted, events posted.
void Restart(TEngineState& State);
// Everything back to a fresh engine; the handle and event counters go on.
void Reset(TEngineState& State);

// Storage for buffers handed to callers, released with OstraFree.
void* AllocateEngineBuffer(size_t Size);
bool FreeEngineBuffer(void* Buffer);

} // namespace ostra
