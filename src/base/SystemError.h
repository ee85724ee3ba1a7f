// Windows error codes as text, for every layer that reports system failures.
#pragma once

#include <cstdint>
#include <string>

// The system's message text for a Windows error code, with trailing control
// characters, blanks and full stops removed (it usually goes into a longer
// sentence); empty when the system has none.
std::wstring SystemErrorText(uint32_t Code);
