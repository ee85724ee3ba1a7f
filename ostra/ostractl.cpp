// Controller of the stand-in engine (first step: no commands yet).
#include <cstdio>

int wmain(int argc, wchar_t**) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ostractl COMMAND [ARGUMENTS]\n");
        return 2;
    }
    std::fprintf(stderr, "ostractl: unknown command\n");
    return 2;
}
