/*
 * Pairs a flight's time marks with a folder's photos and words the outcome as report lines.
 * match_photos puts both lists in time order and tries the image log's numbers first when each
 * valid mark has one, falling back to capture times if that gives no alignment. Its result holds
 * indices into the caller's marks and folder.photos, so photo_problem_lines must get the same two,
 * unchanged, while photo_summary_lines needs just the result. Times are in microseconds, and the
 * clock offset is camera time minus GPS time.
 */
#include "photo_check.h"

#include "run_error.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "photo_alignment.h"
#include "photo_numbers.h"
#include "time_text.h"

namespace rnxmark {
namespace {

// Limits the detail lines of each problem list; the count in the list's heading stays the full
// one.
constexpr std::size_t listed_at_most = 20;

std::string seconds_text(std::int64_t us) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(us) / 1e6);
    return text;
}

// The image log's numbers of the marks (by index), when they came from one.
std::optional<std::vector<std::uint64_t>> logged_numbers(const std::vector<flight_mark>& marks,
                                                         const std::vector<std::size_t>& mark_index) {
    std::vector<std::uint64_t> numbers;
    for (const std::size_t m : mark_index) {
        // One mark without a number gives up the whole list. A list that is returned therefore has
        // one number per entry of mark_index, in the same order, which keeps it parallel to the
        // alignment input.
        if (!marks[m].logged_number) return std::nullopt;
        numbers.push_back(*marks[m].logged_number);
    }
    if (numbers.empty()) return std::nullopt;
    return numbers;
}

// The order of the checks matters: a fallback with no numbered mark at all is told before an
// ambiguous one, and the last sentence covers what remains.
std::string how_matched(const marks_photos& match) {
    if (match.by == matched_by::log_numbers) return "photos matched by their numbers in the image log";
    if (match.marks_numbered == 0)
        return "photos matched by their capture times: no photo's name carries a number of the image log";
    if (match.numbers_ambiguous)
        return "photos matched by their capture times: the image log's numbers fit the photos of two flights alike";
    return "photos matched by their capture times: too few photos with the image log's numbers were taken at its marks";
}

}  // namespace

// For example, 14:00:00 with a utc_offset of two hours gives 12:00:00; without a zone the clock's
// reading is taken as it stands.
std::int64_t camera_clock_us(const capture_time& time) {
    // A camera that says its zone gives UTC, which the offset then holds
    // apart from GPS time with the leap seconds.
    const epoch_time utc = time.utc_offset ? time.clock - *time.utc_offset : time.clock;
    return utc.time_since_epoch().count();
}

// Photos that match_photos merely counted as photos_outside are in neither list and so are left
// out. Joining the two lists mixes their order, and the sort brings the indices back into folder
// order.
std::vector<std::size_t> marks_photos::photos_of_flight() const {
    std::vector<std::size_t> photos = photos_without_mark;
    for (const auto& pair : pairs) photos.push_back(pair.second);
    std::sort(photos.begin(), photos.end());
    return photos;
}

marks_photos match_photos(const std::vector<flight_mark>& marks, const photo_folder& folder) {
    alignment_input in;
    std::vector<std::size_t> mark_index;
    for (const flight_mark* m : valid_in_time_order(marks)) {
        in.marks.push_back(microseconds_of(*m->time));
        // The subtraction turns the pointer into an index, which holds only as long as
        // valid_in_time_order returns pointers into `marks` itself and not into a copy.
        mark_index.push_back(static_cast<std::size_t>(m - marks.data()));
    }
    std::vector<std::size_t> photo_index(folder.photos.size());
    for (std::size_t i = 0; i < photo_index.size(); ++i) photo_index[i] = i;
    // The folder is sorted by the clock as written, which can differ from this order once zones
    // are taken off: 14:00 at +2 h comes before 13:00 at +0 h. Photos of equal time keep their
    // folder order.
    std::stable_sort(photo_index.begin(), photo_index.end(), [&](std::size_t a, std::size_t b) {
        return camera_clock_us(folder.photos[a].time) < camera_clock_us(folder.photos[b].time);
    });
    for (const std::size_t p : photo_index) {
        in.photos.push_back(camera_clock_us(folder.photos[p].time));
        // A single photo without subseconds switches the whole alignment to whole seconds.
        if (!folder.photos[p].time.has_subseconds) in.whole_seconds = true;
    }
    marks_photos match;
    photo_alignment a;
    if (const std::optional<std::vector<std::uint64_t>> numbers = logged_numbers(marks, mark_index)) {
        match.from_image_log = true;
        std::vector<std::optional<std::uint64_t>> photo_numbers;
        // A photo whose name gives no number still gets its entry, so that positions here and in
        // in.photos agree.
        for (const std::size_t p : photo_index) photo_numbers.push_back(photo_sequence_number(folder.photos[p].name));
        number_alignment by_numbers = align_by_numbers(in, *numbers, photo_numbers);
        // Kept even when the numbers do not align, since how_matched explains the fallback from
        // these two.
        match.marks_numbered = by_numbers.marks_numbered;
        match.numbers_ambiguous = by_numbers.ambiguous;
        if (by_numbers.alignment.aligned) {
            match.by = matched_by::log_numbers;
            a = std::move(by_numbers.alignment);
        }
    }
    if (match.by == matched_by::capture_times) a = align_photos(in);
    match.aligned = a.aligned;
    match.clock_offset = a.clock_offset;
    match.largest_residual = a.largest_residual;
    match.valid_marks = in.marks.size();
    // The alignment speaks of positions in the sorted lists; the two index lists turn them back
    // into positions in `marks` and folder.photos.
    for (const auto& [m, p] : a.pairs) match.pairs.emplace_back(mark_index[m], photo_index[p]);
    for (const std::size_t m : a.marks_without_photo) match.marks_without_photo.push_back(mark_index[m]);
    for (const std::size_t p : a.photos_without_mark) match.photos_without_mark.push_back(photo_index[p]);
    match.photos_outside = a.photos_outside.size();
    return match;
}

std::string clock_offset_text(std::int64_t us) {
    // Rounds to the nearest hundredth of a second, halves away from zero. 3,723,456,789 us becomes
    // 372346, printed as "GPS time + 1 h 2 min 3.46 s". Rounding before the split keeps the
    // seconds from ever showing as 60.00.
    const std::int64_t centis = std::llabs(us + (us < 0 ? -5000 : 5000) ) / 10000;
    std::string text = us < 0 ? "GPS time - " : "GPS time + ";
    const std::int64_t h = centis / 360000, min = centis / 6000 % 60;
    if (h > 0) text += std::to_string(h) + " h ";
    // Once hours are shown the minutes are too, even when they are 0.
    if (h > 0 || min > 0) text += std::to_string(min) + " min ";
    char s[16];
    std::snprintf(s, sizeof s, "%lld.%02lld s", static_cast<long long>(centis / 100 % 60),
                  static_cast<long long>(centis % 100));
    return text + s;
}

std::vector<std::string> photo_summary_lines(const marks_photos& match) {
    std::vector<std::string> lines;
    if (match.from_image_log) lines.push_back(how_matched(match));
    if (match.aligned) lines.push_back("camera clock: " + clock_offset_text(match.clock_offset));
    // The photo count leaves out photos_outside, so it can be smaller than the number of photos in
    // the folder.
    lines.push_back("photos: " + std::to_string(match.pairs.size() + match.photos_without_mark.size()) +
                    ", time marks: " + std::to_string(match.valid_marks) +
                    ", matched: " + std::to_string(match.pairs.size()));
    if (match.aligned) lines.push_back("largest residual: " + seconds_text(match.largest_residual));
    return lines;
}

std::vector<std::string> photo_problem_lines(const marks_photos& match, const std::vector<flight_mark>& marks,
                                             const photo_folder& folder) {
    std::vector<std::string> lines;
    if (!match.aligned) {
        // With no valid marks or no photos there was nothing to align, so no mismatch is reported.
        if (match.valid_marks > 0 && !folder.photos.empty())
            lines.push_back("photos and time marks do not match: no camera-clock offset puts the photos on the marks");
        return lines;
    }
    const auto listed = [&](std::size_t count, const char* what, auto&& line_of, const auto& items) {
        if (count == 0) return;
        lines.push_back(std::string(what) + ": " + std::to_string(count));
        // 25 items give the heading, 20 lines and "... and 5 more".
        for (std::size_t i = 0; i < items.size() && i < listed_at_most; ++i) lines.push_back(line_of(items[i]));
        if (items.size() > listed_at_most)
            lines.push_back("... and " + std::to_string(items.size() - listed_at_most) + " more");
    };
    listed(match.photos_without_mark.size(), "photos without a time mark",
           [&](std::size_t p) {
               const photo& ph = folder.photos[p];
               // The GPS time starts from camera_clock_us, with any zone taken off, because the
               // offset was found on that scale; the camera's own time is printed below as the
               // camera wrote it.
               const epoch_time gps{std::chrono::microseconds{camera_clock_us(ph.time) - match.clock_offset}};
               return "photo without a time mark: " + quoted_name(ph.name) + ", taken " + time_text(ph.time.clock) +
                      " by the camera's clock, " + time_text(gps) + " GPS time";
           },
           match.photos_without_mark);
    listed(match.marks_without_photo.size(), "time marks without a photo",
           [&](std::size_t m) {
               std::string line = "time mark without a photo: mark " + std::to_string(marks[m].number) + " at " +
                                  time_text(*marks[m].time);
               if (marks[m].logged_number)
                   line += ", photo " + std::to_string(*marks[m].logged_number) + " of the image log";
               return line;
           },
           match.marks_without_photo);
    return lines;
}

}  // namespace rnxmark
