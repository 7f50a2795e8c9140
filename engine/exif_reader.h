// The capture time of a photo from the head of its file: EXIF's
// DateTimeOriginal, SubSecTimeOriginal and OffsetTimeOriginal, in a JPEG's
// APP1 segment or in a TIFF-based raw (DNG, ARW, NEF, CR2, ORF, RW2, PEF).
// Nothing else of the file is read, and any byte sequence is safe to give:
// what does not read as these tags gives no time.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "epoch_time.h"

namespace rnxmark {

struct capture_time {
    epoch_time clock;             // as the camera's clock said it
    bool has_subseconds = false;  // false: whole seconds only
    std::optional<std::chrono::minutes> utc_offset{};  // of the camera's clock, when it says
    // "Make Model serial" as far as the EXIF says them (Make, Model, the
    // body's serial number); empty when it says none.
    std::string camera{};
    bool camera_serial = false;  // the camera says its serial number
};

struct exif_reading {
    std::optional<capture_time> time{};
    // When the tags lie beyond the bytes given: how many from the file's
    // start to give again (0: the answer is final).
    std::size_t more = 0;
};

// More than this from a file's start is never asked for: the tags of every
// camera file we know sit in its first few KiB.
inline constexpr std::size_t largest_exif_head = 1 << 20;

exif_reading read_capture_time(std::span<const unsigned char> head);

}  // namespace rnxmark
