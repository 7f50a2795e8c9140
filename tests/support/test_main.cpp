// Every test binary starts in the same zone and at the same clock, so that
// header notes can be compared byte for byte.
#include <gtest/gtest.h>

#include "environment.h"

int main(int argc, char** argv) {
    using namespace rnxmark::testing;
    set_environment("TZ", "UTC");
    set_environment("SOURCE_DATE_EPOCH", "1780300800");  // 2026-06-01 08:00:00 UTC
    reread_time_zone();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
