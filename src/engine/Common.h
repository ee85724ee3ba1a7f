// Small questions to Windows shared by the engine layer and the interface.
#pragma once

#include <cstdint>
#include <string>

// The system's message text for a Windows error code, with trailing control
// characters, blanks and full stops removed; empty when the system has none.
std::wstring SystemErrorText(uint32_t Code);

// Folder of the running program file, with its trailing separator.
std::wstring ProgramFolder();
