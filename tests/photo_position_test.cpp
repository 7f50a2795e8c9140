// The drone's own position and attitude as a photo's head gives them: the
// EXIF GPS IFD in every container, DJI's XMP as attributes and elements,
// the faults that keep a position out, and the head read as far as they lie.
#include <gtest/gtest.h>

#include <cstdio>

#include "exif_photo.h"
#include "photos/exif_reader.h"
#include "photos/photo_folder.h"
#include "rinex/time_text.h"
#include "temp_folder.h"

namespace rnxmark {
namespace {

using testing::dji_xmp;
using testing::exif_tags;
using testing::gps_ifd_tags;

// Hands the whole string to the parser as the head, so no further read can follow. Where the head
// is too short, the result says so in `more`, which is why callers check it is 0 before they judge
// the rest.
exif_reading read(const std::string& bytes) {
    return read_capture_time({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
}

// The whole head read as a photo file's is, counting the reads.
exif_reading read_as_a_file(const std::string& bytes, std::size_t* reads = nullptr,
                            head_part part = head_part::time_and_place, std::size_t* bytes_read = nullptr) {
    // The callback stands in for a file: it is given an offset and a span to fill, and returns how
    // many bytes it put there, fewer than asked at the end of the string.
    return read_photo_head(
        [&](std::uint64_t offset, std::span<unsigned char> into) {
            if (reads) ++*reads;
            // The offset is compared first because the subtraction is unsigned: past the end it
            // would wrap round to a huge count. From there on the callback gives 0 bytes, as a
            // file does at its end.
            const std::size_t n = offset < bytes.size() ? std::min(into.size(), bytes.size() - offset) : 0;
            std::copy_n(bytes.data() + offset, n, into.data());
            // Counts the bytes delivered, not those asked for, so a read cut short by the end of
            // the string adds only what was there.
            if (bytes_read) *bytes_read += n;
            return n;
        },
        first_exif_head, part);
}

// There is no default case, so a compiler that warns about unhandled enumerators can point here
// when a fault is added. The "?" below is reached only by a value that has no case.
std::string fault_name(position_fault f) {
    switch (f) {
        case position_fault::none: return "none";
        case position_fault::zero_filled: return "zero-filled";
        case position_fault::bad_reference: return "bad reference";
        case position_fault::out_of_range: return "out of range";
        case position_fault::unreadable: return "unreadable";
    }
    return "?";
}

// "22.5748792 113.9421000 126.620 sea 10:00:05.500000 2026-06-01 10:00:05.5000000 exif",
// or the fault.
std::string place_text(const photo_place& place) {
    // Without a position the fault is all that is compared. "none" here means that no position was
    // found and nothing was wrong either, as in a photo without GPS tags.
    if (!place.position) return "no position: " + fault_name(place.fault);
    const photo_position& p = *place.position;
    char text[128];
    // Seven decimals of a degree are about a centimetre on the ground, fine enough to tell the
    // test positions apart while hiding the rounding of the last bits of a double.
    std::snprintf(text, sizeof text, "%.7f %.7f", p.latitude, p.longitude);
    std::string out = text;
    // Altitude, time of day and full fix time are each printed only where present, so an expected
    // text that lacks one also checks that it was left out.
    if (p.altitude) {
        std::snprintf(text, sizeof text, " %.3f", *p.altitude);
        out += text;
        out += p.altitude_from == altitude_reference::sea_level ? " sea" : " absolute";
    }
    if (p.gps_time_of_day) {
        // The count is in microseconds: 10:00:05.5 is 36'005'500'000, which gives 10 hours, 600 %
        // 60 = 0 minutes, 36'005 % 60 = 5 seconds and 500'000 microseconds.
        const auto us = p.gps_time_of_day->count();
        std::snprintf(text, sizeof text, " %02lld:%02lld:%02lld.%06lld", static_cast<long long>(us / 3'600'000'000),
                      static_cast<long long>(us / 60'000'000 % 60), static_cast<long long>(us / 1'000'000 % 60),
                      static_cast<long long>(us % 1'000'000));
        out += text;
    }
    if (p.gps_time) out += " " + time_text(*p.gps_time);
    out += p.source == position_source::exif_gps ? " exif" : " xmp";
    return out;
}

// The order is yaw, pitch, roll, unlike the roll, yaw, pitch order in which the XMP lists below
// name the gimbal's angles. A triple is there as a whole or not at all.
std::string angles_text(const std::optional<yaw_pitch_roll>& a) {
    if (!a) return "none";
    char text[96];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", a->yaw, a->pitch, a->roll);
    return text;
}

// 22 deg 34' 29.5652" N, 113 deg 56' 31.56" E, 126.62 m: a DJI flight's
// place as its EXIF writes it.
gps_ifd_tags shenzhen() {
    gps_ifd_tags g;
    // Each pair is a numerator and a denominator, for degrees, minutes and seconds: 22 + 34/60 +
    // 29.5652/3600 = 22.5748792. The reference letters keep their defaults, which the tests expect
    // to read as north and east.
    g.latitude = {{22, 1}, {34, 1}, {295652, 10000}};
    g.longitude = {{113, 1}, {56, 1}, {3156, 100}};
    g.altitude_ref = 0;
    g.altitude = {{12662, 100}};
    // The fix time, 10:00:05.5, differs from the 12:00:05 that with_gps() writes as the capture
    // time, so a mix-up of the two shows in place_text().
    g.time_stamp = {{10, 1}, {0, 1}, {55, 10}};
    g.date_stamp = "2026:06:01";
    return g;
}

// The byte order is set for the whole set of tags, so one flag tests both the time and the GPS
// tags in the other order.
exif_tags with_gps(const gps_ifd_tags& g, bool big = false) {
    exif_tags tags{"2026:06:01 12:00:05", "25"};
    tags.big_endian = big;
    tags.gps = g;
    return tags;
}

// Each variant starts from shenzhen() and changes only what its case is about, so the rest of the
// expected text stays the same. All are given whole, with no growing of the head involved.
TEST(photo_position, reads_the_gps_tags_in_every_container_and_form) {
    gps_ifd_tags south_west = shenzhen();
    south_west.latitude_ref = "S";
    south_west.longitude_ref = "W";
    gps_ifd_tags below_sea = shenzhen();
    below_sea.altitude_ref = 1;
    // The value itself is stored without a sign; the reference 1 makes it negative, so 4025/100 is
    // expected as -40.250.
    below_sea.altitude = {{4025, 100}};
    gps_ifd_tags minutes_only = shenzhen();  // degrees and decimal minutes, as some cameras write
    // The minutes carry the fraction and the seconds are zero: 22 + 34.5749/60 = 22.5762483. With
    // the time stamp cleared, the date that remains gives no fix time by itself, so none is
    // expected.
    minutes_only.latitude = {{22, 1}, {345749, 10000}, {0, 1}};
    minutes_only.time_stamp.clear();
    gps_ifd_tags no_altitude_ref = shenzhen();  // a missing reference is above sea level
    no_altitude_ref.altitude_ref = -1;
    no_altitude_ref.date_stamp.clear();  // a time of day without its day
    gps_ifd_tags unknown_altitude_ref = shenzhen();  // its side unknown: the altitude is left out
    unknown_altitude_ref.altitude_ref = 7;
    gps_ifd_tags signed_rationals = shenzhen();
    // 10 is TIFF's type number for signed rationals. Values that are not negative must read the
    // same under it.
    signed_rationals.rational_type = 10;

    const std::string here = "22.5748792 113.9421000";
    // Holds the time of day and then the full fix time, which needs the date stamp too. The case
    // without a date therefore spells out its own ending.
    const std::string when = " 10:00:05.500000 2026-06-01 10:00:05.5000000 exif";
    const struct {
        std::string name;
        std::string bytes;
        std::string place;
    } cases[] = {
        {"jpeg", testing::jpeg_with_exif(with_gps(shenzhen())), here + " 126.620 sea" + when},
        {"jpeg, big-endian", testing::jpeg_with_exif(with_gps(shenzhen(), true)), here + " 126.620 sea" + when},
        {"raw", testing::raw_with_exif(with_gps(shenzhen())), here + " 126.620 sea" + when},
        {"heic", testing::heic_with_exif(with_gps(shenzhen())), here + " 126.620 sea" + when},
        {"cr3, its CMT4", testing::cr3_with_exif(with_gps(shenzhen(), true)), here + " 126.620 sea" + when},
        {"south and west", testing::jpeg_with_exif(with_gps(south_west)), "-22.5748792 -113.9421000 126.620 sea" + when},
        {"below sea level", testing::jpeg_with_exif(with_gps(below_sea)), here + " -40.250 sea" + when},
        {"decimal minutes", testing::jpeg_with_exif(with_gps(minutes_only)), "22.5762483 113.9421000 126.620 sea exif"},
        {"no altitude reference, no date", testing::jpeg_with_exif(with_gps(no_altitude_ref)),
         here + " 126.620 sea 10:00:05.500000 exif"},
        {"an altitude reference of neither side", testing::jpeg_with_exif(with_gps(unknown_altitude_ref)),
         here + when},
        {"signed rationals", testing::raw_with_exif(with_gps(signed_rationals)), here + " 126.620 sea" + when},
        {"no GPS IFD", testing::jpeg_with_exif({"2026:06:01 12:00:05"}), "no position: none"},
    };
    for (const auto& c : cases) {
        const exif_reading r = read(c.bytes);
        EXPECT_EQ(r.more, 0u) << c.name;
        EXPECT_EQ(place_text(r.place), c.place) << c.name;
        EXPECT_TRUE(r.time) << c.name << ": the time is read beside the place";
    }
}

TEST(photo_position, reads_dji_xmp_as_attributes_or_elements_and_prefers_it_to_the_exif) {
    // The longitude is west here but east in shenzhen(), so the sign shows which source a position
    // came from. The packet also holds a relative altitude, 49.90, while the altitude expected is
    // the absolute one, 126.62.
    const std::vector<std::pair<std::string, std::string>> dji = {
        {"GpsLatitude", "+22.57487925"},      {"GpsLongitude", "-113.94210007"},  {"AbsoluteAltitude", "+126.62"},
        {"RelativeAltitude", "+49.90"},       {"GimbalRollDegree", "+0.00"},      {"GimbalYawDegree", "-40.10"},
        {"GimbalPitchDegree", "-89.90"},      {"FlightRollDegree", "+1.20"},      {"FlightYawDegree", "-43.40"},
        {"FlightPitchDegree", "+3.00"},
    };
    std::vector<std::pair<std::string, std::string>> old_spelling = dji;
    // Index 1 is the longitude's entry in the list above; an entry put in before it would shift
    // this onto another name. The misspelt name must be read as the longitude.
    old_spelling[1].first = "GpsLongtitude";
    const auto jpeg_xmp = [](const std::string& packet, std::optional<gps_ifd_tags> gps = std::nullopt) {
        exif_tags tags{"2026:06:01 12:00:05", "25"};
        tags.xmp = packet;
        tags.gps = gps;
        return testing::jpeg_with_exif(tags);
    };
    exif_tags raw_tags{"2026:06:01 12:00:05", "25"};
    raw_tags.xmp = dji_xmp(dji);
    std::string other_prefix = dji_xmp(dji);
    // Renames the prefix on every property. The loop ends because "d:" does not contain the text
    // searched for, and the declaration is left alone since an equals sign, not a colon, follows
    // the prefix there; the next line renames it.
    for (std::size_t at; (at = other_prefix.find("drone-dji:")) != std::string::npos;) other_prefix.replace(at, 10, "d:");
    other_prefix.replace(other_prefix.find("xmlns:drone-dji="), 16, "xmlns:d=");
    std::string unbound = dji_xmp(dji);  // names in no namespace of DJI's
    // Only the namespace's address changes, the prefix stays as it was, so this checks that
    // properties are matched by namespace. If the text were not in the packet, replace() would
    // throw and fail the test.
    unbound.replace(unbound.find("http://www.dji.com/"), 19, "http://example.org/");
    // The time and date stamps stay valid. The case that uses this expects no fix time beside the
    // XMP's position, so a zero-filled EXIF position gives none of its time either.
    gps_ifd_tags zeros = shenzhen();
    zeros.latitude = zeros.longitude = {{0, 1}, {0, 1}, {0, 1}};

    const std::string xmp_place = "22.5748792 -113.9421001 126.620 absolute xmp";
    const struct {
        std::string name;
        std::string bytes;
        std::string place;
        std::string flight;
        std::string gimbal;
    } cases[] = {
        {"jpeg, attributes", jpeg_xmp(dji_xmp(dji)), xmp_place, "-43.40 3.00 1.20", "-40.10 -89.90 0.00"},
        {"jpeg, elements", jpeg_xmp(dji_xmp(dji, true)), xmp_place, "-43.40 3.00 1.20", "-40.10 -89.90 0.00"},
        {"raw, its tag 700", testing::raw_with_exif(raw_tags), xmp_place, "-43.40 3.00 1.20", "-40.10 -89.90 0.00"},
        {"GpsLongtitude", jpeg_xmp(dji_xmp(old_spelling)), xmp_place, "-43.40 3.00 1.20", "-40.10 -89.90 0.00"},
        {"another prefix", jpeg_xmp(other_prefix), xmp_place, "-43.40 3.00 1.20", "-40.10 -89.90 0.00"},
        {"not DJI's namespace", jpeg_xmp(unbound), "no position: none", "none", "none"},
        // Both: the XMP's position, with the EXIF's fix time.
        {"exif and xmp", jpeg_xmp(dji_xmp(dji), shenzhen()),
         "22.5748792 -113.9421001 126.620 absolute 10:00:05.500000 2026-06-01 10:00:05.5000000 xmp",
         "-43.40 3.00 1.20", "-40.10 -89.90 0.00"},
        // A drone that left its EXIF GPS zeroed still has its XMP's place.
        {"zeroed exif, xmp", jpeg_xmp(dji_xmp(dji), zeros), xmp_place, "-43.40 3.00 1.20", "-40.10 -89.90 0.00"},
        // One angle missing or beyond a turn: that triple is none.
        {"attitude in part",
         jpeg_xmp(dji_xmp({{"FlightYawDegree", "+10"}, {"FlightPitchDegree", "-2"}, {"GimbalYawDegree", "+400"},
                           {"GimbalPitchDegree", "-90"}, {"GimbalRollDegree", "0"}})),
         "no position: none", "none", "none"},
    };
    for (const auto& c : cases) {
        const exif_reading r = read(c.bytes);
        EXPECT_EQ(r.more, 0u) << c.name;
        EXPECT_EQ(place_text(r.place), c.place) << c.name;
        EXPECT_EQ(angles_text(r.place.attitude.flight), c.flight) << c.name;
        EXPECT_EQ(angles_text(r.place.attitude.gimbal), c.gimbal) << c.name;
        EXPECT_TRUE(r.time) << c.name;
    }
}

// What is never trusted as a position: each is left out with its fault,
// and the photo keeps its time.
TEST(photo_position, a_bad_position_is_left_out_with_why) {
    // Every case starts from a fresh, valid set of tags and applies one change, so the fault
    // expected can come from that change alone.
    const auto exif = [](auto change) {
        gps_ifd_tags g = shenzhen();
        change(g);
        return testing::jpeg_with_exif(with_gps(g));
    };
    // No EXIF GPS tags are written here, so the fault reported is the one found in the XMP's
    // values.
    const auto xmp = [](const std::string& lat, const std::string& lon) {
        exif_tags tags{"2026:06:01 12:00:05", "25"};
        tags.xmp = dji_xmp({{"GpsLatitude", lat}, {"GpsLongitude", lon}});
        return testing::jpeg_with_exif(tags);
    };
    using g = gps_ifd_tags;
    // The limits hold for each part as well as for the sum: 22 degrees 60 minutes would add up to
    // a valid 23, yet is out of range. 180 degrees and one second is 180.00028, just past the
    // limit.
    const struct {
        std::string name;
        std::string bytes;
        position_fault fault;
    } cases[] = {
        {"zeros", exif([](g& t) { t.latitude = t.longitude = {{0, 1}, {0, 1}, {0, 1}}; }), position_fault::zero_filled},
        {"zeros over zero", exif([](g& t) { t.latitude = t.longitude = {{0, 0}, {0, 0}, {0, 0}}; }),
         position_fault::zero_filled},
        {"zeros, letters blank",
         exif([](g& t) {
             t.latitude = t.longitude = {{0, 1}, {0, 1}, {0, 1}};
             // Blank letters would be a bad reference by themselves. The fault expected is
             // zero-filled, so the zeros have to be recognised before the letters are judged.
             t.latitude_ref = t.longitude_ref = " ";
         }),
         position_fault::zero_filled},
        {"latitude letter X", exif([](g& t) { t.latitude_ref = "X"; }), position_fault::bad_reference},
        {"longitude letter N", exif([](g& t) { t.longitude_ref = "N"; }), position_fault::bad_reference},
        {"lower-case letter", exif([](g& t) { t.latitude_ref = "n"; }), position_fault::bad_reference},
        {"no latitude letter", exif([](g& t) { t.latitude_ref.clear(); }), position_fault::bad_reference},
        {"latitude 91", exif([](g& t) { t.latitude = {{91, 1}, {0, 1}, {0, 1}}; }), position_fault::out_of_range},
        {"longitude 180 and a second", exif([](g& t) { t.longitude = {{180, 1}, {0, 1}, {1, 1}}; }),
         position_fault::out_of_range},
        {"60 minutes", exif([](g& t) { t.latitude = {{22, 1}, {60, 1}, {0, 1}}; }), position_fault::out_of_range},
        {"negative signed degrees",
         exif([](g& t) {
             t.rational_type = 10;
             // 0xffffffea is 2^32 - 22, the 32-bit two's complement form of -22. The hemisphere
             // comes from the letter, so negative degrees are refused even where the type can hold
             // them.
             t.latitude = {{0xffffffea, 1}, {0, 1}, {0, 1}};  // -22
         }),
         position_fault::out_of_range},
        {"two rationals", exif([](g& t) { t.latitude = {{22, 1}, {34, 1}}; }), position_fault::unreadable},
        {"over zero", exif([](g& t) { t.latitude = {{22, 0}, {34, 1}, {0, 1}}; }), position_fault::unreadable},
        {"a latitude alone", exif([](g& t) { t.longitude.clear(); }), position_fault::unreadable},
        {"xmp zeros", xmp("+0.000000", "+0.000000"), position_fault::zero_filled},
        {"xmp latitude 95", xmp("+95.0", "+113.9"), position_fault::out_of_range},
        {"xmp longitude -200", xmp("+22.5", "-200.0"), position_fault::out_of_range},
        {"xmp latitude no number", xmp("22.5 N", "+113.9"), position_fault::unreadable},
        {"xmp latitude nan", xmp("nan", "+113.9"), position_fault::unreadable},
    };
    for (const auto& c : cases) {
        const exif_reading r = read(c.bytes);
        EXPECT_EQ(r.more, 0u) << c.name;
        EXPECT_EQ(place_text(r.place), "no position: " + fault_name(c.fault)) << c.name;
        EXPECT_TRUE(r.time) << c.name << ": a bad position never costs the time";
    }
}

// Tags beyond the first read are read by growing the head; tags where they
// cannot be read (beyond their segment) cost the position, never the time.
TEST(photo_position, tags_beyond_the_first_read_are_read_and_those_beyond_their_segment_left_out) {
    gps_ifd_tags far = shenzhen();
    far.gap = 30'000;  // the GPS IFD past the first 16 KiB
    const std::string far_gps = testing::jpeg_with_exif(with_gps(far)) + std::string(200'000, 'x');
    // Cut to the first read, the head lacks the GPS IFD, and `more` must ask for a head longer
    // than the one given.
    const exif_reading first = read(far_gps.substr(0, first_exif_head));
    EXPECT_GT(first.more, first_exif_head);
    std::size_t reads = 0;
    const exif_reading whole = read_as_a_file(far_gps, &reads);
    EXPECT_EQ(place_text(whole.place), place_text(read(far_gps).place));
    // Needed beside the comparison above, which two readings with the same fault would pass as
    // well.
    EXPECT_TRUE(whole.place.position);
    // One read for the first head and one that reaches the tags; the 200'000 bytes of filler
    // behind the photo must not cause a third.
    EXPECT_EQ(reads, 2u);

    // The XMP after an EXIF segment larger than the first read.
    exif_tags big_exif = with_gps(far);
    big_exif.xmp = dji_xmp({{"GpsLatitude", "+22.5"}, {"GpsLongitude", "+113.9"}, {"FlightYawDegree", "+1"},
                            {"FlightPitchDegree", "+2"}, {"FlightRollDegree", "+3"}});
    const exif_reading far_xmp = read_as_a_file(testing::jpeg_with_exif(big_exif) + std::string(200'000, 'x'));
    // The position comes from the XMP and the fix time from the EXIF, so this text needs both
    // segments to have been read.
    EXPECT_EQ(place_text(far_xmp.place), "22.5000000 113.9000000 10:00:05.500000 2026-06-01 10:00:05.5000000 xmp");
    EXPECT_EQ(angles_text(far_xmp.place.attitude.flight), "1.00 2.00 3.00");

    // Asked for the time alone, the head stops at the time's tags: an XMP
    // packet behind a large segment (a thumbnail, a preview) costs no read,
    // and no place is given by halves.
    exif_tags near = with_gps(shenzhen());
    near.xmp = big_exif.xmp;
    std::string behind = testing::jpeg_with_exif(near);
    const std::size_t exif_segment = behind.find("\xff\xe1");
    ASSERT_NE(exif_segment, std::string::npos);
    // The two length bytes are big-endian and count themselves but not the marker, so marker + 2 +
    // length is the first byte after the segment. The casts keep a byte of 0x80 or more from being
    // sign-extended into the sum.
    const std::size_t after_exif = exif_segment + 2 +
                                   (static_cast<unsigned char>(behind[exif_segment + 2]) << 8 |
                                    static_cast<unsigned char>(behind[exif_segment + 3]));
    // An APP2 segment put between the EXIF and the XMP. Its length 0xea60 is 60'000 and includes
    // its own two bytes, hence the 2 taken off the filler; a wrong count would make the reader
    // miss the next marker.
    behind.insert(after_exif, std::string("\xff\xe2\xea\x60", 4) + std::string(60'000 - 2, 'p'));
    behind += std::string(200'000, 'x');
    std::size_t time_reads = 0, time_bytes = 0;
    const exif_reading time_only = read_as_a_file(behind, &time_reads, head_part::time, &time_bytes);
    EXPECT_TRUE(time_only.time);
    EXPECT_EQ(time_reads, 1u);
    EXPECT_EQ(time_bytes, first_exif_head);
    EXPECT_FALSE(time_only.place.position);
    std::size_t place_reads = 0;
    const exif_reading with_place = read_as_a_file(behind, &place_reads);
    EXPECT_GT(place_reads, 1u);
    // These angles are in the XMP only, so they show that the reader got past the 60'000-byte
    // segment.
    EXPECT_EQ(angles_text(with_place.place.attitude.flight), "1.00 2.00 3.00");

    // The GPS IFD's pointer moved past the EXIF segment's end.
    std::string outside = testing::jpeg_with_exif(with_gps(shenzhen()));
    // The TIFF data begins after "Exif" and two zero bytes, so the search for the tag starts
    // there.
    const std::size_t tiff = outside.find("Exif") + 6;
    // The GPS pointer's entry in little-endian order: tag 0x8825, type 4 (LONG), count 1, with the
    // value in the next four bytes. The length 8 is passed because the text contains zero bytes,
    // which would otherwise end it early.
    const std::size_t pointer = outside.find(std::string("\x25\x88\x04\x00\x01\x00\x00\x00", 8), tiff);
    ASSERT_NE(pointer, std::string::npos);
    // Sets the third byte of the little-endian value. A JPEG segment holds at most 65'535 bytes,
    // so the new offset is past the end of any.
    outside[pointer + 8 + 2] = '\x01';  // + 65536
    // The filler makes the file reach beyond the moved pointer, so there are bytes at that place,
    // but they are not the segment's.
    outside += std::string(100'000, 'x');
    const exif_reading cut = read_as_a_file(outside);
    EXPECT_TRUE(cut.time);
    EXPECT_FALSE(cut.place.position);
}

TEST(photo_position, the_folder_carries_each_photos_place) {
    testing::temp_folder dir;
    exif_tags tags = with_gps(shenzhen());
    // The packet has an attitude but no position, so the folder's first photo must combine the
    // EXIF's position with the XMP's gimbal angles.
    tags.xmp = dji_xmp({{"GimbalYawDegree", "+10"}, {"GimbalPitchDegree", "-90"}, {"GimbalRollDegree", "0"}});
    testing::write_file(dir / "DJI_0001.JPG", testing::jpeg_with_exif(tags));
    gps_ifd_tags zeros = shenzhen();
    zeros.latitude = zeros.longitude = {{0, 1}, {0, 1}, {0, 1}};
    exif_tags later = with_gps(zeros);
    // Two seconds later than the first photo, so the two come out in a known order and can be
    // checked by index.
    later.date_time = "2026:06:01 12:00:07";
    testing::write_file(dir / "DJI_0002.JPG", testing::jpeg_with_exif(later));
    const photo_folder times_only = read_photo_folder(dir.path());
    ASSERT_EQ(times_only.photos.size(), 2u);
    EXPECT_FALSE(times_only.photos[0].place.position);  // a check of times reads no place
    const photo_folder folder = read_photo_folder(dir.path(), {.places = true});
    ASSERT_EQ(folder.photos.size(), 2u);
    EXPECT_EQ(place_text(folder.photos[0].place), "22.5748792 113.9421000 126.620 sea 10:00:05.500000 2026-06-01 10:00:05.5000000 exif");
    EXPECT_EQ(angles_text(folder.photos[0].place.attitude.gimbal), "10.00 -90.00 0.00");
    // The fault reaches the folder's entry too, so a caller can tell a zero-filled position from a
    // photo that has none.
    EXPECT_EQ(place_text(folder.photos[1].place), "no position: zero-filled");
}

}  // namespace
}  // namespace rnxmark
