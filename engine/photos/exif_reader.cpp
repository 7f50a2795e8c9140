#include "photos/exif_reader.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "photos/drone_xmp.h"
#include "photos/exif_gps.h"
#include "photos/iso_media.h"

namespace rnxmark {
namespace {

constexpr std::uint16_t exif_ifd_tag = 0x8769;
constexpr std::uint16_t gps_ifd_tag = 0x8825;
constexpr std::uint16_t xmp_tag = 0x02bc;  // XMLPacket: a raw's XMP
constexpr std::uint16_t make_tag = 0x010f;
constexpr std::uint16_t model_tag = 0x0110;
constexpr std::uint16_t body_serial_number_tag = 0xa431;
constexpr std::uint16_t dng_camera_serial_number_tag = 0xc62f;
constexpr std::uint16_t date_time_original_tag = 0x9003;
constexpr std::uint16_t offset_time_original_tag = 0x9011;
constexpr std::uint16_t date_time_digitized_tag = 0x9004;
constexpr std::uint16_t offset_time_digitized_tag = 0x9012;
constexpr std::uint16_t sub_sec_time_digitized_tag = 0x9292;
constexpr std::uint16_t sub_sec_time_original_tag = 0x9291;
constexpr std::uint16_t gps_latitude_ref_tag = 0x0001;
constexpr std::uint16_t gps_latitude_tag = 0x0002;
constexpr std::uint16_t gps_longitude_ref_tag = 0x0003;
constexpr std::uint16_t gps_longitude_tag = 0x0004;
constexpr std::uint16_t gps_altitude_ref_tag = 0x0005;
constexpr std::uint16_t gps_altitude_tag = 0x0006;
constexpr std::uint16_t gps_time_stamp_tag = 0x0007;
constexpr std::uint16_t gps_date_stamp_tag = 0x001d;
constexpr std::uint16_t byte_type = 1;
constexpr std::uint16_t ascii_type = 2;
constexpr std::uint16_t rational_type = 5;
constexpr std::uint16_t undefined_type = 7;
constexpr std::uint16_t signed_rational_type = 10;
constexpr std::size_t largest_ifd_entries = 1000;  // real ones hold a few dozen
// Markers and fill bytes looked at before a JPEG's EXIF: cameras write it
// within the first few segments, so a file with more is no camera's, and
// giving up there keeps a crafted one as cheap as an ordinary photo.
constexpr std::size_t most_jpeg_steps = 1024;

// The bytes of a TIFF structure, with offsets counted from its start at
// `base` in the head; reads past the head say how far they wanted.
class tiff_view {
public:
    tiff_view(std::span<const unsigned char> head, std::size_t base, bool little)
        : head_(head), base_(base), little_(little) {}

    // Bytes past the largest head never read, whatever else is asked for.
    bool has(std::uint64_t offset, std::uint64_t size) {
        const std::uint64_t end = base_ + offset + size;
        if (end <= head_.size()) return true;
        if (end <= largest_exif_head) wanted_ = std::max<std::uint64_t>(wanted_, end);
        return false;
    }
    std::uint32_t u8(std::uint64_t offset) const { return read(offset, 1); }
    std::uint32_t u16(std::uint64_t offset) const { return read(offset, 2); }
    std::uint32_t u32(std::uint64_t offset) const { return read(offset, 4); }
    std::string_view text(std::uint64_t offset, std::size_t size) const {
        return {reinterpret_cast<const char*>(head_.data() + base_ + offset), size};
    }
    std::uint64_t wanted() const { return wanted_; }

private:
    std::uint32_t read(std::uint64_t offset, int size) const {
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i) {
            const std::uint32_t byte = head_[base_ + offset + static_cast<std::uint64_t>(little_ ? size - 1 - i : i)];
            value = value << 8 | byte;
        }
        return value;
    }

    std::span<const unsigned char> head_;
    std::size_t base_;
    bool little_;
    std::uint64_t wanted_ = 0;
};

struct ifd_entry {
    std::uint32_t type = 0;
    std::uint32_t count = 0;
    std::uint64_t value_at = 0;  // where the value is: in the entry when it fits
};

// Calls found(tag, entry) for each entry of the IFD at `offset`; false when
// the IFD does not read (or lies beyond the head).
template <typename Found>
bool walk_ifd(tiff_view& tiff, std::uint64_t offset, Found&& found) {
    if (!tiff.has(offset, 2)) return false;
    const std::uint32_t entries = tiff.u16(offset);
    if (entries > largest_ifd_entries || !tiff.has(offset + 2, 12ull * entries)) return false;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint64_t at = offset + 2 + 12ull * i;
        ifd_entry e{tiff.u16(at + 2), tiff.u32(at + 4), at + 8};
        if (e.type == ascii_type && e.count > 4) e.value_at = tiff.u32(at + 8);
        found(tiff.u16(at), e);
    }
    return true;
}

// An ASCII value without its trailing NULs and blanks; empty when it does
// not read.
std::string_view ascii_of(tiff_view& tiff, const ifd_entry& e) {
    if (e.type != ascii_type || e.count == 0 || e.count > 64 || !tiff.has(e.value_at, e.count)) return {};
    std::string_view text = tiff.text(e.value_at, e.count);
    text = text.substr(0, text.find('\0'));
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

bool digits(std::string_view text, int& value) {
    if (text.empty()) return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// "YYYY:MM:DD HH:MM:SS"; a blank or zero date (cameras without a set clock
// write one) is no time.
std::optional<epoch_time> date_time_of(std::string_view text) {
    using namespace std::chrono;
    if (text.size() != 19 || text[4] != ':' || text[7] != ':' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!digits(text.substr(0, 4), y) || !digits(text.substr(5, 2), mo) || !digits(text.substr(8, 2), d) ||
        !digits(text.substr(11, 2), h) || !digits(text.substr(14, 2), mi) || !digits(text.substr(17, 2), s))
        return std::nullopt;
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (y < 1 || !date.ok() || h > 23 || mi > 59 || s > 60) return std::nullopt;
    return epoch_time{local_days{date}.time_since_epoch()} + hours{h} + minutes{mi} + seconds{s};
}

// "25" is 0.25 s; digits beyond microseconds are dropped.
std::optional<std::chrono::microseconds> subseconds_of(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int64_t us = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        int digit = 0;
        if (i < text.size() && !digits(text.substr(i, 1), digit)) return std::nullopt;
        us = us * 10 + digit;
    }
    for (std::size_t i = 6; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    return std::chrono::microseconds{us};
}

// How fine SubSec text is: 0.01 s for "25", never finer than 1 us.
std::int64_t subsecond_step_us(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    std::int64_t step = 1'000'000;
    for (std::size_t i = 0; i < text.size() && step > 1; ++i) step /= 10;
    return step;
}

// "+02:00", "-05:30".
std::optional<std::chrono::minutes> utc_offset_of(std::string_view text) {
    int h = 0, m = 0;
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':' || !digits(text.substr(1, 2), h) ||
        !digits(text.substr(4, 2), m) || h > 14 || m > 59)
        return std::nullopt;
    const std::chrono::minutes offset{h * 60 + m};
    return text[0] == '-' ? -offset : offset;
}

// The tags a capture time and a place are made of, as far as a file has
// them.
struct exif_tags {
    std::string_view make, model, serial;
    std::string_view date, sub, offset;
    std::string_view digitized_date, digitized_sub, digitized_offset;
    exif_gps_tags gps;
    std::string_view xmp;  // a raw's XMP packet (TIFF tag 700)
};

// What a TIFF structure gave, and how far it asked to read: the time's
// tags apart from the place's, so that a GPS IFD or an XMP packet that lies
// where it cannot be read never costs a photo its time.
struct tiff_gathered {
    exif_tags tags;
    std::uint64_t time_wanted = 0;
    std::uint64_t place_wanted = 0;
};

// Where an entry's `count` values of `size` bytes each are: in the entry
// when they fit, else at the offset it holds.
std::uint64_t values_at(const tiff_view& tiff, const ifd_entry& e, std::uint64_t size) {
    return size * e.count <= 4 ? e.value_at : tiff.u32(e.value_at);
}

// Three rationals (or one, `count` 1): none when the entry is no
// RATIONAL or SRATIONAL of that count, or lies beyond the head.
template <std::size_t count>
std::optional<std::array<exif_rational, count>> rationals_of(tiff_view& tiff, const ifd_entry& e) {
    if ((e.type != rational_type && e.type != signed_rational_type) || e.count != count) return std::nullopt;
    const std::uint64_t at = values_at(tiff, e, 8);
    if (!tiff.has(at, 8 * count)) return std::nullopt;
    std::array<exif_rational, count> values;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t n = tiff.u32(at + 8 * i), d = tiff.u32(at + 8 * i + 4);
        values[i] = e.type == signed_rational_type
                        ? exif_rational{static_cast<std::int32_t>(n), static_cast<std::int32_t>(d)}
                        : exif_rational{n, d};
    }
    return values;
}

void gather_gps(tiff_view& tiff, std::uint64_t offset, exif_gps_tags& gps) {
    walk_ifd(tiff, offset, [&](std::uint32_t tag, const ifd_entry& e) {
        if (tag == gps_latitude_ref_tag) gps.latitude_ref = {true, ascii_of(tiff, e)};
        if (tag == gps_longitude_ref_tag) gps.longitude_ref = {true, ascii_of(tiff, e)};
        if (tag == gps_latitude_tag) gps.latitude = {true, rationals_of<3>(tiff, e)};
        if (tag == gps_longitude_tag) gps.longitude = {true, rationals_of<3>(tiff, e)};
        if (tag == gps_time_stamp_tag) gps.time_stamp = {true, rationals_of<3>(tiff, e)};
        if (tag == gps_altitude_tag) {
            gps.altitude.present = true;
            if (const auto one = rationals_of<1>(tiff, e)) gps.altitude.value = (*one)[0];
        }
        if (tag == gps_altitude_ref_tag) {
            gps.altitude_ref.present = true;
            if (e.type == byte_type && e.count == 1 && tiff.has(e.value_at, 1)) gps.altitude_ref.value = tiff.u8(e.value_at);
        }
        if (tag == gps_date_stamp_tag) {
            // "YYYY:MM:DD", the day read as the capture time's date is.
            const std::string_view day = ascii_of(tiff, e);
            if (day.size() == 10) gps.date = date_time_of(std::string(day) + " 00:00:00");
        }
    });
}

// The first IFD of a TIFF structure: IFD0, which points on to the Exif and
// GPS IFDs, or (a CR3's CMT2 and CMT4) the Exif or the GPS IFD itself.
enum class first_ifd { ifd0, exif, gps };

// Gathers the tags of the TIFF structure at `base`. False when it is no
// TIFF structure; the wanted fields grow to how far the tags asked to read.
bool gather_tiff(std::span<const unsigned char> head, std::size_t base, first_ifd first, tiff_gathered& g) {
    if (head.size() < base + 8) {
        g.time_wanted = std::max<std::uint64_t>(g.time_wanted, base + 8);
        return true;
    }
    exif_tags& tags = g.tags;
    const bool little = head[base] == 'I' && head[base + 1] == 'I';
    if (!little && !(head[base] == 'M' && head[base + 1] == 'M')) return false;
    tiff_view tiff(head, base, little);
    // The place's own view, whose wants are counted apart from the time's.
    tiff_view place(head, base, little);
    const std::uint32_t magic = tiff.u16(2);
    // TIFF's 42; Panasonic's RW2 and Olympus' ORF say their own.
    if (magic != 42 && magic != 0x55 && magic != 0x4f52 && magic != 0x5352) return false;
    auto exif_ifd = [&](std::uint32_t tag, const ifd_entry& e) {
        if (tag == date_time_original_tag) tags.date = ascii_of(tiff, e);
        if (tag == sub_sec_time_original_tag) tags.sub = ascii_of(tiff, e);
        if (tag == offset_time_original_tag) tags.offset = ascii_of(tiff, e);
        if (tag == body_serial_number_tag) tags.serial = ascii_of(tiff, e);
        if (tag == date_time_digitized_tag) tags.digitized_date = ascii_of(tiff, e);
        if (tag == sub_sec_time_digitized_tag) tags.digitized_sub = ascii_of(tiff, e);
        if (tag == offset_time_digitized_tag) tags.digitized_offset = ascii_of(tiff, e);
    };
    if (first == first_ifd::exif) {
        walk_ifd(tiff, tiff.u32(4), exif_ifd);
    } else if (first == first_ifd::gps) {
        gather_gps(place, place.u32(4), tags.gps);
    } else {
        std::optional<std::uint64_t> exif_at, gps_at;
        walk_ifd(tiff, tiff.u32(4), [&](std::uint32_t tag, const ifd_entry& e) {
            if (tag == exif_ifd_tag && e.count == 1 && tiff.has(e.value_at, 4)) exif_at = tiff.u32(e.value_at);
            if (tag == gps_ifd_tag && e.count == 1 && place.has(e.value_at, 4)) gps_at = place.u32(e.value_at);
            if (tag == make_tag) tags.make = ascii_of(tiff, e);
            if (tag == model_tag) tags.model = ascii_of(tiff, e);
            if (tag == dng_camera_serial_number_tag) tags.serial = ascii_of(tiff, e);
            if (tag == xmp_tag && (e.type == byte_type || e.type == undefined_type) && e.count <= largest_exif_head) {
                const std::uint64_t at = values_at(place, e, 1);
                if (place.has(at, e.count)) tags.xmp = place.text(at, e.count);
            }
        });
        if (exif_at) walk_ifd(tiff, *exif_at, exif_ifd);
        if (gps_at) gather_gps(place, *gps_at, tags.gps);
    }
    g.time_wanted = std::max(g.time_wanted, tiff.wanted());
    g.place_wanted = std::max(g.place_wanted, place.wanted());
    return true;
}

// The capture time the tags give: the original time, else the digitized
// one; none when neither reads.
std::optional<capture_time> time_of(exif_tags tags) {
    std::optional<epoch_time> clock = date_time_of(tags.date);
    const bool digitized = !clock;
    if (digitized) {
        clock = date_time_of(tags.digitized_date);
        tags.sub = tags.digitized_sub;
        tags.offset = tags.digitized_offset;
    }
    if (!clock) return std::nullopt;
    capture_time time{*clock};
    time.digitized = digitized;
    if (const auto s = subseconds_of(tags.sub)) {
        time.clock += *s;
        time.has_subseconds = true;
        time.step_us = subsecond_step_us(tags.sub);
    }
    time.utc_offset = utc_offset_of(tags.offset);
    time.camera_serial = !tags.serial.empty();
    for (const std::string_view part : {tags.make, tags.model, tags.serial}) {
        if (part.empty()) continue;
        if (!time.camera.empty()) time.camera += ' ';
        time.camera += part;
    }
    return time;
}

// What a head gives: the time, and the place from the EXIF GPS tags and
// the XMP packet (a JPEG's own segment, or a raw's tag).
exif_reading reading_of(const exif_tags& tags, std::string_view xmp) {
    const drone_xmp drone = read_drone_xmp(xmp);
    return {time_of(tags), place_of(position_of(tags.gps), drone.position, drone.attitude)};
}

// How far to read again for a want: none when the head has it, or when it
// lies beyond `end`, where it is never read.
std::size_t more_for(std::uint64_t wanted, std::size_t had, std::size_t end) {
    return wanted > had && wanted <= end ? static_cast<std::size_t>(wanted) : 0;
}

// The head up to `end`: offsets inside a TIFF structure held in a segment
// or a box must stay inside it.
std::span<const unsigned char> up_to(std::span<const unsigned char> head, std::size_t end) {
    return head.first(std::min(end, head.size()));
}

// The TIFF structure at `base`, whose offsets stay before `end`.
exif_reading read_tiff(std::span<const unsigned char> head, std::size_t base, std::size_t end, head_part part) {
    head = up_to(head, end);
    tiff_gathered g;
    if (!gather_tiff(head, base, first_ifd::ifd0, g)) return {};
    exif_reading r = reading_of(g.tags, g.tags.xmp);
    if (g.time_wanted > head.size()) r.time.reset();
    // As for the time: a place whose tags point past what can be read gives
    // none, so that how far a head was read never changes what it says.
    if (g.place_wanted > head.size()) r.place = {.fault = position_fault::unreadable};
    r.more = more_for(g.time_wanted, head.size(), end);
    if (part == head_part::time_and_place) r.more = std::max(r.more, more_for(g.place_wanted, head.size(), end));
    return r;
}

// HEIF/HEIC and CR3: the TIFF structures the boxes hold.
exif_reading read_iso_media(std::span<const unsigned char> head, head_part part) {
    const iso_media_exif found = find_iso_media_exif(head, largest_exif_head);
    if (found.tiff) return read_tiff(head, found.tiff->begin, found.tiff->end, part);
    if (!found.exif_tiff) return {std::nullopt, {}, found.more};
    tiff_gathered g;
    if (found.camera_tiff &&
        !gather_tiff(up_to(head, found.camera_tiff->end), found.camera_tiff->begin, first_ifd::ifd0, g))
        g = {};
    if (g.time_wanted > found.camera_tiff.value_or(head_stretch{}).end) g.time_wanted = 0;  // not inside its box: left out
    // The camera's IFD0 is read for its names only: its place is CMT4's.
    g.tags.gps = {};
    g.tags.xmp = {};
    g.place_wanted = 0;
    std::uint64_t wanted = g.time_wanted;
    g.time_wanted = 0;
    if (!gather_tiff(up_to(head, found.exif_tiff->end), found.exif_tiff->begin, first_ifd::exif, g)) return {};
    if (g.time_wanted <= found.exif_tiff->end) wanted = std::max(wanted, g.time_wanted);
    std::size_t place_more = found.gps_more;
    if (found.gps_tiff) {
        tiff_gathered gps;
        if (gather_tiff(up_to(head, found.gps_tiff->end), found.gps_tiff->begin, first_ifd::gps, gps)) {
            g.tags.gps = gps.tags.gps;
            place_more = more_for(std::max(gps.time_wanted, gps.place_wanted), head.size(), found.gps_tiff->end);
        }
    }
    exif_reading r = reading_of(g.tags, {});
    if (wanted > head.size()) {
        r.time.reset();
        r.more = static_cast<std::size_t>(wanted);
    }
    if (part == head_part::time_and_place) r.more = std::max(r.more, place_more);
    return r;
}

// A JPEG's segments up to its image data: the EXIF in the first APP1 that
// is one, and the XMP packet in the first APP1 that names its namespace.
exif_reading read_jpeg(std::span<const unsigned char> head, head_part part) {
    static constexpr unsigned char exif_name[] = {'E', 'x', 'i', 'f', 0, 0};
    static constexpr std::string_view xmp_name{"http://ns.adobe.com/xap/1.0/\0", 29};
    std::optional<exif_reading> exif;  // the EXIF segment's reading
    std::string_view xmp;
    bool has_xmp = false;
    std::size_t at = 2;
    // What the segments gave, and how far to read again for the rest.
    const auto answer = [&](std::size_t more) {
        exif_reading r = exif.value_or(exif_reading{});
        if (has_xmp) {
            const drone_xmp drone = read_drone_xmp(xmp);
            const position_reading exif_gps = r.place.position ? position_reading{r.place.position, position_fault::none}
                                                               : position_reading{std::nullopt, r.place.fault};
            r.place = place_of(exif_gps, drone.position, drone.attitude);
        }
        r.more = more <= largest_exif_head ? more : 0;
        return r;
    };
    for (std::size_t steps = 0;; ++steps) {
        if (exif && (has_xmp || part == head_part::time)) return answer(0);
        if (steps == most_jpeg_steps) return answer(0);
        if (head.size() < at + 4) return answer(at + 4);
        if (head[at] != 0xff) return answer(0);
        const unsigned char marker = head[at + 1];
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            at += 2;
            continue;
        }
        if (marker == 0xda || marker == 0xd9) return answer(0);  // the image data: no tags after it
        const std::size_t length = static_cast<std::size_t>(head[at + 2]) << 8 | head[at + 3];
        if (length < 2) return answer(0);
        const std::size_t data = at + 4;
        const std::size_t end = at + 2 + length;
        bool is_exif = false;
        if (marker == 0xe1 && !exif && length >= 2 + 6 + 8) {
            if (head.size() < data + 6 + 8) return answer(data + 6 + 8);
            is_exif = std::equal(std::begin(exif_name), std::end(exif_name), head.begin() + static_cast<std::ptrdiff_t>(data));
            if (is_exif) {
                // The tags come before the thumbnail that fills most of the
                // segment, so the segment is read only as far as they need;
                // offsets must stay inside it.
                exif = read_tiff(head, data + 6, end, part);
                if (exif->more != 0) return answer(exif->more);
            }
        }
        if (marker == 0xe1 && !is_exif && !has_xmp && length - 2 > xmp_name.size()) {
            if (head.size() < data + xmp_name.size()) return answer(data + xmp_name.size());
            if (std::string_view(reinterpret_cast<const char*>(head.data() + data), xmp_name.size()) == xmp_name) {
                // The packet is read whole or not at all.
                if (head.size() < end) {
                    if (end <= largest_exif_head) return answer(end);
                } else {
                    has_xmp = true;
                    xmp = {reinterpret_cast<const char*>(head.data() + data + xmp_name.size()),
                           end - data - xmp_name.size()};
                }
            }
        }
        at = end;
    }
}

}  // namespace

exif_reading read_capture_time(std::span<const unsigned char> head, head_part part) {
    if (head.size() >= 2 && head[0] == 0xff && head[1] == 0xd8) return read_jpeg(head, part);
    if (is_iso_media(head)) return read_iso_media(head, part);
    return read_tiff(head, 0, largest_exif_head, part);
}

std::optional<capture_time> capture_time_from(const head_reader& read, std::size_t first) {
    return read_photo_head(read, first, head_part::time).time;
}

exif_reading read_photo_head(const head_reader& read, std::size_t first, head_part part) {
    std::vector<unsigned char> head;
    std::size_t want = std::clamp<std::size_t>(first, 1, largest_exif_head);
    for (;;) {
        const std::size_t had = head.size();
        head.resize(want);
        head.resize(had + read(had, std::span(head).subspan(had)));
        const exif_reading reading = read_capture_time(head, part);
        // A file that ends before the bytes asked for has no more to give.
        if (reading.more <= head.size() || head.size() < want) {
            // The time alone: no place that depends on how far the head went.
            if (part == head_part::time) return {reading.time, {}};
            return {reading.time, reading.place};
        }
        // Asked for a few bytes more at a time, the reader's passes over the
        // head from its start would add up to its square.
        want = std::min(std::max(reading.more, 2 * head.size()), largest_exif_head);
    }
}

}  // namespace rnxmark
