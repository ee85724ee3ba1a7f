// What every benchmark program measures with: a millisecond clock and the
// median of a set of figures.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

inline double NowMs() {
    static const LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

// -1 for no figures at all.
inline double Median(std::vector<double> Figures) {
    if (Figures.empty())
        return -1;
    std::sort(Figures.begin(), Figures.end());
    return Figures[Figures.size() / 2];
}
