// The main of every Windows test program: GoogleTest's, with a watch that
// ends a hung program long before CTest's timeout, saying where it hung.
#include <gtest/gtest.h>

#include "tests/windows/hang_report.h"

int main(int argc, char** argv) {
    start_hang_report();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
