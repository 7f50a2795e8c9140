// The ISO base media walk takes the head of any HEIC or CR3 file in a photos
// folder: whatever the bytes, it answers without reading past them, asks
// for more only beyond them and within its limit, and what it finds are
// stretches that start no later than they end and end within the limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "photos/iso_media.h"

namespace {

constexpr std::size_t largest = 1 << 20;

void check(const std::optional<rnxmark::head_stretch>& s) {
    if (s && (s->begin > s->end || s->end > largest)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const rnxmark::iso_media_exif found = rnxmark::find_iso_media_exif(std::span(data, size), largest);
    if (found.more != 0 && (found.more <= size || found.more > largest)) std::abort();
    check(found.tiff);
    check(found.camera_tiff);
    check(found.exif_tiff);
    check(found.gps_tiff);
    if (found.gps_more != 0 && (found.gps_more <= size || found.gps_more > largest)) std::abort();
    return 0;
}
