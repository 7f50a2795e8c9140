// PPK solution files as RTKLIB-family programs write them, read from bytes
// in memory: every form gives the same positions, and whatever is no
// solution is refused with the file, the line and the reason.
#include "positions/solution_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "memory_bytes.h"
#include "positions/geodesy.h"

namespace rnxmark {
namespace {

using namespace std::chrono;
using testing::memory_source;

// The last argument counts units of 100 ns, so 2'000'000 adds 0.2 s. Building on local_days gives
// a calendar time with no time zone attached.
fine_epoch_time at(int y, unsigned mo, unsigned d, int h, int mi, int s, std::int64_t tenths = 0) {
    return local_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s} + tenths_of_us{tenths};
}

const std::string header =
    "% program   : RTKPOST ver.2.4.3 b34\n"
    "% inp file  : rover.obs\n"
    "% inp file  : base.obs\n"
    "% obs start : 2020/12/24 21:28:42.0 GPST (week2137 422922.0s)\n"
    "% pos mode  : Kinematic\n"
    "% solution  : Combined\n"
    "% elev mask : 15.0 deg\n"
    "% antenna1  : HXCCGX601A       NONE ( 0.0000  0.0000  0.0000)\n"
    "% ref pos   : 50.123456789   8.123456789   123.4567\n"
    "%\n";
// The word "ellipsoidal" is what the geoid case swaps out, so its spelling here must match that
// replacement.
const std::string deg_legend =
    "% (lat/lon/height=WGS84/ellipsoidal,Q=1:fix,2:float,3:sbas,4:dgps,5:single,6:ppp,ns=# of satellites)\n";
// The line names 14 columns, but a calendar time split at its blank takes two fields, which is why
// the truncated case expects 15. Other tests make their variants by replacing names in this text.
const std::string deg_columns =
    "%  GPST                  latitude(deg) longitude(deg)  height(m)   Q  ns   sdn(m)   sde(m)   sdu(m)  sdne(m)  "
    "sdeu(m)  sdun(m) age(s)  ratio\n";
// The second epoch lies south and west, so each form has to carry a minus sign on both angles.
// Some tests cut out just the first line, up to its line end.
const std::string deg_lines =
    "2020/12/24 21:28:42.000   50.123456789    8.123456789   123.4567   1  12   0.0040   0.0030   0.0090  -0.0010   "
    "0.0020  -0.0030   1.00    9.9\n"
    "2020/12/24 21:28:42.200  -33.500000000 -151.250000000    10.0000   2   8   0.0500   0.0600   0.1000   0.0000   "
    "0.0000   0.0000   1.20    2.1\n";

// What one epoch of deg_lines must read as. sdeu and sdun have no place here, so expect_deg_epochs
// does not compare them.
struct expected_epoch {
    fine_epoch_time time;
    double latitude, longitude, height;
    solution_quality quality;
    int satellites;
    double sdn, sde, sdu, sdne, age, ratio;
};
// Must be kept in step with deg_lines by hand. The second time is 0.2 s later, written as
// 2'000'000 tenths of a microsecond.
const expected_epoch deg_epochs[] = {
    {at(2020, 12, 24, 21, 28, 42), 50.123456789, 8.123456789, 123.4567, solution_quality::fix, 12, 0.004, 0.003, 0.009,
     -0.001, 1.0, 9.9},
    {at(2020, 12, 24, 21, 28, 42, 2'000'000), -33.5, -151.25, 10.0, solution_quality::float_, 8, 0.05, 0.06, 0.1, 0.0,
     1.2, 2.1},
};

// Reads to the end before copying the header, and lets any exception through to the caller. The
// name "flight.pos" is the one the refusal test looks for in the messages.
std::vector<solution_epoch> read_all(const std::string& text, solution_header* header = nullptr) {
    const memory_source input(text, "flight.pos");
    solution_reader reader(input);
    std::vector<solution_epoch> epochs;
    solution_epoch e;
    while (reader.next(e)) epochs.push_back(e);
    if (header) *header = reader.header();
    return epochs;
}

// Catches solution_error alone, so another kind of exception fails the calling test. The text
// returned when nothing is thrown holds neither the file name nor an expected reason, so a refusal
// case that reads without error fails on both checks.
std::string error_of(const std::string& text) {
    try {
        read_all(text);
    } catch (const solution_error& e) {
        return e.what();
    }
    return "read without an error";
}

// Replaces each occurrence and goes on searching behind the inserted text. Without that step,
// turning "\n" into "\r\n" would find its own line feed again and never end. For the same reason
// the searched text must not be empty. If it does not occur, the text comes back unchanged and
// without a warning, so the spellings passed in must match the constants above.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The tolerance applies to latitude and longitude only, as the forms write those with different
// precision; times must match exactly.
void expect_deg_epochs(const std::vector<solution_epoch>& epochs, double tolerance, const std::string& form) {
    // A wrong count leaves this function before epochs[i] is touched, but not the calling test,
    // which goes on with its next form.
    ASSERT_EQ(epochs.size(), 2u) << form;
    for (std::size_t i = 0; i < 2; ++i) {
        const expected_epoch& x = deg_epochs[i];
        const solution_epoch& e = epochs[i];
        EXPECT_EQ(e.time, x.time) << form << " " << i;
        EXPECT_NEAR(e.latitude, x.latitude, tolerance) << form << " " << i;
        EXPECT_NEAR(e.longitude, x.longitude, tolerance) << form << " " << i;
        EXPECT_NEAR(e.height, x.height, 1e-3) << form << " " << i;
        EXPECT_EQ(e.quality, x.quality) << form << " " << i;
        EXPECT_EQ(e.satellites, x.satellites) << form << " " << i;
        EXPECT_NEAR(e.sdn, x.sdn, 1e-9) << form << " " << i;
        EXPECT_NEAR(e.sde, x.sde, 1e-9) << form << " " << i;
        EXPECT_NEAR(e.sdu, x.sdu, 1e-9) << form << " " << i;
        EXPECT_NEAR(e.sdne, x.sdne, 1e-9) << form << " " << i;
        EXPECT_NEAR(e.age, x.age, 1e-9) << form << " " << i;
        EXPECT_NEAR(e.ratio, x.ratio, 1e-9) << form << " " << i;
    }
}

TEST(solution_reader, reads_the_header_facts) {
    solution_header h;
    // The header already holds an antenna1 line, so this second one checks that the later line
    // wins.
    read_all(header + "% antenna1  : TRM57971.00     NONE ( 0.1000 -0.2000  1.5000)\n" + deg_legend + deg_columns +
                 deg_lines,
             &h);
    EXPECT_EQ(h.program, "RTKPOST ver.2.4.3 b34");
    EXPECT_EQ(h.pos_mode, "Kinematic");
    EXPECT_EQ(h.solution, "Combined");
    EXPECT_EQ(h.elevation_mask, "15.0 deg");
    // Stops the test here if no antenna was read, since the next lines dereference it.
    ASSERT_TRUE(h.antenna1);
    // The run of blanks inside the name is kept, while the blank before the parenthesis is
    // dropped.
    EXPECT_EQ(h.antenna1->type, "TRM57971.00     NONE");
    // The three offsets stand in the file as east, north, up: 0.1, -0.2, 1.5.
    EXPECT_DOUBLE_EQ(h.antenna1->de, 0.1);
    EXPECT_DOUBLE_EQ(h.antenna1->dn, -0.2);
    EXPECT_DOUBLE_EQ(h.antenna1->du, 1.5);
    EXPECT_EQ(h.time_system, solution_time_system::gpst);
    EXPECT_EQ(h.coordinates, solution_coordinates::degrees);
    EXPECT_FALSE(h.velocities);
    // Taken from times such as 21:28:42.000, which carry three decimals.
    EXPECT_EQ(h.time_decimals, 3);
}

// The same two epochs written every way the programs write them.
TEST(solution_reader, every_form_of_the_same_epochs_reads_alike) {
    const std::string deg = header + deg_legend + deg_columns + deg_lines;
    // Both angle columns get the unit d'" because each angle now fills three blank-separated
    // fields instead of one.
    const std::string dms_columns = replaced(replaced(deg_columns, "latitude(deg)", "latitude(d'\")"),
                                             "longitude(deg)", "longitude(d'\")");
    // 0.123456789 degrees is 444.4444404 seconds, that is 7 minutes and 24.4444404 seconds. In the
    // second line the minus sign stands on the degrees alone but covers the whole angle: -33 30 00
    // must read as -33.5, not -32.5.
    const std::string dms =
        header + deg_legend + dms_columns +
        "2020/12/24 21:28:42.000   50 07 24.4444404    8 07 24.4444404   123.4567   1  12   0.0040   0.0030   0.0090  "
        "-0.0010   0.0020  -0.0030   1.00    9.9\n"
        "2020/12/24 21:28:42.200  -33 30 00.0000000 -151 15 00.0000000    10.0000   2   8   0.0500   0.0600   0.1000   "
        "0.0000   0.0000   0.0000   1.20    2.1\n";
    // GPS week 2137 began on 2020-12-20: Thursday 21:28:42 is 422922 s into it.
    const std::string week = header + deg_legend + deg_columns +
                             replaced(replaced(deg_lines, "2020/12/24 21:28:42.000", "2137 422922.000"),
                                      "2020/12/24 21:28:42.200", "2137 422922.200");
    // UTC ran 18 s behind GPS time in 2020.
    const std::string utc = header + deg_legend + replaced(deg_columns, "GPST", " UTC") +
                            replaced(replaced(deg_lines, "21:28:42.000", "21:28:24.000"), "21:28:42.200",
                                     "21:28:24.200");
    // The header and the column line keep their blanks in both files; only the epoch lines change
    // separator.
    std::string comma = header + deg_legend + deg_columns;
    std::string tab = comma;
    // The second piece still ends in its line feed and gets another one below, so both files end
    // in an empty line, which must not count as an epoch or an error.
    for (const std::string& line : {deg_lines.substr(0, deg_lines.find('\n')), deg_lines.substr(deg_lines.find('\n') + 1)}) {
        if (line.empty()) continue;
        std::string fields = line;
        // The calendar time keeps its blank: it is one field of the line.
        const std::string time = fields.substr(0, 23);
        // The date, a blank and the clock with three decimals take 10 + 1 + 12 = 23 characters;
        // the other fields follow from there.
        std::string rest = fields.substr(23);
        std::string c, t;
        // The two inner loops do the stepping: one skips a run of blanks, the other runs to the
        // end of the field. Each field is added with its separator in front, so "   1  12" becomes
        // ",1,12" and can be joined straight to the time.
        for (std::size_t i = 0; i < rest.size();) {
            while (i < rest.size() && rest[i] == ' ') ++i;
            const std::size_t s = i;
            while (i < rest.size() && rest[i] != ' ') ++i;
            // Without the check, blanks at the end of a line would add an empty field.
            if (i > s) c += "," + rest.substr(s, i - s), t += "\t" + rest.substr(s, i - s);
        }
        comma += time + c + "\n";
        tab += time + t + "\n";
    }
    // Nine names follow the ratio, and each epoch line gets nine values to match. The usual fields
    // must read as they do without them.
    const std::string velocity =
        header + deg_legend +
        replaced(deg_columns, "ratio\n", "ratio   vn(m/s)   ve(m/s)   vu(m/s)      sdvn     sdve     sdvu    sdvne    sdveu    sdvun\n") +
        replaced(deg_lines, "\n", "   0.0100  -0.0200   0.0030   0.0010   0.0010   0.0020   0.0000   0.0000   0.0000\n");

    const struct {
        const char* form;
        std::string text;
        double degrees;  // how close the coordinates read
    } forms[] = {
        {"degrees", deg, 1e-12},
        {"degrees, minutes, seconds", dms, 1e-9},
        {"GPS week and seconds", week, 1e-12},
        {"UTC", utc, 1e-12},
        {"comma-separated", comma, 1e-12},
        {"tab-separated", tab, 1e-12},
        {"CR LF", replaced(deg, "\n", "\r\n"), 1e-12},
        {"velocity columns", velocity, 1e-12},
        {"byte order mark", "\xEF\xBB\xBF" + deg, 1e-12},
    };
    // All forms are held against the same deg_epochs, so the UTC lines, which say 21:28:24, must
    // come out as 21:28:42. The form's name goes into each failure message.
    for (const auto& f : forms) expect_deg_epochs(read_all(f.text), f.degrees, f.form);
}

// ECEF solutions are turned into latitude, longitude and ellipsoidal height,
// and the covariance with them into north/east/up.
TEST(solution_reader, reads_ecef_as_geodetic_with_the_covariance_turned) {
    const geodetic_position place{50.123456789, 8.123456789, 123.4567};
    const std::array<double, 3> xyz = ecef_from_geodetic(place);
    char line[400];
    // An up-only spread of 0.05 m at this place, written in x/y/z.
    const double lat = place.latitude * std::numbers::pi / 180, lon = place.longitude * std::numbers::pi / 180;
    // The unit vector pointing up at this place, here about (0.635, 0.091, 0.767).
    const double u[3] = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
    // A spread along u alone has the covariance v * u * u^T in x/y/z. Its diagonal gives
    // deviations of 0.05 * |u|, about 0.0317, 0.0045 and 0.0384 m.
    const double v = 0.05 * 0.05;
    // The file holds covariances as roots that keep their sign, so a negative one is written as
    // minus the root of its size.
    const auto root = [](double c) { return c < 0 ? -std::sqrt(-c) : std::sqrt(c); };
    // The last three spreads go in the order xy, yz, zx, as the column line below names them.
    std::snprintf(line, sizeof line,
                  "2020/12/24 21:28:42.000  %.4f  %.4f  %.4f   1  12  %.6f  %.6f  %.6f  %.6f  %.6f  %.6f   1.00    9.9\n",
                  xyz[0], xyz[1], xyz[2], std::sqrt(v * u[0] * u[0]), std::sqrt(v * u[1] * u[1]),
                  std::sqrt(v * u[2] * u[2]), root(v * u[0] * u[1]), root(v * u[1] * u[2]), root(v * u[2] * u[0]));
    const std::string text = header + "% (x/y/z-ecef=WGS84,Q=1:fix,2:float,3:sbas,4:dgps,5:single,6:ppp,ns=# of satellites)\n" +
                             "%  GPST                      x-ecef(m)      y-ecef(m)      z-ecef(m)   Q  ns   sdx(m)   "
                             "sdy(m)   sdz(m)  sdxy(m)  sdyz(m)  sdzx(m) age(s)  ratio\n" +
                             line;
    solution_header h;
    const std::vector<solution_epoch> epochs = read_all(text, &h);
    EXPECT_EQ(h.coordinates, solution_coordinates::ecef);
    ASSERT_EQ(epochs.size(), 1u);
    // 1e-8 degrees of latitude is about 1 mm on the ground, well above the 0.1 mm step in which
    // the coordinates are written.
    EXPECT_NEAR(epochs[0].latitude, place.latitude, 1e-8);
    EXPECT_NEAR(epochs[0].longitude, place.longitude, 1e-8);
    EXPECT_NEAR(epochs[0].height, place.height, 2e-4);
    EXPECT_NEAR(epochs[0].sdu, 0.05, 1e-4);
    // Zero cannot be expected exactly: the spreads are written to six decimals, and the root
    // enlarges what rounding leaves. A variance that is off by 4e-8 already shows as 0.0002 m.
    EXPECT_NEAR(epochs[0].sdn, 0.0, 2e-3);
    EXPECT_NEAR(epochs[0].sde, 0.0, 2e-3);
}

TEST(solution_reader, refuses_what_is_no_solution_naming_the_file_line_and_reason) {
    const std::string deg = header + deg_legend + deg_columns;
    // Keeps its line end, so that cases can append another line directly.
    const std::string first = deg_lines.substr(0, deg_lines.find('\n') + 1);
    const int first_epoch_line = 13;
    // Each message is a part that the error must contain, not the whole text. The ELF bytes need
    // an explicit length of 10 because they end in zeros, and "\x7f" stands apart since the E
    // after it would be taken as another hex digit. With 9000 more characters that line also
    // passes the 4096-byte limit, yet the binary bytes must be what is reported. In the case of
    // times both ways, 42.0 to 42.2 sets the direction, so 41.8 is refused.
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"empty", "", "cannot read \"flight.pos\": the file is empty"},
        {"binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), "line 1: holds binary bytes"},
        {"binary without line ends", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10) + std::string(9000, 'x'),
         "line 1: holds binary bytes"},
        {"foreign", "name,lat,lon\nIMG_1.JPG,50.1,8.1\n", "line 1: no column line"},
        {"only a header", deg, "the file holds no position"},
        {"baselines",
         header + replaced(replaced(replaced(deg_columns, "latitude(deg)", "e-baseline(m)"), "longitude(deg)",
                                    "n-baseline(m)"),
                           "height(m)", "u-baseline(m)") +
             first,
         "east/north/up baselines are relative to the base"},
        {"geoid heights", header + replaced(deg_legend, "ellipsoidal", "geodetic") + deg_columns + first,
         "heights above the geoid"},
        {"truncated", deg + first + first.substr(0, 60), "line 14: 5 fields where the column line names 15"},
        {"a bad latitude", deg + replaced(first, "50.123456789", "50.12x456789"),
         "line " + std::to_string(first_epoch_line) + ": the latitude \"50.12x456789\" is no number"},
        {"a bad date", deg + first + replaced(first, "2020/12/24", "2020/02/30"), "line 14: the time"},
        {"a quality beyond 6", deg + replaced(first, "   1  12 ", "   8  12 "), "the quality Q \"8\" is none of 0-6"},
        {"a negative sigma", deg + replaced(first, "0.0040", "-0.0040"), "is negative"},
        {"times both ways",
         deg + first + replaced(first, "42.000", "42.200") + replaced(first, "42.000", "41.800"),
         "line 15: the time 2020-12-24 21:28:41.8000000 goes back"},
        {"a long line", deg + std::string(5000, '1') + "\n", "line 13: longer than 4096 bytes"},
        {"JST", header + deg_legend + replaced(deg_columns, "GPST", " JST") + first, "times in JST"},
    };
    for (const auto& c : cases) {
        const std::string message = error_of(c.text);
        // Every refusal must name the file, whatever its reason.
        EXPECT_NE(message.find("\"flight.pos\""), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    }
}

// A name from the column line reaches a message escaped.
TEST(solution_reader, a_column_name_in_a_message_is_escaped) {
    // The name carries the escape byte that begins a terminal colour code; copied raw into a
    // message, it would act on the terminal that shows it.
    const std::string text = header + replaced(deg_columns, "latitude(deg)", "latitude\x1b[31m") +
                             deg_lines.substr(0, deg_lines.find('\n') + 1);
    const std::string message = error_of(text);
    EXPECT_EQ(message.find('\x1b'), std::string::npos) << message;
}

TEST(solution_reader, a_set_stop_flag_ends_the_read) {
    // The file is made at least three blocks long so that much of it is still ahead when the flag
    // is set. It repeats one epoch line, so equal times in a row must be accepted.
    std::string text = header + deg_legend + deg_columns;
    while (text.size() < 3 * solution_reader::block_size) text += deg_lines.substr(0, deg_lines.find('\n') + 1);
    const memory_source input(text, "flight.pos");
    stop_flag stop{false};
    // The request holds the address of the flag, which lets the test set it after the reader was
    // built.
    solution_reader reader(input, stop_request(&stop));
    solution_epoch e;
    ASSERT_TRUE(reader.next(e));
    stop = true;
    // The loop leaves open how many more epochs come out before the flag is noticed. Reaching the
    // end of the file, or any other exception type, fails the test.
    EXPECT_THROW(
        {
            while (reader.next(e)) {
            }
        },
        run_stopped);
}

// A forward track, every 0.2 s, and marks between, on and beyond its epochs:
// only the epochs around each mark are kept, each once, also when the file
// is written last epoch first (a backward solution).
TEST(read_track_near, keeps_only_the_epochs_around_each_mark_in_either_direction) {
    std::vector<std::string> lines;
    // Epoch i lies 0.2 * i seconds after 21:28:42, so the last one, number 49, is at 9.8 s. The
    // latitude ends in i, as in 50.000000007 for epoch 7.
    for (int i = 0; i < 50; ++i) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "2137 %.3f   50.%09d    8.123456789   123.4567   1  12   0.0040   0.0030   0.0090  -0.0010   "
                      "0.0020  -0.0030   1.00    9.9\n",
                      422922.0 + 0.2 * i, i);
        lines.push_back(line);
    }
    // backward is copied while forward holds just the header lines, so both files start alike and
    // differ only in the order of their epochs.
    std::string forward = header + deg_legend + deg_columns, backward = forward;
    for (const std::string& l : lines) forward += l;
    for (auto l = lines.rbegin(); l != lines.rend(); ++l) backward += *l;
    // Rounding matters because a product such as 0.6 * 1e7 may fall just short of a whole number,
    // and cutting it off would miss the epoch by one unit.
    const auto t = [](double seconds) {
        return at(2020, 12, 24, 21, 28, 42) + tenths_of_us{static_cast<std::int64_t>(std::llround(seconds * 1e7))};
    };
    // Before the first epoch, between epochs 2 and 3, on epoch 10, twice
    // between 20 and 21, after the last.
    const std::vector<fine_epoch_time> marks = {t(-1.0), t(0.45), t(2.0), t(4.05), t(4.15), t(20.0)};
    // The mark at -1.0 keeps 0.0; 0.45 keeps 0.4 and 0.6; 2.0 keeps its own epoch and the next,
    // 2.2, but not 1.8; 4.05 and 4.15 share 4.0 and 4.2; 20.0 keeps the last, 9.8.
    const std::vector<double> kept_seconds = {0.0, 0.4, 0.6, 2.0, 2.2, 4.0, 4.2, 9.8};
    // Both files are held against the same ascending list, so epochs from the backward file must
    // come back in time order too.
    for (const std::string& text : {forward, backward}) {
        const memory_source input(text, "track.pos");
        const kept_track kept = read_track_near(input, marks);
        // Counts the epochs read, not the eight that are kept.
        EXPECT_EQ(kept.epochs_read, 50u);
        EXPECT_EQ(kept.interval, milliseconds{200});
        // The index loop below relies on this count.
        ASSERT_EQ(kept.epochs.size(), kept_seconds.size());
        for (std::size_t i = 0; i < kept_seconds.size(); ++i) EXPECT_EQ(kept.epochs[i].time, t(kept_seconds[i])) << i;
    }
}

}  // namespace
}  // namespace rnxmark
