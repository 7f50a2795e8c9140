// Reads a PPK solution file as RTKLIB-family programs write it (`NAME.pos`,
// `NAME_events.pos`) from the byte seam, one epoch at a time, in memory
// bounded by a block and a line: a day's 10 Hz track is millions of lines.
//
// The `%` header lines give the program, the pos mode, the solution, the
// antenna, and the column line, which decides the form: latitude and
// longitude in degrees or degrees-minutes-seconds, or ECEF x/y/z (turned
// into WGS84 latitude, longitude and ellipsoidal height with its covariance
// turned into north/east/up); time as a calendar or as GPS week and seconds,
// in GPST or UTC (turned into GPS time). Fields are separated by blanks, a
// comma or a tab; lines end in LF or CR LF. A line that does not read stops
// the read with the file, the line and what was wrong.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/byte_buffer.h"
#include "files/byte_source.h"
#include "positions/solution_epoch.h"
#include "stop_request.h"

namespace rnxmark {

// A file that is no solution, or a line of one that does not read: the
// message names the file (and the line, when there is one: from 1).
struct solution_error : run_error {
    solution_error(const std::filesystem::path& file, std::uint64_t line, const std::string& reason);
    std::uint64_t line;
};

class solution_reader {
public:
    static constexpr std::size_t block_size = std::size_t{1} << 16;
    // The longest line read: a solution's are under 300 bytes, and a file
    // without line ends (a binary one) must not be held whole.
    static constexpr std::size_t longest_line = 4096;

    // Reads the header; throws solution_error for a file that is empty,
    // binary, no solution, or one of baselines. A set stop flag ends the
    // read at the next block with run_stopped.
    explicit solution_reader(const byte_source& input, stop_request stop = {});

    const solution_header& header() const { return header_; }

    // The next epoch in the file's order, which must keep to one direction
    // (a backward solution is written last epoch first); false at the end.
    bool next(solution_epoch& epoch);

    // The most frequent step between the epochs read so far; zero before two.
    tenths_of_us usual_interval() const;
    std::uint64_t epochs_read() const { return epochs_read_; }

private:
    bool next_line(std::string_view& line);
    void read_header();
    solution_epoch epoch_of(std::string_view line, int* decimals = nullptr) const;
    void check_order(const solution_epoch& epoch);
    [[noreturn]] void fail(const std::string& reason) const;

    const byte_source& input_;
    stop_request stop_;
    byte_buffer buffer_;
    std::size_t begin_ = 0, end_ = 0;  // unread bytes in buffer_
    std::uint64_t offset_ = 0;         // file bytes read into buffer_ so far
    std::uint64_t line_ = 0;
    bool eof_ = false;
    std::string pending_;  // the first epoch line, read with the header
    bool has_pending_ = false;

    solution_header header_;
    std::size_t fields_ = 0;  // on every epoch line

    std::uint64_t epochs_read_ = 0;
    fine_epoch_time last_time_{};
    int direction_ = 0;  // +1 forward in time, -1 backward, 0 not yet known
    // Steps between epochs and how often each came, a few kinds at most.
    std::vector<std::pair<tenths_of_us, std::uint64_t>> steps_;
};

// What pairing needs of a track, in memory bounded by the marks: for each
// mark time (sorted), the last epoch at or before it and the first after
// it, in time order, each once.
struct kept_track {
    solution_header header;
    std::vector<solution_epoch> epochs;  // ascending in time
    tenths_of_us interval{};             // the track's usual step
    std::uint64_t epochs_read = 0;
};
kept_track read_track_near(const byte_source& input, const std::vector<fine_epoch_time>& sorted_marks,
                           stop_request stop = {});

// Every epoch of a file (an events file: one per event), in time order.
struct whole_solution {
    solution_header header;
    std::vector<solution_epoch> epochs;  // ascending in time
};
whole_solution read_whole_solution(const byte_source& input, stop_request stop = {});

}  // namespace rnxmark
