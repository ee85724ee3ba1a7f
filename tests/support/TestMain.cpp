// Entry of every test program: no test may ever show a real message box.
#include <gtest/gtest.h>

#include "support/TestSupport.h"

int wmain(int argc, wchar_t** argv) {
    SetPrompt(&TestPrompt());
    // Wine's console output is not UTF-8 aware; keep gtest's output plain.
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
