// Tiny photo files with the EXIF capture-time tags, written here: a JPEG
// with an APP1 segment, a TIFF-based raw, a HEIC and a CR3. No image data
// worth the name.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace rnxmark::testing {

struct exif_tags {
    std::string date_time;  // "2026:06:01 12:00:05"; empty: no tag
    std::string sub_sec{};    // "25"; empty: no tag
    std::string offset{};     // "+02:00"; empty: no tag
    bool big_endian = false;
    std::string make{};    // empty: no tag
    std::string model{};   // empty: no tag
    std::string serial{};  // the body's serial number; empty: no tag
    bool digitized = false;  // the time and fraction as the digitized ones, no original ones
};

// The TIFF structure: header, IFD0 pointing to the Exif IFD, the tags.
std::string exif_tiff(const exif_tags& tags);
std::string jpeg_with_exif(const exif_tags& tags);
// A raw as DNG, ARW, NEF and the others are: a TIFF file, padded like
// image data.
std::string raw_with_exif(const exif_tags& tags);
// A HEIF/HEIC file: ftyp, a meta box whose iinf and iloc point at the Exif
// item in mdat (before the image or after it), and the image's bytes.
std::string heic_with_exif(const exif_tags& tags, bool exif_first = false);
// A Canon CR3: ftyp, a moov box with Canon's uuid box holding CMT1 (make
// and model) and CMT2 (the Exif IFD as a TIFF structure of its own).
std::string cr3_with_exif(const exif_tags& tags);

// The EXIF texts of a time `seconds` after 2026-06-01 00:00:00 on the
// camera's clock; whole seconds drop the fraction as such cameras do.
exif_tags tags_at(double seconds, bool whole_seconds = false);

// A camera's card: DCIM/100MSDCF/DSC00001.JPG on, each shot (seconds after
// 10:00:00 GPS time on 2026-06-01, as flight_file's marks) 2 h 0.5 s ahead
// by the camera's clock, with a raw beside every fifth JPEG, and what else
// lies on cards: a hidden file, a text file, a broken photo.
void write_card(const std::filesystem::path& card, const std::vector<double>& shots);

}  // namespace rnxmark::testing
