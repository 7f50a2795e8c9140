// A day of two flights whose photos are on one card: the morning's marks
// every 2 s from 10:00 (a.obs), the afternoon's every 3 s from 14:00
// (b.obs), and on the card the photos of both (one per mark, by the camera's
// clock two hours and half a second ahead) and a test shot on the ground at
// 19:00 that belongs to neither flight.
#pragma once

#include <filesystem>

namespace rnxmark::testing {

struct two_flights_one_card {
    std::filesystem::path morning;    // a.obs
    std::filesystem::path afternoon;  // b.obs
    std::filesystem::path card;       // card/DCIM/...
};

two_flights_one_card write_two_flights_one_card(const std::filesystem::path& folder, int morning_marks,
                                                int afternoon_marks);

}  // namespace rnxmark::testing
