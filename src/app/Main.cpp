// Entry point of NorvaxaRamDisk.exe.
#include <windows.h>

#include "app/StartUp.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // The raw command line, exactly as the system gave it, is what a second
    // start hands over.
    return RunProgram(GetCommandLineW());
}
