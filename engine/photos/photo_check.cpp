/*
 * Pairs a flight's time marks with a folder's photos and words the result for the log and the
 * operator. match_photos splits the photos by camera and has match_camera turn marks and photos
 * into sorted microsecond lists, pair them by image-log numbers or else by capture times, and map
 * the positions found back to indexes into the caller's marks and folder. A rig's result holds one
 * match per camera, with the clock and residuals in those and not in the whole. The text functions
 * read a finished match together with the same marks and folder it was made from, since it stores
 * indexes and not names.
 */
#include "photos/photo_check.h"

#include "run_error.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>

#include "photos/photo_alignment.h"
#include "photos/photo_numbers.h"
#include "rinex/time_text.h"

namespace rnxmark {
namespace {

// The limit holds for each kind of leftover, and for a rig within each camera, because
// photo_problem_lines runs once per camera.
constexpr std::size_t listed_at_most = 20;

std::string seconds_text(std::int64_t us) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(us) / 1e6);
    return text;
}

// The image log's numbers of the marks (by index), when they came from one.
std::optional<std::vector<std::uint64_t>> logged_numbers(const std::vector<flight_mark>& marks,
                                                         const std::vector<std::size_t>& mark_index) {
    // All or nothing: one valid mark without a logged number makes the whole list nullopt, so that
    // numbers[i] belongs to mark_index[i] without gaps. A list with no marks gives nullopt too,
    // and the match is then not reported as coming from an image log.
    std::vector<std::uint64_t> numbers;
    for (const std::size_t m : mark_index) {
        if (!marks[m].logged_number) return std::nullopt;
        numbers.push_back(*marks[m].logged_number);
    }
    if (numbers.empty()) return std::nullopt;
    return numbers;
}

// The order of the tests matters: success first, then no number found in any name, then numbers
// that fit two flights. The last text is what remains: numbers were found and were not ambiguous,
// yet did not align.
std::string how_matched(const marks_photos& match) {
    if (match.by == matched_by::log_numbers) return "photos matched by their numbers in the image log";
    if (match.marks_numbered == 0)
        return "photos matched by their capture times: no photo's name carries a number of the image log";
    if (match.numbers_ambiguous)
        return "photos matched by their capture times: the image log's numbers fit the photos of two flights alike";
    return "photos matched by their capture times: too few photos with the image log's numbers were taken at its marks";
}

std::string pairs_text(std::size_t n) { return std::to_string(n) + (n == 1 ? " pair" : " pairs"); }

// "1 pair fewer", "as many pairs", "2 pairs more"
std::string fewer_text(std::ptrdiff_t fewer) {
    if (fewer == 0) return "as many pairs";
    // The absolute value is taken before the cast, as a negative difference cast to size_t would
    // become a huge count. With fewer = -2 the text is "2 pairs more".
    return pairs_text(static_cast<std::size_t>(std::abs(fewer))) + (fewer > 0 ? " fewer" : " more");
}

// The odds of the clock taken against another, as a crew reads them.
std::string odds_words(double log_odds) {
    // log_odds is a natural logarithm, so the limit is about 13.8. Below it the odds are written
    // out: 4.6 gives "about 99 to 1". The limit also keeps the number to a few digits, which fits
    // the buffer.
    if (log_odds >= std::log(1e6)) return "far less likely";
    char text[64];
    std::snprintf(text, sizeof text, "less likely by odds of about %.0f to 1", std::exp(log_odds));
    return text;
}

std::string other_clock_text(const other_clock& other, const marks_photos& match) {
    return clock_offset_text(other.clock_offset) + ", " + fewer_text(other.fewer) + ", residuals " +
           milliseconds_text(other.rms_us, 0) + " against " + milliseconds_text(match.rms_us, 0);
}

// How sure the clock is: how the next best fits against it.
std::string how_sure(const marks_photos& match) {
    // An empty runner_up means that no other clock paired a single mark, which is the clearest
    // result there is, not a lack of data.
    if (!match.runner_up) return "next best camera clock: none pairs any of the marks";
    return "next best camera clock: " + other_clock_text(*match.runner_up, match) + ": " +
           odds_words(match.runner_up->log_odds);
}

// Why two clocks could not be told apart, in the flight's own terms.
std::string why_undecided(const marks_photos& match) {
    // Call this only for a match with clock_undecided set: runner_up is read without a test.
    const other_clock& other = *match.runner_up;
    char interval[32];
    std::snprintf(interval, sizeof interval, "%.1f s", static_cast<double>(match.shot_interval) / 1e6);
    // The distance between the two clocks counted in shots. With a shot every 2 s, clocks 8 s
    // apart are 4 shots apart and count as the flight's rhythm, while 10 s gives 5 shots, past the
    // 4.5 limit, and is told as another stretch of photos. An interval of 0 gives 0 shots, which
    // avoids the division.
    const double shots = match.shot_interval > 0 ? std::abs(static_cast<double>(other.clock_offset - match.clock_offset)) /
                                                       static_cast<double>(match.shot_interval)
                                                 : 0;
    // A rival a few shots off is the flight's own rhythm; further off it is
    // another stretch of photos that fits as well.
    if (match.shot_interval > 0 && shots > 4.5)
        return "photos taken " + seconds_text(std::llabs(other.clock_offset - match.clock_offset)) +
               " apart fit the marks about as well (" + fewer_text(other.fewer) + ", residuals " +
               milliseconds_text(other.rms_us, 0) + " against " + milliseconds_text(match.rms_us, 0) +
               "): the folder may hold another flight of the same plan";
    // Whole-second times are named as the cause before the even rhythm, since they alone can hide
    // which shot is which.
    if (match.whole_seconds())
        return std::string("the photos' times have whole seconds only and the shots come every ") + interval;
    return std::string("the shots come so evenly, every ") + interval +
           ", that the photos fit the marks a shot apart about as well (" + fewer_text(other.fewer) +
           ", residuals " + milliseconds_text(other.rms_us, 0) + " against " + milliseconds_text(match.rms_us, 0) + ")";
}

// Names the smaller offset first, whichever of the two was taken. For 7200 s and 7198 s the line
// reads "between GPS time + 1 h 59 min 58.0 s and + 2 h 0 min 0.0 s".
std::string undecided_clock_line(const marks_photos& match) {
    std::string other = clock_offset_text(match.runner_up->clock_offset, 1);
    // Cuts the leading words so that they are not said twice; the sign stays. This relies on
    // clock_offset_text starting with exactly these words for both signs.
    other.erase(0, std::string_view("GPS time ").size());
    std::int64_t first = match.clock_offset, second = match.runner_up->clock_offset;
    if (second < first) {
        other = clock_offset_text(first, 1).erase(0, std::string_view("GPS time ").size());
        first = match.runner_up->clock_offset;
    }
    // why_undecided gets the match as it is, not the swapped order: its "against" always compares
    // the runner-up with the clock taken.
    return "camera clock: cannot tell between " + clock_offset_text(first, 1) + " and " + other + ": " +
           why_undecided(match);
}

}  // namespace

std::int64_t camera_clock_us(const capture_time& time) {
    // A camera that says its zone gives UTC, which the offset then holds
    // apart from GPS time with the leap seconds.
    const epoch_time utc = time.utc_offset ? time.clock - *time.utc_offset : time.clock;
    return utc.time_since_epoch().count();
}

std::int64_t photo_step_us(const capture_time& time) {
    constexpr std::int64_t second = 1'000'000;
    // The result lies between 1 us and 1 s and is never 0. match_camera relies on this: there a
    // step of 0 can only mean that no photo was seen.
    return time.has_subseconds ? std::clamp<std::int64_t>(time.step_us, 1, second) : second;
}

std::string milliseconds_text(std::int64_t us, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f ms", decimals, static_cast<double>(us) / 1e3);
    return text;
}

// The camera's time is cut down to its step, so the middle of the step is the fair guess: 12:00:07
// with a 1 s step is taken as 12:00:07.5. The step is the match's coarsest, not the photo's own,
// so that the result agrees with the residuals. For a rig, pass the match of the photo's own
// camera, as the whole has no clock of its own.
std::int64_t photo_gps_us(const capture_time& time, const marks_photos& match) {
    return match.clock.gps_of(camera_clock_us(time) + match.step_us / 2);
}

// The pointers lead into the match passed in, so it must outlive them and its cameras must not
// change meanwhile. The list is never empty.
std::vector<const marks_photos*> cameras_of(const marks_photos& match) {
    std::vector<const marks_photos*> cameras;
    for (const marks_photos& one : match.cameras) cameras.push_back(&one);
    if (cameras.empty()) cameras.push_back(&match);
    return cameras;
}

// Photos outside the flight and those of other cameras are left out. The indexes are sorted
// because the three sources are appended one after the other.
std::vector<std::size_t> marks_photos::photos_of_flight() const {
    std::vector<std::size_t> photos = photos_without_mark;
    for (const auto& pair : pairs) photos.push_back(pair.second);
    for (const undecided_mark& u : undecided) photos.insert(photos.end(), u.photos.begin(), u.photos.end());
    std::sort(photos.begin(), photos.end());
    return photos;
}

namespace {

// The top subfolder a photo lies in, or nothing.
std::string top_folder(const std::string& name) {
    // "flight1/a/b.jpg" gives "flight1"; a photo directly in the folder gives an empty string.
    const std::size_t slash = name.find('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

// A camera's photos: which camera (its EXIF Make, Model and whether it
// says its serial number), and the photos, in the folder's order.
struct camera_group {
    // A key for comparing groups, not a text to show: photos_by_camera ends it with a line break
    // when the camera gives a serial number. camera_name takes the plain name from the photo
    // instead.
    std::string camera;
    std::vector<std::size_t> photos;
};

// The folder's photos by camera. Without a serial number, photos of one
// make and model in different subfolders are of different cameras when
// their times overlap (a rig fires all at once); subfolders one after the
// other are one camera's (a card's flights).
std::vector<camera_group> photos_by_camera(const photo_folder& folder) {
    // The map's order puts all subfolders of one camera key next to each other, which the loop
    // below needs to keep first_of_camera right. With a serial number the subfolder part is empty,
    // so that camera's photos form one entry wherever they lie.
    std::map<std::pair<std::string, std::string>, std::vector<std::size_t>> by_folder;
    for (std::size_t p = 0; p < folder.photos.size(); ++p) {
        const capture_time& t = folder.photos[p].time;
        by_folder[{t.camera + (t.camera_serial ? "\n" : ""),
                   t.camera_serial ? std::string() : top_folder(folder.photos[p].name)}]
            .push_back(p);
    }
    std::vector<camera_group> groups;
    std::string camera;
    std::size_t first_of_camera = 0;
    for (auto& [key, photos] : by_folder) {
        if (groups.empty() || key.first != camera) {
            camera = key.first;
            first_of_camera = groups.size();
        }
        // The folder's photos are in time order: a group of the same camera
        // that ends before these start takes them.
        const epoch_time start = folder.photos[photos.front()].time.clock;
        // Only groups of the current camera are searched. A subfolder shot 10:00 to 10:10 takes in
        // one that starts at 10:15; two that both start at 10:00 stay apart as two cameras. The
        // comparison is strict, so an equal time counts as overlap.
        const auto before = std::find_if(groups.begin() + static_cast<std::ptrdiff_t>(first_of_camera), groups.end(),
                                         [&](const camera_group& g) {
                                             return folder.photos[g.photos.back()].time.clock < start;
                                         });
        if (before != groups.end()) {
            // The photos appended all come later than the group's last one, so back() remains the
            // group's latest photo for the next search.
            before->photos.insert(before->photos.end(), photos.begin(), photos.end());
        } else {
            // The map's list is moved from here, which is why the start time is read before this
            // point.
            groups.push_back({key.first, std::move(photos)});
        }
    }
    return groups;
}

// Prefers the subfolder, but only if every photo lies in it, then the EXIF name, then the number.
// photos must not be empty.
std::string camera_name(const photo_folder& folder, const std::vector<std::size_t>& photos, std::size_t number) {
    const std::string top = top_folder(folder.photos[photos.front()].name);
    if (!top.empty() && std::all_of(photos.begin(), photos.end(),
                                    [&](std::size_t p) { return top_folder(folder.photos[p].name) == top; }))
        return top;
    if (!folder.photos[photos.front()].time.camera.empty()) return folder.photos[photos.front()].time.camera;
    return "camera " + std::to_string(number);
}

// Declared ahead because match_photos calls it; the definition stands in the later unnamed
// namespace, which is the same one within this source.
marks_photos match_camera(const std::vector<flight_mark>& marks, const photo_folder& folder,
                          std::vector<std::size_t> photo_index, stop_request stop);

}  // namespace

// Tries each camera alone first and decides from the outcome: no camera pairs, one does, or
// several do. The photos of a lone camera, or of a folder where none pairs, go through
// match_camera as one list.
marks_photos match_photos(const std::vector<flight_mark>& marks, const photo_folder& folder, stop_request stop) {
    std::vector<std::size_t> all(folder.photos.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    const std::vector<camera_group> groups = photos_by_camera(folder);
    if (groups.size() < 2) return match_camera(marks, folder, std::move(all), stop);
    // Each camera on its own: those whose photos pair with the marks are
    // the flight's.
    std::vector<marks_photos> flights_cameras;
    std::vector<const camera_group*> theirs, not_paired;
    for (const camera_group& group : groups) {
        marks_photos one = match_camera(marks, folder, group.photos, stop);
        // An undecided clock counts as the flight's too: the photos do fit the marks, only in two
        // ways. Setting them apart as another camera's would hide that from the operator.
        if (one.aligned || one.clock_undecided) {
            one.camera = camera_name(folder, group.photos, flights_cameras.size() + 1);
            flights_cameras.push_back(std::move(one));
            theirs.push_back(&group);
        } else {
            not_paired.push_back(&group);
        }
    }
    // With no camera pairing alone, the whole folder is tried once more, so that the caller gets
    // one match to report rather than a rig without cameras.
    if (flights_cameras.empty()) return match_camera(marks, folder, std::move(all), stop);
    // Photos that pair with nothing on their own are another camera's only
    // when no camera of the flight is of their make and model: a subfolder
    // of the flight's own camera goes with it.
    const auto flights_make = [&](const camera_group& g) {
        return std::any_of(theirs.begin(), theirs.end(), [&](const camera_group* t) { return t->camera == g.camera; });
    };
    std::vector<std::size_t> others, same_camera;
    for (const camera_group* g : not_paired) {
        // same_camera holds unpaired groups whose key equals that of a camera of the flight; the
        // rest are another camera's.
        std::vector<std::size_t>& to = flights_make(*g) ? same_camera : others;
        to.insert(to.end(), g->photos.begin(), g->photos.end());
    }
    std::sort(others.begin(), others.end());
    if (flights_cameras.size() == 1) {
        marks_photos one;
        if (same_camera.empty()) {
            one = std::move(flights_cameras.front());
        } else {
            // The two lists are joined without regard to time, as match_camera sorts them.
            // Matching again is needed because the added photos must be sorted into those during
            // the flight and those outside it.
            std::vector<std::size_t> photos = theirs.front()->photos;
            photos.insert(photos.end(), same_camera.begin(), same_camera.end());
            one = match_camera(marks, folder, std::move(photos), stop);
        }
        // The name only serves to tell a rig's cameras apart in the log.
        one.camera.clear();
        one.other_camera_photos = std::move(others);
        return one;
    }

    // Clock, step, residuals and runner-up keep their defaults here, as each camera has its own;
    // readers go through cameras_of for them.
    marks_photos together;
    together.aligned = true;
    // A set, because the cameras share the marks: a mark that two cameras missed is to be listed
    // once.
    std::set<std::size_t> missing;
    for (marks_photos& one : flights_cameras) {
        // One camera that is not aligned, such as one with an undecided clock, makes the whole rig
        // not aligned.
        together.aligned = together.aligned && one.aligned;
        together.valid_marks = one.valid_marks;
        together.from_image_log = together.from_image_log || one.from_image_log;
        together.pairs.insert(together.pairs.end(), one.pairs.begin(), one.pairs.end());
        together.photos_without_mark.insert(together.photos_without_mark.end(), one.photos_without_mark.begin(),
                                            one.photos_without_mark.end());
        together.undecided.insert(together.undecided.end(), one.undecided.begin(), one.undecided.end());
        missing.insert(one.marks_without_photo.begin(), one.marks_without_photo.end());
        together.photos_outside += one.photos_outside;
        together.cameras.push_back(std::move(one));
    }
    together.marks_without_photo.assign(missing.begin(), missing.end());
    together.other_camera_photos = std::move(others);
    // With several cameras of the flight these photos are not matched again, only counted among
    // those outside it.
    together.photos_outside += same_camera.size();
    return together;
}

namespace {

marks_photos match_camera(const std::vector<flight_mark>& marks, const photo_folder& folder,
                          std::vector<std::size_t> photo_index, stop_request stop) {
    alignment_input in;
    std::vector<std::size_t> mark_index;
    for (const flight_mark* m : valid_in_time_order(marks)) {
        in.marks.push_back(microseconds_of(*m->time));
        // The distance from the start of marks gives the mark's index, so valid_in_time_order must
        // return pointers into this very vector. in.marks and mark_index grow together: position i
        // in one is position i in the other.
        mark_index.push_back(static_cast<std::size_t>(m - marks.data()));
    }
    // Folder order follows the clock as shown, while taking the zone off can change the order, and
    // the alignment needs ascending times. The stable sort keeps the folder's order among equal
    // times, which matters when several photos share a whole second.
    std::stable_sort(photo_index.begin(), photo_index.end(), [&](std::size_t a, std::size_t b) {
        return camera_clock_us(folder.photos[a].time) < camera_clock_us(folder.photos[b].time);
    });
    in.step_us = 0;
    for (const std::size_t p : photo_index) {
        in.photos.push_back(camera_clock_us(folder.photos[p].time));
        // The coarsest step holds for all: one photo with whole seconds among others with
        // hundredths makes the step 1 s.
        in.step_us = std::max(in.step_us, photo_step_us(folder.photos[p].time));
    }
    if (in.step_us == 0) in.step_us = photo_step_us(capture_time{});
    marks_photos match;
    photo_alignment a;
    if (const std::optional<std::vector<std::uint64_t>> numbers = logged_numbers(marks, mark_index)) {
        match.from_image_log = true;
        std::vector<std::optional<std::uint64_t>> photo_numbers;
        // Built in the order of photo_index, so that each number stands at the same position as
        // its time in in.photos. A name without a number still takes up its place.
        for (const std::size_t p : photo_index) photo_numbers.push_back(photo_sequence_number(folder.photos[p].name));
        number_alignment by_numbers = align_by_numbers(in, *numbers, photo_numbers, stop);
        match.marks_numbered = by_numbers.marks_numbered;
        match.numbers_ambiguous = by_numbers.ambiguous;
        if (by_numbers.alignment.aligned) {
            match.by = matched_by::log_numbers;
            a = std::move(by_numbers.alignment);
        }
    }
    // Runs both when there is no image log and when its numbers did not align. In the second case
    // from_image_log stays set, and how_matched can say why times were used.
    if (match.by == matched_by::capture_times) a = align_photos(in, stop);
    match.aligned = a.aligned;
    match.clock_undecided = a.clock_undecided;
    match.step_us = in.step_us;
    match.shot_interval = a.shot_interval;
    match.clock = a.clock;
    match.clock_offset = a.clock_offset;
    match.scatter_us = a.scatter_us;
    match.rms_us = a.rms_us;
    match.largest_residual = a.largest_residual;
    match.runner_up = a.runner_up;
    match.residuals = a.residuals;
    match.valid_marks = in.marks.size();
    // From here on, positions in the sorted lists become the caller's indexes. residuals is copied
    // as it is, so the pairs must keep their order for residuals[i] to belong to pairs[i].
    for (const auto& [m, p] : a.pairs) match.pairs.emplace_back(mark_index[m], photo_index[p]);
    for (const undecided_mark& u : a.undecided) {
        undecided_mark& named = match.undecided.emplace_back(undecided_mark{mark_index[u.mark], {}});
        for (const std::size_t p : u.photos) named.photos.push_back(photo_index[p]);
    }
    for (const std::size_t m : a.marks_without_photo) match.marks_without_photo.push_back(mark_index[m]);
    for (const std::size_t p : a.photos_without_mark) match.photos_without_mark.push_back(photo_index[p]);
    match.photos_outside = a.photos_outside.size();
    return match;
}

}  // namespace

std::string clock_offset_text(std::int64_t us, int decimals) {
    std::int64_t unit = 1'000'000, per_second = 1;
    for (int i = 0; i < decimals; ++i) {
        unit /= 10;
        per_second *= 10;
    }
    // Rounds once, in the smallest unit shown, before splitting into hours, minutes and seconds.
    // 59.996 s at two decimals becomes 6000 units and prints as "1 min 0.00 s", where rounding the
    // seconds alone would print 60.00. decimals must be from 1 to 6: a seventh would bring unit to
    // 0 and divide by it.
    const std::int64_t units = (std::llabs(us) + unit / 2) / unit;
    std::string text = us < 0 ? "GPS time - " : "GPS time + ";
    const std::int64_t seconds = units / per_second;
    const std::int64_t h = seconds / 3600, min = seconds / 60 % 60;
    if (h > 0) text += std::to_string(h) + " h ";
    // Minutes are shown after hours even when 0, so that 7200 s reads "2 h 0 min 0.00 s".
    if (h > 0 || min > 0) text += std::to_string(min) + " min ";
    char s[32];
    std::snprintf(s, sizeof s, "%lld.%0*lld s", static_cast<long long>(seconds % 60), decimals,
                  static_cast<long long>(units % per_second));
    return text + s;
}

std::vector<std::string> photo_summary_lines(const marks_photos& match) {
    std::vector<std::string> lines;
    // A rig: each camera's lines, its name before them.
    for (const marks_photos& one : match.cameras)
        for (const std::string& line : photo_summary_lines(one)) lines.push_back(quoted_name(one.camera) + ": " + line);
    if (!match.cameras.empty()) return lines;
    if (match.from_image_log) lines.push_back(how_matched(match));
    if (match.aligned) lines.push_back("camera clock: " + clock_offset_text(match.clock_offset));
    lines.push_back("photos: " + std::to_string(match.pairs.size() + match.photos_without_mark.size()) +
                    ", time marks: " + std::to_string(match.valid_marks) +
                    ", matched: " + std::to_string(match.pairs.size()));
    if (match.aligned) {
        lines.push_back("residuals: rms " + milliseconds_text(match.rms_us, 0) + ", largest " +
                        milliseconds_text(match.largest_residual, 0));
        // The next best clock is told only where the capture times chose the clock; a match by
        // numbers does not rest on that choice.
        if (match.by == matched_by::capture_times) lines.push_back(how_sure(match));
    }
    return lines;
}

std::vector<std::string> photo_problem_lines(const marks_photos& match, const std::vector<flight_mark>& marks,
                                             const photo_folder& folder) {
    std::vector<std::string> lines;
    // Writes a heading with the count, then at most listed_at_most lines, then the rest as a
    // number: 23 items give the heading, 20 lines and "... and 3 more". An empty kind writes
    // nothing.
    const auto listed = [&](std::size_t count, const char* what, auto&& line_of, const auto& items) {
        if (count == 0) return;
        lines.push_back(std::string(what) + ": " + std::to_string(count));
        for (std::size_t i = 0; i < items.size() && i < listed_at_most; ++i) lines.push_back(line_of(items[i]));
        if (items.size() > listed_at_most)
            lines.push_back("... and " + std::to_string(items.size() - listed_at_most) + " more");
    };
    // Photos of a camera that pairs with no mark: never the flight's.
    listed(match.other_camera_photos.size(), "photos of another camera, not matched",
           [&](std::size_t p) {
               const photo& ph = folder.photos[p];
               return "photo of another camera: " + quoted_name(ph.name) +
                      (ph.time.camera.empty() ? std::string() : ", by " + quoted_name(ph.time.camera));
           },
           match.other_camera_photos);
    for (const marks_photos& one : match.cameras)
        for (const std::string& line : photo_problem_lines(one, marks, folder))
            lines.push_back(quoted_name(one.camera) + ": " + line);
    if (!match.cameras.empty()) return lines;
    // Tested before aligned, as otherwise photos that fit in two ways could be reported as fitting
    // in none.
    if (match.clock_undecided) {
        lines.push_back(undecided_clock_line(match));
        return lines;
    }
    if (!match.aligned) {
        // Without a valid mark or without photos there was nothing to match, so no mismatch is
        // reported.
        if (match.valid_marks > 0 && !folder.photos.empty())
            lines.push_back("photos and time marks do not match: no camera-clock offset puts the photos on the marks");
        return lines;
    }
    listed(match.photos_without_mark.size(), "photos without a time mark",
           [&](std::size_t p) {
               const photo& ph = folder.photos[p];
               // match is a single camera's here, since a rig has returned above after calling
               // this for each camera; its clock is thus the one for this photo.
               const epoch_time gps{std::chrono::microseconds{photo_gps_us(ph.time, match)}};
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
    listed(match.undecided.size(), "time marks whose photo cannot be told",
           [&](const undecided_mark& u) {
               std::string line = "time mark " + std::to_string(marks[u.mark].number) + " at " +
                                  time_text(*marks[u.mark].time) + ": cannot tell which photo it took: ";
               for (std::size_t i = 0; i < u.photos.size(); ++i)
                   line += (i > 0 ? " or " : "") + quoted_name(folder.photos[u.photos[i]].name);
               return line;
           },
           match.undecided);
    return lines;
}

std::vector<std::optional<std::uint64_t>> output_numbers(const marks_report& report) {
    // One entry per mark in the report's own order, empty until numbered. If the first mark is at
    // 10 s, the second is not valid and the third is at 5 s, the result is 2, none, 1.
    std::vector<std::optional<std::uint64_t>> numbers(report.marks.size());
    if (report.run.output.empty()) return numbers;
    std::uint64_t next = 1;
    for (const flight_mark* m : valid_in_time_order(report.marks))
        numbers[static_cast<std::size_t>(m - report.marks.data())] = next++;
    return numbers;
}

}  // namespace rnxmark
