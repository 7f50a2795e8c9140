// Writes a RINEX 3.04 mixed observation file as a drone's GNSS receiver logs
// it: GPS, GLONASS, Galileo and BeiDou epochs at a fixed rate, camera time
// marks (epoch flag 5) between them, and a few marks the receiver flagged as
// not valid, each with its comment. The same seed gives the same file.
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace {

using namespace std::chrono;
using ticks = duration<std::int64_t, std::ratio<1, 10'000'000>>;  // 0.1 us, the file's resolution

// One satellite's state for the whole session. It moves in a straight line: its distance at a
// given time is the starting range plus rate times the seconds since the first epoch.
struct satellite {
    char system;
    int prn;
    double range;      // metres
    double rate;       // metres per second
    double snr;
    bool single_band;  // no second frequency: the line ends early
};

// The eight codes in types stand in the order in which main fills its values array: code, phase,
// Doppler and strength of the first band, then the same of the second. Change both together, and
// the count 8 in the header line.
struct system_types {
    char system;
    const char* types;
    double wavelength1;
    double wavelength2;
};

// Every letter main deals out to satellites needs an entry here, because the lookup per satellite
// uses its result without a check for "not found".
const system_types systems[] = {
    {'G', "C1C L1C D1C S1C C2W L2W D2W S2W", 0.190293672798, 0.244210213425},
    {'R', "C1C L1C D1C S1C C2C L2C D2C S2C", 0.187136365050, 0.240603898},
    {'E', "C1C L1C D1C S1C C5Q L5Q D5Q S5Q", 0.190293672798, 0.254828049},
    {'C', "C2I L2I D2I S2I C7I L7I D7I S7I", 0.192039486310, 0.248349369},
};

// Cuts as well as pads: text longer than width loses its end, so a long marker name cannot push
// the label out of its columns.
std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

std::string header_line(const std::string& content, const char* label) {
    return padded(content, 60) + padded(label, 20) + "\n";
}

// The format must take an int, two unsigned, two ints and a double, in that order. Seconds need
// seven decimals to show a tick exactly; with fewer, 59.9999999 could print as 60.
std::string calendar(ticks t, const char* format_with_seconds) {
    const auto day_start = floor<days>(sys_time<ticks>(t));
    const year_month_day date{day_start};
    const hh_mm_ss<ticks> time{sys_time<ticks>(t) - day_start};
    const double seconds = static_cast<double>(time.seconds().count()) +
                           static_cast<double>(time.subseconds().count()) / 1e7;
    char buf[128];
    std::snprintf(buf, sizeof buf, format_with_seconds, static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  seconds);
    return buf;
}

// The count is right-aligned in three columns and must have at most three digits, or the
// subtraction wraps around. Flag 0 with 14 satellites at the start gives "> 2026 06 01 10 15
// 0.0000000  0 14".
std::string epoch_line(ticks t, int flag, int count) {
    return calendar(t, "> %04d %02u %02u %02d %02d%11.7f") + "  " + std::to_string(flag) +
           padded(std::string(3 - std::to_string(count).size(), ' ') + std::to_string(count), 3) +
           "\n";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes a synthetic RINEX 3.04 observation file with camera time marks.",
                 "make_rinex"};
    std::string output;
    std::uint64_t seed = 1;
    double hz = 5;
    double seconds = 120;
    double size_mb = 0;
    int satellites = 14;
    int marks = 20;
    int invalid = 2;
    std::string marker = "UAV-CAM-01";
    app.add_option("OUTPUT", output, "file to write")->required();
    app.add_option("--seed", seed, "random seed");
    app.add_option("--hz", hz, "epochs per second")->check(CLI::Range(1.0, 50.0));
    app.add_option("--seconds", seconds, "length of the session");
    app.add_option("--size-mb", size_mb, "write until the file is this large instead (MB, 10^6 bytes)");
    app.add_option("--satellites", satellites, "satellites per epoch")->check(CLI::Range(4, 60));
    app.add_option("--marks", marks, "valid time marks, spread over the session");
    app.add_option("--invalid", invalid, "time marks flagged as not valid");
    app.add_option("--marker", marker, "the header's marker name");
    bool crlf = false;
    app.add_flag("--crlf", crlf, "end lines in CR LF, as files written on Windows do");
    // Returns from main here for --help and for options that do not parse or fail their range
    // check, before any file is opened.
    CLI11_PARSE(app, argc, argv);

    // All draws come from this one engine, so their order is part of the output: an added or moved
    // draw changes every value drawn after it, even with the same seed.
    std::mt19937_64 random(seed);
    // Only the engine's raw output is used, so every platform writes the same file.
    const auto uniform = [&random] { return static_cast<double>(random() >> 11) / 9007199254740992.0; };

    // Epoch times are whole multiples of this rounded step: 5 Hz gives 2,000,000 ticks, 3 Hz gives
    // 3,333,333.
    const ticks step{static_cast<std::int64_t>(std::llround(1e7 / hz))};
    const ticks start = duration_cast<ticks>(sys_days{2026y / June / 1}.time_since_epoch() + 10h + 15min);
    std::int64_t epochs = static_cast<std::int64_t>(seconds * hz);
    if (size_mb > 0) {
        // About 16 bytes per observation, eight per satellite line, plus the epoch line.
        const double bytes_per_epoch = 36.0 + satellites * (3.0 + 8 * 16.0 + 1.0) * 0.95;
        // With 14 satellites an epoch counts as 36 + 14 * 132 * 0.95 = 1791.6 bytes, so 100 MB
        // gives 55,817 epochs. The size is an estimate: header, marks and added CRs are not
        // counted.
        epochs = static_cast<std::int64_t>(size_mb * 1e6 / bytes_per_epoch) + 1;
    }
    // Marks lie between two epochs, so there has to be at least one gap.
    if (epochs < 2) epochs = 2;

    std::vector<satellite> sats;
    for (int i = 0; i < satellites; ++i) {
        const char system = "GREGCERG"[i % 8];
        // Braces evaluate their members from left to right, which fixes the order of the four
        // draws. They give 20,000 to 25,000 km, up to 800 m/s either way, a strength of 32 to 50,
        // and a single band for about 15 in 100.
        sats.push_back({system, 1 + (i * 7) % 32, 20e6 + uniform() * 5e6, (uniform() - 0.5) * 1600,
                        32 + uniform() * 18, uniform() < 0.15});
    }

    // Marks fall between epochs; the invalid ones too, but never in the same gap.
    std::vector<int> kind(static_cast<std::size_t>(epochs), 0);  // 0 none, 1 valid, 2 invalid
    // Draws a gap again when it is taken. The limit on tries ends the search when more marks are
    // asked for than there are gaps; the file then holds fewer. Gap g lies after epoch g, so the
    // last index used is epochs - 2.
    const auto place = [&](int count, int value) {
        for (int placed = 0, tries = 0; placed < count && tries < count * 100; ++tries) {
            const auto gap = static_cast<std::size_t>(uniform() * static_cast<double>(epochs - 1));
            if (kind[gap] == 0) {
                kind[gap] = value;
                ++placed;
            }
        }
    };
    place(marks, 1);
    place(invalid, 2);

    // Binary mode, so that the line ends are the ones put writes on every platform.
    std::FILE* out = std::fopen(output.c_str(), "wb");
    if (!out) {
        std::perror(output.c_str());
        return 1;
    }
    // Has to come before the first write to the stream.
    std::setvbuf(out, nullptr, _IOFBF, 1 << 20);
    // Kept outside put so that its memory is reused from line to line.
    std::string with_cr;
    const auto put = [out, crlf, &with_cr](const std::string& s) {
        if (!crlf) {
            std::fwrite(s.data(), 1, s.size(), out);
            return;
        }
        with_cr.clear();
        for (const char c : s) {
            if (c == '\n') with_cr.push_back('\r');
            with_cr.push_back(c);
        }
        std::fwrite(with_cr.data(), 1, with_cr.size(), out);
    };

    char buf[256];
    put(header_line("     3.04           OBSERVATION DATA    M", "RINEX VERSION / TYPE"));
    put(header_line(padded("make_rinex", 20) + padded("rnxmark", 20) + "20260601 101500 UTC",
                    "PGM / RUN BY / DATE"));
    put(header_line(marker, "MARKER NAME"));
    put(header_line("NON_GEODETIC", "MARKER TYPE"));
    put(header_line(padded("survey crew", 20) + "rnxmark", "OBSERVER / AGENCY"));
    put(header_line(padded("3012345", 20) + padded("GNSS-RX5", 20) + "5.4.1", "REC # / TYPE / VERS"));
    put(header_line(padded("0001", 20) + "HELIX-L1L2      NONE", "ANT # / TYPE"));
    put(header_line("  4027881.3410   306998.7650  4919499.0200", "APPROX POSITION XYZ"));
    put(header_line("        0.1200        0.0000        0.0000", "ANTENNA: DELTA H/E/N"));
    for (const system_types& s : systems)
        put(header_line(std::string(1, s.system) + "    8 " + s.types, "SYS / # / OBS TYPES"));
    put(header_line("DBHZ", "SIGNAL STRENGTH UNIT"));
    std::snprintf(buf, sizeof buf, "%10.3f", 1.0 / hz);
    put(header_line(buf, "INTERVAL"));
    put(header_line(calendar(start, "  %04d    %2u    %2u    %2d    %2d  %11.7f") + "     GPS",
                    "TIME OF FIRST OBS"));
    // The same sum as in the epoch loop, so the header agrees with the last epoch written.
    put(header_line(calendar(start + step * (epochs - 1), "  %04d    %2u    %2u    %2d    %2d  %11.7f") +
                        "     GPS",
                    "TIME OF LAST OBS"));
    put(header_line("  3 R03  5 R05  1 R10 -7", "GLONASS SLOT / FRQ #"));
    put(header_line(" C1C    0.000 C1P    0.000 C2C    0.000 C2P    0.000", "GLONASS COD/PHS/BIS"));
    put(header_line("    18", "LEAP SECONDS"));
    put(header_line("", "END OF HEADER"));

    for (std::int64_t e = 0; e < epochs; ++e) {
        const ticks t = start + step * e;
        const double since = static_cast<double>(e) / hz;
        put(epoch_line(t, 0, satellites));
        for (const satellite& s : sats) {
            const system_types& types = *std::find_if(
                std::begin(systems), std::end(systems), [&](const system_types& x) { return x.system == s.system; });
            const double range = s.range + s.rate * since + (uniform() - 0.5) * 0.8;
            // Phase is the range in cycles, and Doppler has the opposite sign to the range rate:
            // 800 m/s away on G's first band gives about -4204 Hz. All values are drawn for
            // single-band satellites too, so each satellite takes four draws per epoch.
            const double values[8] = {range, range / types.wavelength1, -s.rate / types.wavelength1,
                                      s.snr + (uniform() - 0.5) * 2, range + 2.1 + (uniform() - 0.5),
                                      range / types.wavelength2, -s.rate / types.wavelength2,
                                      s.snr - 6 + (uniform() - 0.5) * 2};
            std::snprintf(buf, sizeof buf, "%c%02d", s.system, s.prn);
            std::string line = buf;
            for (int k = 0; k < (s.single_band ? 4 : 8); ++k) {
                std::snprintf(buf, sizeof buf, "%14.3f", values[k]);
                line += buf;
                // Phase carries a loss-of-lock flag (blank here) and every value its strength.
                line += ' ';
                const double snr = values[k < 4 ? 3 : 7];
                // Strength in steps of 6, held to one digit from 1 to 9: 44.5 gives 7.
                line += static_cast<char>('0' + std::clamp(static_cast<int>(snr / 6), 1, 9));
            }
            put(line + "\n");
        }
        // Written after its epoch's satellite lines, which keeps the file in time order. The
        // offset runs from 1 to step - 2 ticks, so a mark never shares its time with an epoch.
        if (kind[static_cast<std::size_t>(e)] != 0 && e + 1 < epochs) {
            // A shutter event somewhere inside the gap, to 0.1 us.
            const ticks inside{1 + static_cast<std::int64_t>(uniform() * static_cast<double>(step.count() - 2))};
            const bool valid = kind[static_cast<std::size_t>(e)] == 1;
            // For flag 5 the count is the number of lines that follow: none for a valid mark, one
            // comment for an invalid one.
            put(epoch_line(t + inside, 5, valid ? 0 : 1));
            // The text is 23 characters long; 37 blanks bring the label to column 61, as in the
            // header.
            if (!valid)
                put(std::string(" Time mark is not valid") + std::string(37, ' ') + padded("COMMENT", 20) + "\n");
        }
    }
    // Closing writes out what is still buffered, so a disk that fills up at the end may show only
    // here.
    if (std::fclose(out) != 0) {
        std::perror(output.c_str());
        return 1;
    }
    return 0;
}
