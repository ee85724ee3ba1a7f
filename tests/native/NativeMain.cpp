// Entry of the native test program: nothing here can show a message box, so
// plain GoogleTest suffices.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    // A scripts/test.sh run collects every program's results there, to list
    // the skipped cases.
    const char* results = std::getenv("NORVAXA_TEST_RESULTS");
    if (results && *results && !std::getenv("GTEST_OUTPUT"))
        GTEST_FLAG_SET(output, "xml:" + std::string(results) + "/native_tests.xml");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
