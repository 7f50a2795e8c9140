// The EXIF reader takes the head of any file in a photos folder: whatever
// the bytes, it answers without reading past them, asks for more only
// within its limit, and a time it gives is a real calendar time. A head cut
// anywhere and then given as asked reads as the whole head does.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "photos/exif_reader.h"

namespace {

void check(const rnxmark::exif_reading& r, std::size_t size) {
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
    // The same head cut short, then grown as the reader asks.
    std::size_t cut = 1 + data[0] % (size - 1);
    rnxmark::exif_reading r = rnxmark::read_capture_time(all.first(cut));
    check(r, cut);
    while (r.more != 0 && r.more < size) {
        cut = r.more;
        r = rnxmark::read_capture_time(all.first(cut));
        check(r, cut);
    }
    if (r.more == 0 && cut < size && (r.time.has_value() != whole.time.has_value() ||
                                      (r.time && r.time->clock != whole.time->clock)))
        std::abort();
    return 0;
}
