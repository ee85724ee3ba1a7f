// Entry of the native test program: nothing here can show a message box, so
// plain GoogleTest suffices.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
