// The EXIF reader takes the head of any file in a photos folder: whatever
// the bytes, it answers without reading past them, asks for more only
// within its limit, and a time it gives is a real calendar time. A head cut
// anywhere and then grown as a photo file's is reads as the whole head does,
// in passes that add up to no more than three times what it read.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <optional>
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
    // The same head read from a cut on, grown as a photo file's is; each
    // pass of the reader goes over the whole head read so far.
    std::size_t read = 0, passed = 0;
    const std::optional<rnxmark::capture_time> grown = rnxmark::capture_time_from(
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
    if (grown.has_value() != whole.time.has_value() || (grown && grown->clock != whole.time->clock)) std::abort();
    return 0;
}
