// The capture time of a photo from the head of its file: EXIF's
// DateTimeOriginal, SubSecTimeOriginal and OffsetTimeOriginal, in a JPEG's
// APP1 segment, in a TIFF-based raw (DNG, ARW, NEF, CR2, ORF, RW2, PEF, TIFF,
// IIQ), or in the boxes of an ISO base media file (HEIC, CR3: iso_media.h);
// and where the drone says it was, from the same EXIF's GPS IFD (a CR3's
// CMT4) and from the XMP packet of a JPEG's APP1 segment or of a raw's
// IFD0 (drone_xmp.h). Nothing else of the file is read, and any byte
// sequence is safe to give: what does not read as these tags gives no time
// and no place.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "photos/photo_position.h"
#include "rinex/epoch_time.h"

namespace rnxmark {

struct capture_time {
    epoch_time clock;             // as the camera's clock said it
    bool has_subseconds = false;  // false: whole seconds only
    // The step its digits give: a second for whole seconds, 0.01 s for two
    // digits of SubSec; the time is truncated to it.
    std::int64_t step_us = 1'000'000;
    std::optional<std::chrono::minutes> utc_offset{};  // of the camera's clock, when it says
    // "Make Model serial" as far as the EXIF says them (Make, Model, the
    // body's serial number); empty when it says none.
    std::string camera{};
    bool camera_serial = false;  // the camera says its serial number
    // The EXIF has no original time: this is the digitized one, which
    // cameras write alike when they write it.
    bool digitized = false;
};

struct exif_reading {
    std::optional<capture_time> time{};
    // The drone's own position and attitude, from the EXIF GPS tags and the
    // XMP packet (photo_position.h).
    photo_place place{};
    // When the tags lie beyond the bytes given: how many from the file's
    // start to give again (0: the answer is final).
    std::size_t more = 0;
};

// More than this from a file's start is never asked for: the tags of every
// camera file we know sit in its first few KiB.
inline constexpr std::size_t largest_exif_head = 1 << 20;

// How much of a head to read. The place costs a JPEG more: its XMP packet
// follows the EXIF segment, which a thumbnail makes tens of KiB long, so
// reading it takes about four times the bytes of the time alone; a photo
// check that needs no place does not pay for it.
enum class head_part { time, time_and_place };

exif_reading read_capture_time(std::span<const unsigned char> head, head_part part = head_part::time_and_place);

// What is read of a file first: the tags of camera files sit in their
// first few KiB, so the image data is never read. For the place, a JPEG's
// segments are walked up to its image data for the XMP packet that drones
// write after the EXIF, so a large EXIF segment (a thumbnail) is read past.
inline constexpr std::size_t first_exif_head = 16 * 1024;

// Reads up to into.size() bytes at `offset`; fewer only at the file's end.
using head_reader = std::function<std::size_t(std::uint64_t offset, std::span<unsigned char> into)>;

// The time and place of a file from its head (more is 0), read through `read` from
// `first` bytes on. Each byte is read once, and where the tags lie further
// the head at least doubles (up to largest_exif_head), so however the file
// asks for more (fill bytes, thousands of tiny segments), the reader's
// passes over the head add up to at most three times the bytes read.
exif_reading read_photo_head(const head_reader& read, std::size_t first = first_exif_head,
                             head_part part = head_part::time_and_place);

// The capture time alone of read_photo_head.
std::optional<capture_time> capture_time_from(const head_reader& read, std::size_t first = first_exif_head);

}  // namespace rnxmark
