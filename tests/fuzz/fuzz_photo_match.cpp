// The photo check and the mend, on any marks and photos: whatever the
// times, steps and cameras, each match keeps the order of marks and photos,
// settles every mark once, and a mend makes marks only for photos the match
// left without one, each within the bound a made mark may have.
//
// The input is read as records: a byte that says what comes (a mark, a
// photo of one of three cameras, with its step), then two bytes of time
// after the one before (ms; a large value jumps an hour).
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "photos/mend_plan.h"
#include "photos/photo_check.h"
#include "rinex/full_time.h"

namespace {

using namespace rnxmark;

full_time mark_at(std::int64_t ms) {
    const auto whole = ms / 1000;
    char line[64];
    std::snprintf(line, sizeof line, "> 2026 06 01 %02lld %02lld %02lld.%03lld0000  5  0",
                  static_cast<long long>(whole / 3600 % 24), static_cast<long long>(whole / 60 % 60),
                  static_cast<long long>(whole % 60), static_cast<long long>(ms % 1000));
    return read_full_time(line);
}

// Each valid mark paired, undecided or without a photo, once; the pairs in
// the order of marks and of photos alike.
void check_camera(const marks_photos& m, const std::vector<flight_mark>& marks, std::size_t photos) {
    std::vector<int> settled(marks.size());
    std::size_t last_mark = 0, last_photo = 0;
    for (std::size_t i = 0; i < m.pairs.size(); ++i) {
        const auto [mark, photo] = m.pairs[i];
        if (mark >= marks.size() || photo >= photos) std::abort();
        if (i > 0 && (mark <= last_mark || photo <= last_photo)) std::abort();
        last_mark = mark;
        last_photo = photo;
        ++settled[mark];
    }
    if (m.residuals.size() != m.pairs.size()) std::abort();
    for (const undecided_mark& u : m.undecided) ++settled[u.mark];
    for (const std::size_t mark : m.marks_without_photo) ++settled[mark];
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (settled[i] != (marks[i].valid ? 1 : 0)) std::abort();
    if (m.aligned && m.clock_undecided) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t records_at_most = 600;
    std::vector<flight_mark> marks;
    photo_folder folder;
    std::int64_t mark_ms = 10 * 3600 * 1000, photo_ms = 12 * 3600 * 1000;
    for (std::size_t at = 0; at + 3 <= size && marks.size() + folder.photos.size() < records_at_most; at += 3) {
        const std::uint8_t kind = data[at];
        const int step = (data[at + 1] << 8) | data[at + 2];
        const std::int64_t ahead = step >= 60000 ? 3'600'000 : step;
        if (kind % 4 == 0) {
            mark_ms += ahead;
            if (mark_ms >= 24LL * 3600 * 1000) break;
            flight_mark m;
            m.number = marks.size() + folder.photos.size() + 1;
            m.valid = (kind & 0x80) == 0;
            m.time = mark_at(mark_ms);
            marks.push_back(m);
        } else {
            photo_ms += ahead;
            capture_time t;
            t.clock = epoch_time{std::chrono::sys_days{std::chrono::year{2026} / 6 / 1}.time_since_epoch()} +
                      std::chrono::milliseconds{photo_ms};
            t.has_subseconds = (kind & 0x10) == 0;
            t.step_us = (kind & 0x20) ? 1000 : 10'000;
            static const char* cameras[] = {"", "SONY ILX-LR1", "Google Pixel 7"};
            t.camera = cameras[kind % 4 - 1];
            char name[32];
            std::snprintf(name, sizeof name, "%s/DSC%05zu.JPG", (kind & 0x40) ? "B" : "A", folder.photos.size() + 1);
            folder.photos.push_back({name, t});
        }
    }
    std::stable_sort(folder.photos.begin(), folder.photos.end(),
                     [](const photo& a, const photo& b) { return a.time.clock < b.time.clock; });
    const marks_photos match = match_photos(marks, folder);
    for (const marks_photos* camera : cameras_of(match)) check_camera(*camera, marks, folder.photos.size());
    const mend_plan plan = plan_mend(marks, match, folder);
    if (plan.refused() && (!plan.made.empty() || !plan.left_out.empty())) std::abort();
    const std::set<std::size_t> without(match.photos_without_mark.begin(), match.photos_without_mark.end());
    for (const made_mark& made : plan.made)
        if (!without.contains(made.photo) || made.bound_us > farthest_made_mark_us || made.bound_us <= 0) std::abort();
    return 0;
}
