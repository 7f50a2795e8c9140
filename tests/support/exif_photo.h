// Tiny photo files with the EXIF capture-time tags, written here: a JPEG
// with an APP1 segment, a TIFF-based raw, a HEIC and a CR3. No image data
// worth the name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rnxmark::testing {

// A rational as the tags hold it, numerator over denominator.
struct exif_rational_value {
    std::uint32_t numerator = 0;
    std::uint32_t denominator = 1;
};

// The GPS IFD's tags; an empty one is left out.
struct gps_ifd_tags {
    std::string latitude_ref = "N";
    std::vector<exif_rational_value> latitude{};
    std::string longitude_ref = "E";
    std::vector<exif_rational_value> longitude{};
    int altitude_ref = -1;  // -1: no tag
    std::vector<exif_rational_value> altitude{};
    std::vector<exif_rational_value> time_stamp{};
    std::string date_stamp{};
    std::uint16_t rational_type = 5;  // 10 for SRATIONAL
    // Blank bytes before the GPS IFD: a GPS IFD far into the EXIF.
    std::size_t gap = 0;
};

struct exif_tags {
    std::string date_time;  // "2026:06:01 12:00:05"; empty: no tag
    std::string sub_sec{};    // "25"; empty: no tag
    std::string offset{};     // "+02:00"; empty: no tag
    bool big_endian = false;
    std::string make{};    // empty: no tag
    std::string model{};   // empty: no tag
    std::string serial{};  // the body's serial number; empty: no tag
    bool digitized = false;  // the time and fraction as the digitized ones, no original ones
    std::optional<gps_ifd_tags> gps{};  // none: no GPS IFD
    // An XMP packet: a JPEG's APP1 segment after the EXIF's, a raw's tag
    // 700 (a CR3 and a HEIC carry none here); empty: none.
    std::string xmp{};
};

// A DJI drone's XMP packet with these attributes of its rdf:Description
// ("drone-dji:GpsLatitude=\"+22.5\"" ...), or these elements when
// `as_elements`.
std::string dji_xmp(const std::vector<std::pair<std::string, std::string>>& tags, bool as_elements = false);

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
// and model), CMT2 (the Exif IFD as a TIFF structure of its own) and, with
// GPS tags, CMT4 (the GPS IFD as one).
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
