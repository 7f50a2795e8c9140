// Every test binary starts in the same zone and at the same clock, so that
// header notes can be compared byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    setenv("TZ", "UTC", 1);
    setenv("SOURCE_DATE_EPOCH", "1780300800", 1);  // 2026-06-01 08:00:00 UTC
    tzset();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
