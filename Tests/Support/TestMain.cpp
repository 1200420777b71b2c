/*
 * Runs all tests inside one private home that outlives every test.
 */
#include "Support/TestHome.h"

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    const korvessa::testing::TestHome home;
    return RUN_ALL_TESTS();
}
