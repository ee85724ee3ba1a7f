// Units the program counts sizes in.
#pragma once

#include <cstdint>

// Disk sizes are set, stored and shown in whole megabytes of 2^20 bytes.
constexpr uint64_t MegaByte = 1048576;
