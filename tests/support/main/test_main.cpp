// The main routine of every test program.
#include <gtest/gtest.h>

#include "tests/support/host/host.h"

int main(int argc, char** argv) {
    testing_support::host::PrepareTestProcess();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
