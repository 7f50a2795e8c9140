// make_photo_card DIR COUNT [INTERVAL]: a flight of COUNT shots INTERVAL s
// apart (2 by default; a long flight needs less to stay within its day) in
// lines of 50, with a 20 s turn between lines, and the card its camera
// filled, for
// timing the photo check and a mend. Writes
//   DIR/card/DCIM/100MSDCF/DSC00001.JPG ...  tiny JPEGs with EXIF times, the
//                                            camera's clock 2 h 0.5 s ahead
//   DIR/marks/flight.obs                     the shots as flag-5 marks
//   DIR/marks/lost.obs                       the same, three pulses lost
//   DIR/log/100_0138_Rinex.obs               no marks, and beside it
//   DIR/log/100_0138_Timestamp.MRK           the shots as the drone logs them
// so that both ways of matching run on the same photos.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "exif_photo.h"
#include "flight_file.h"
#include "image_log_file.h"

namespace {

namespace fs = std::filesystem;

// 2026-06-01 10:00:00 GPS time, where flight_file starts, is second 122400
// of GPS week 2421.
constexpr double first_second_of_week = 122400;
constexpr int gps_week = 2421;
constexpr double camera_ahead = 2 * 3600 + 0.5;

void write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc == 3 || argc == 4 ? std::atoi(argv[2]) : 0;
    const double interval = argc == 4 ? std::atof(argv[3]) : 2.0;
    if (count < 1 || count > 99999 || interval < 0.2 || interval > 60 ||
        10 * 3600 + count * (interval + 20.0 / 50) > 24 * 3600 - 60) {
        std::fprintf(stderr, "usage: make_photo_card DIR COUNT [INTERVAL] (1 to 99999 shots, 0.2 to 60 s apart, "
                             "within the day from 10:00)\n");
        return 2;
    }
    try {
        namespace t = rnxmark::testing;
        const fs::path dir = argv[1];
        const fs::path card = dir / "card" / "DCIM" / "100MSDCF";
        fs::create_directories(card);
        fs::create_directories(dir / "marks");
        fs::create_directories(dir / "log");
        // The turns are what tells a camera clock from one a shot away.
        std::vector<double> shots = t::steady_marks(count, interval);
        for (std::size_t i = 0; i < shots.size(); ++i) shots[i] += 20.0 * static_cast<double>(i / 50);
        std::vector<t::log_photo> logged;
        for (std::size_t i = 0; i < shots.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "DSC%05zu.JPG", i + 1);
            write(card / name, t::jpeg_with_exif(t::tags_at(10 * 3600 + shots[i] + camera_ahead)));
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.6f", first_second_of_week + shots[i]);
            logged.push_back({i + 1, seconds, gps_week});
        }
        write(dir / "marks" / "flight.obs", t::flight_file(shots));
        std::vector<double> lost;
        for (std::size_t i = 0; i < shots.size(); ++i)
            if (i != shots.size() / 50 && i != shots.size() / 2 && i + 1 != shots.size() - shots.size() / 50)
                lost.push_back(shots[i]);
        write(dir / "marks" / "lost.obs", t::flight_file(lost));
        using namespace std::chrono;
        const int epochs = static_cast<int>(shots.back()) + 2;
        write(dir / "log" / "100_0138_Rinex.obs",
              t::rinex_without_marks(sys_days{year{2026} / June / 1} + hours{10}, epochs, seconds{1}));
        write(dir / "log" / "100_0138_Timestamp.MRK", t::image_log_text(logged));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_photo_card: %s\n", e.what());
        return 1;
    }
    return 0;
}
