// Where a photo in an ISO base media file keeps its EXIF: HEIF/HEIC (the
// Exif item of the file's meta box, found through iinf and iloc) and
// Canon's CR3 (the CMT1, CMT2 and CMT4 boxes of its moov box's Canon uuid box).
// Only box headers and those few boxes are read; every box is stepped over
// by its size, so the walk is linear in the bytes given, and any byte
// sequence is safe: what does not read as these boxes gives nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace rnxmark {

// A stretch of the head, [begin, end).
struct head_stretch {
    std::size_t begin = 0;
    std::size_t end = 0;
};

struct iso_media_exif {
    // A whole EXIF TIFF structure (HEIF's Exif item): IFD0 points on to the
    // Exif IFD.
    std::optional<head_stretch> tiff{};
    // CR3: a TIFF structure whose IFD0 holds the make and model (CMT1), and
    // one whose IFD0 is the Exif IFD itself (CMT2).
    std::optional<head_stretch> camera_tiff{};
    std::optional<head_stretch> exif_tiff{};
    // CR3: a TIFF structure whose IFD0 is the GPS IFD (CMT4).
    std::optional<head_stretch> gps_tiff{};
    // When CMT4 may lie beyond the bytes given: how many to give again.
    std::size_t gps_more = 0;
    // When what is looked for lies beyond the bytes given: how many from
    // the file's start to give again (0: the answer is final).
    std::size_t more = 0;
};

// Whether the head starts as an ISO base media file does (an ftyp box).
bool is_iso_media(std::span<const unsigned char> head);

// Never asks for more than `largest` bytes.
iso_media_exif find_iso_media_exif(std::span<const unsigned char> head, std::size_t largest);

}  // namespace rnxmark
