// The EXIF reader takes the head of any file in a photos folder: whatever
// the bytes, it answers without reading past them, asks for more only
// within its limit, a time it gives is a real calendar time, and a
// position it gives is one (within +-90/+-180, not the zeros of no fix,
// its fault none). A head cut anywhere and then grown as a photo file's is
// reads as the whole head does, time and place, in passes that add up to
// no more than three times what it read.
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <optional>
#include <span>

#include "photos/exif_reader.h"

namespace {

void check(const std::optional<rnxmark::yaw_pitch_roll>& a) {
    if (a && (!std::isfinite(a->yaw) || !std::isfinite(a->pitch) || !std::isfinite(a->roll))) std::abort();
}

void check(const rnxmark::photo_place& place) {
    if (const auto& p = place.position) {
        if (place.fault != rnxmark::position_fault::none) std::abort();
        if (!(std::abs(p->latitude) <= 90) || !(std::abs(p->longitude) <= 180)) std::abort();
        if (p->latitude == 0 && p->longitude == 0) std::abort();
        if (p->altitude && !std::isfinite(*p->altitude)) std::abort();
    }
    check(place.attitude.flight);
    check(place.attitude.gimbal);
}

bool same_place(const rnxmark::photo_place& a, const rnxmark::photo_place& b) {
    if (a.fault != b.fault || a.position.has_value() != b.position.has_value()) return false;
    if (a.attitude.flight.has_value() != b.attitude.flight.has_value()) return false;
    if (a.attitude.gimbal.has_value() != b.attitude.gimbal.has_value()) return false;
    return !a.position || (a.position->latitude == b.position->latitude && a.position->longitude == b.position->longitude);
}

void check(const rnxmark::exif_reading& r, std::size_t size) {
    check(r.place);
    if (r.more != 0 && (r.more <= size || r.more > rnxmark::largest_exif_head)) std::abort();
    if (r.time) {
        const auto day = std::chrono::floor<std::chrono::days>(r.time->clock);
        if (!std::chrono::year_month_day{std::chrono::sys_days{day.time_since_epoch()}}.ok()) std::abort();
        if (r.time->utc_offset && std::chrono::abs(*r.time->utc_offset) > std::chrono::hours{15}) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> all(data, size);
    const rnxmark::exif_reading whole = rnxmark::read_capture_time(all);
    check(whole, size);
    if (whole.more != 0 || size < 2) return 0;
    // The same head read from a cut on, grown as a photo file's is; each
    // pass of the reader goes over the whole head read so far.
    std::size_t read = 0, passed = 0;
    const rnxmark::exif_reading grown = rnxmark::read_photo_head(
        [&](std::uint64_t offset, std::span<unsigned char> into) {
            if (offset != read) std::abort();
            const std::size_t n = std::min(into.size(), size - read);
            std::copy_n(data + read, n, into.data());
            read += n;
            passed += read;
            check(rnxmark::read_capture_time(all.first(read)), read);
            return n;
        },
        1 + data[0] % (size - 1));
    if (passed > 3 * std::min(size, rnxmark::largest_exif_head)) std::abort();
    if (grown.time.has_value() != whole.time.has_value() || (grown.time && grown.time->clock != whole.time->clock))
        std::abort();
    if (!same_place(grown.place, whole.place)) std::abort();
    return 0;
}
