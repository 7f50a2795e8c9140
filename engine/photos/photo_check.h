// A flight's marks against the photos of a folder: which photo each valid
// mark took, which are left over on either side, and what the log says of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rinex/flight_marks.h"
#include "photos/clock_line.h"
#include "photos/photo_alignment.h"
#include "photos/photo_folder.h"
#include "stop_request.h"

namespace rnxmark {

// Marks from an image log are matched with the photos by their numbers
// when the photos' names carry them; other marks by capture times only.
enum class matched_by { capture_times, log_numbers };

struct marks_photos {
    std::string camera;  // of a rig's camera: its subfolder, or what its EXIF calls it
    // A rig: the match of each camera on its own. The fields below are
    // then theirs together (every camera's pairs, every mark some camera
    // has no photo for).
    std::vector<marks_photos> cameras;
    bool from_image_log = false;
    matched_by by = matched_by::capture_times;
    std::size_t marks_numbered = 0;  // from an image log: marks whose number some photo's name carries
    bool numbers_ambiguous = false;  // from an image log: the numbers fit two flights' photos alike
    bool aligned = false;
    // Two camera clocks pair about as likely: nothing is matched, and
    // clock_offset and runner_up are the two.
    bool clock_undecided = false;
    std::int64_t step_us = 1'000'000;   // the photos' times are truncated to this
    std::int64_t shot_interval = 0;     // us, of the marks
    clock_line clock{};                 // the camera's clock against GPS time
    std::int64_t clock_offset = 0;      // us: camera clock minus GPS time, mid-flight
    double scatter_us = 0;              // of the shutter and trigger, as the flight shows it
    std::int64_t rms_us = 0;            // of the residuals
    std::int64_t largest_residual = 0;  // us
    std::optional<other_clock> runner_up;  // the best other camera clock, when one pairs any mark
    std::vector<std::pair<std::size_t, std::size_t>> pairs;  // (index into the marks, into the folder's photos)
    std::vector<std::int64_t> residuals;                     // us, of each pair
    std::vector<undecided_mark> undecided;  // marks that could take either of some photos: indexes as pairs
    std::size_t valid_marks = 0;
    std::vector<std::size_t> marks_without_photo;  // indexes into the marks, in time order
    std::vector<std::size_t> photos_without_mark;  // indexes into the folder's photos, taken during the flight
    std::size_t photos_outside = 0;                // taken outside the flight
    // Photos of a camera that is not the flight's (a phone's, another
    // drone's): never paired, nor given a mark.
    std::vector<std::size_t> other_camera_photos;

    bool whole_seconds() const { return step_us >= 1'000'000; }
    bool agrees() const {
        return aligned && marks_without_photo.empty() && photos_without_mark.empty() && undecided.empty();
    }
    // Every photo of this flight, paired or not.
    std::vector<std::size_t> photos_of_flight() const;
};

// The photos of different cameras (their EXIF Make, Model and serial
// number; without a serial number, their subfolder too) are each matched on
// their own. A camera whose photos pair with the marks by clear odds is the
// flight's; several such are a rig fired by one pulse, and the photos of a
// camera that pairs with none are set apart as another camera's.
marks_photos match_photos(const std::vector<flight_mark>& marks, const photo_folder& folder, stop_request stop = {});

// The lines of the run's log, and those the operator must hear of (the first
// twenty of each kind of leftover by name).
std::vector<std::string> photo_summary_lines(const marks_photos& match);
std::vector<std::string> photo_problem_lines(const marks_photos& match, const std::vector<flight_mark>& marks,
                                             const photo_folder& folder);

// "GPS time + 1 h 59 min 42.61 s" (two decimals; or as many as asked)
std::string clock_offset_text(std::int64_t us, int decimals = 2);

// A photo's capture time in us of the camera's clock, taken back to UTC
// when the camera says its zone: what the clock offset is found for.
std::int64_t camera_clock_us(const capture_time& time);

// The step a photo's time is truncated to: a second for whole seconds,
// 0.01 s for two digits of SubSec.
std::int64_t photo_step_us(const capture_time& time);

// "4.2 ms"
std::string milliseconds_text(std::int64_t us, int decimals = 1);

// The GPS time (us) a photo was taken at, by the clock a match found: mid
// its step, as the residuals count it.
std::int64_t photo_gps_us(const capture_time& time, const marks_photos& match);

// Each camera's match: a rig's cameras, or the one match.
std::vector<const marks_photos*> cameras_of(const marks_photos& match);

// What a run was asked and what it wrote, for a page a crew files with the
// output: the page must tell which output it belongs to.
struct run_facts {
    bool check = false;  // a check: nothing was written
    std::int64_t offset_ms = 0;
    std::optional<std::int64_t> duplicate_ms{};
    bool mend = false;  // asked for
    // The time of the run, as the output's header notes give it.
    std::string when{};
    // The output's file name once it has its name; empty when none was
    // written (a check, a refused mend, a file without a valid mark).
    std::string output{};
};

// What a run found of its marks, for the marks list and the flight report.
struct marks_report {
    std::vector<flight_mark> marks;
    std::optional<marks_photos> photos;
    std::optional<int> leap_seconds;  // the header's
    // A mend that was refused: why. Nothing was written for the file; the
    // list and the page show what the check found, and this.
    std::string mend_refused{};
    run_facts run{};
    // When a mend changed the marks: the check of the input's own marks
    // before it (the first marks.size() less the made ones, by index).
    std::optional<marks_photos> photos_before_mend{};
};

// Each mark's number as the output holds it: the marks written (valid, not
// left out, made ones among them) counted from 1 in time order, a
// duplicate not counted. None for a mark not written, and for every mark
// when no output was written.
std::vector<std::optional<std::uint64_t>> output_numbers(const marks_report& report);

}  // namespace rnxmark
