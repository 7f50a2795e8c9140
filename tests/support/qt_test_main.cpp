// The Qt tests start off screen, in the zone and at the clock of the others,
// with one application object for all their windows.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    setenv("TZ", "UTC", 1);
    setenv("SOURCE_DATE_EPOCH", "1780300800", 1);  // 2026-06-01 08:00:00 UTC
    tzset();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
