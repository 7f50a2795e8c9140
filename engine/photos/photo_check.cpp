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
        if (!marks[m].logged_number) return std::nullopt;
        numbers.push_back(*marks[m].logged_number);
    }
    if (numbers.empty()) return std::nullopt;
    return numbers;
}

std::string how_matched(const marks_photos& match) {
    if (match.by == matched_by::log_numbers) return "photos matched by their numbers in the image log";
    if (match.marks_numbered == 0)
        return "photos matched by their capture times: no photo's name carries a number of the image log";
    if (match.numbers_ambiguous)
        return "photos matched by their capture times: the image log's numbers fit the photos of two flights alike";
    return "photos matched by their capture times: too few photos with the image log's numbers were taken at its marks";
}

// How sure the clock is: how many the next best clock matches.
std::string how_sure(const marks_photos& match) {
    if (!match.runner_up)
        return "next best camera clock: none matches " + std::to_string(fewest_pairs(match.valid_marks)) +
               " or more of the marks";
    return "next best camera clock: " + clock_offset_text(match.runner_up->clock_offset) +
           ", matched: " + std::to_string(match.runner_up->pairs) + " (" + std::to_string(match.runner_up->fewer) + " fewer)";
}

std::string undecided_clock_line(const marks_photos& match) {
    std::string other = clock_offset_text(match.runner_up->clock_offset, 1);
    other.erase(0, std::string_view("GPS time ").size());
    std::int64_t first = match.clock_offset, second = match.runner_up->clock_offset;
    if (second < first) {
        other = clock_offset_text(first, 1).erase(0, std::string_view("GPS time ").size());
        first = match.runner_up->clock_offset;
    }
    char interval[32];
    std::snprintf(interval, sizeof interval, "%.1f s", static_cast<double>(match.shot_interval) / 1e6);
    return "camera clock: cannot tell between " + clock_offset_text(first, 1) + " and " + other + ": " +
           (match.whole_seconds ? "the photos' times have whole seconds only and the shots come every "
                                : "nothing in the flight tells them apart and the shots come every ") +
           interval;
}

}  // namespace

std::int64_t camera_clock_us(const capture_time& time) {
    // A camera that says its zone gives UTC, which the offset then holds
    // apart from GPS time with the leap seconds.
    const epoch_time utc = time.utc_offset ? time.clock - *time.utc_offset : time.clock;
    return utc.time_since_epoch().count();
}

std::int64_t photo_gps_us(const capture_time& time, std::int64_t clock_offset) {
    return camera_clock_us(time) - clock_offset;
}

std::vector<const marks_photos*> cameras_of(const marks_photos& match) {
    std::vector<const marks_photos*> cameras;
    for (const marks_photos& one : match.cameras) cameras.push_back(&one);
    if (cameras.empty()) cameras.push_back(&match);
    return cameras;
}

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
    const std::size_t slash = name.find('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

// The folder's photos by camera, each in the folder's order. Without a
// serial number, photos of one make and model in different subfolders are
// of different cameras when their times overlap (a rig fires all at once);
// subfolders one after the other are one camera's (a card's flights).
std::vector<std::vector<std::size_t>> photos_by_camera(const photo_folder& folder) {
    std::map<std::pair<std::string, std::string>, std::vector<std::size_t>> by_folder;
    for (std::size_t p = 0; p < folder.photos.size(); ++p) {
        const capture_time& t = folder.photos[p].time;
        by_folder[{t.camera + (t.camera_serial ? "\n" : ""),
                   t.camera_serial ? std::string() : top_folder(folder.photos[p].name)}]
            .push_back(p);
    }
    std::vector<std::vector<std::size_t>> groups;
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
        const auto before = std::find_if(groups.begin() + static_cast<std::ptrdiff_t>(first_of_camera), groups.end(),
                                         [&](const std::vector<std::size_t>& g) {
                                             return folder.photos[g.back()].time.clock < start;
                                         });
        if (before != groups.end()) {
            before->insert(before->end(), photos.begin(), photos.end());
        } else {
            groups.push_back(std::move(photos));
        }
    }
    return groups;
}

std::string camera_name(const photo_folder& folder, const std::vector<std::size_t>& photos, std::size_t number) {
    const std::string top = top_folder(folder.photos[photos.front()].name);
    if (!top.empty() && std::all_of(photos.begin(), photos.end(),
                                    [&](std::size_t p) { return top_folder(folder.photos[p].name) == top; }))
        return top;
    if (!folder.photos[photos.front()].time.camera.empty()) return folder.photos[photos.front()].time.camera;
    return "camera " + std::to_string(number);
}

marks_photos match_camera(const std::vector<flight_mark>& marks, const photo_folder& folder,
                          std::vector<std::size_t> photo_index);

}  // namespace

marks_photos match_photos(const std::vector<flight_mark>& marks, const photo_folder& folder) {
    std::vector<std::size_t> all(folder.photos.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    const std::size_t fewest = fewest_pairs(valid_in_time_order(marks).size());
    std::vector<std::vector<std::size_t>> rig;
    std::size_t others = 0;
    for (std::vector<std::size_t>& photos : photos_by_camera(folder))
        if (photos.size() >= fewest) rig.push_back(std::move(photos));
        else others += photos.size();
    if (rig.size() < 2) return match_camera(marks, folder, std::move(all));

    marks_photos together;
    together.aligned = true;
    std::set<std::size_t> missing;
    for (std::vector<std::size_t>& photos : rig) {
        marks_photos one = match_camera(marks, folder, photos);
        one.camera = camera_name(folder, photos, together.cameras.size() + 1);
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
    together.photos_outside += others;
    return together;
}

namespace {

marks_photos match_camera(const std::vector<flight_mark>& marks, const photo_folder& folder,
                          std::vector<std::size_t> photo_index) {
    alignment_input in;
    std::vector<std::size_t> mark_index;
    for (const flight_mark* m : valid_in_time_order(marks)) {
        in.marks.push_back(microseconds_of(*m->time));
        mark_index.push_back(static_cast<std::size_t>(m - marks.data()));
    }
    std::stable_sort(photo_index.begin(), photo_index.end(), [&](std::size_t a, std::size_t b) {
        return camera_clock_us(folder.photos[a].time) < camera_clock_us(folder.photos[b].time);
    });
    for (const std::size_t p : photo_index) {
        in.photos.push_back(camera_clock_us(folder.photos[p].time));
        if (!folder.photos[p].time.has_subseconds) in.whole_seconds = true;
    }
    marks_photos match;
    photo_alignment a;
    if (const std::optional<std::vector<std::uint64_t>> numbers = logged_numbers(marks, mark_index)) {
        match.from_image_log = true;
        std::vector<std::optional<std::uint64_t>> photo_numbers;
        for (const std::size_t p : photo_index) photo_numbers.push_back(photo_sequence_number(folder.photos[p].name));
        number_alignment by_numbers = align_by_numbers(in, *numbers, photo_numbers);
        match.marks_numbered = by_numbers.marks_numbered;
        match.numbers_ambiguous = by_numbers.ambiguous;
        if (by_numbers.alignment.aligned) {
            match.by = matched_by::log_numbers;
            a = std::move(by_numbers.alignment);
        }
    }
    if (match.by == matched_by::capture_times) a = align_photos(in);
    match.aligned = a.aligned;
    match.clock_undecided = a.clock_undecided;
    match.whole_seconds = in.whole_seconds;
    match.shot_interval = a.shot_interval;
    match.clock_offset = a.clock_offset;
    match.largest_residual = a.largest_residual;
    match.runner_up = a.runner_up;
    match.residuals = a.residuals;
    match.valid_marks = in.marks.size();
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
    const std::int64_t units = (std::llabs(us) + unit / 2) / unit;
    std::string text = us < 0 ? "GPS time - " : "GPS time + ";
    const std::int64_t seconds = units / per_second;
    const std::int64_t h = seconds / 3600, min = seconds / 60 % 60;
    if (h > 0) text += std::to_string(h) + " h ";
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
        for (const std::string& line : photo_summary_lines(one)) lines.push_back(one.camera + ": " + line);
    if (!match.cameras.empty()) return lines;
    if (match.from_image_log) lines.push_back(how_matched(match));
    if (match.aligned) lines.push_back("camera clock: " + clock_offset_text(match.clock_offset));
    lines.push_back("photos: " + std::to_string(match.pairs.size() + match.photos_without_mark.size()) +
                    ", time marks: " + std::to_string(match.valid_marks) +
                    ", matched: " + std::to_string(match.pairs.size()));
    if (match.aligned) {
        lines.push_back("largest residual: " + seconds_text(match.largest_residual));
        if (match.by == matched_by::capture_times) lines.push_back(how_sure(match));
    }
    return lines;
}

std::vector<std::string> photo_problem_lines(const marks_photos& match, const std::vector<flight_mark>& marks,
                                             const photo_folder& folder) {
    std::vector<std::string> lines;
    for (const marks_photos& one : match.cameras)
        for (const std::string& line : photo_problem_lines(one, marks, folder)) lines.push_back(one.camera + ": " + line);
    if (!match.cameras.empty()) return lines;
    if (match.clock_undecided) {
        lines.push_back(undecided_clock_line(match));
        return lines;
    }
    if (!match.aligned) {
        if (match.valid_marks > 0 && !folder.photos.empty())
            lines.push_back("photos and time marks do not match: no camera-clock offset puts the photos on the marks");
        return lines;
    }
    const auto listed = [&](std::size_t count, const char* what, auto&& line_of, const auto& items) {
        if (count == 0) return;
        lines.push_back(std::string(what) + ": " + std::to_string(count));
        for (std::size_t i = 0; i < items.size() && i < listed_at_most; ++i) lines.push_back(line_of(items[i]));
        if (items.size() > listed_at_most)
            lines.push_back("... and " + std::to_string(items.size() - listed_at_most) + " more");
    };
    listed(match.photos_without_mark.size(), "photos without a time mark",
           [&](std::size_t p) {
               const photo& ph = folder.photos[p];
               const epoch_time gps{std::chrono::microseconds{photo_gps_us(ph.time, match.clock_offset)}};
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

}  // namespace rnxmark
