#include "photos/exif_reader.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "photos/iso_media.h"

namespace rnxmark {
namespace {

constexpr std::uint16_t exif_ifd_tag = 0x8769;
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
constexpr std::uint16_t ascii_type = 2;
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

// The tags a capture time is made of, as far as a file has them.
struct exif_tags {
    std::string_view make, model, serial;
    std::string_view date, sub, offset;
    std::string_view digitized_date, digitized_sub, digitized_offset;
};

// Gathers the tags of the TIFF structure at `base`: from IFD0 on through
// its pointer to the Exif IFD or, where IFD0 is the Exif IFD itself (a
// CR3's CMT2), from it. False when it is no TIFF structure; `wanted` grows
// to how far the tags asked to read.
bool gather_tiff(std::span<const unsigned char> head, std::size_t base, bool ifd0_is_exif, exif_tags& tags,
                 std::uint64_t& wanted) {
    if (head.size() < base + 8) {
        wanted = std::max<std::uint64_t>(wanted, base + 8);
        return true;
    }
    const bool little = head[base] == 'I' && head[base + 1] == 'I';
    if (!little && !(head[base] == 'M' && head[base + 1] == 'M')) return false;
    tiff_view tiff(head, base, little);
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
    if (ifd0_is_exif) {
        walk_ifd(tiff, tiff.u32(4), exif_ifd);
    } else {
        std::optional<std::uint64_t> exif_at;
        walk_ifd(tiff, tiff.u32(4), [&](std::uint32_t tag, const ifd_entry& e) {
            if (tag == exif_ifd_tag && e.count == 1 && tiff.has(e.value_at, 4)) exif_at = tiff.u32(e.value_at);
            if (tag == make_tag) tags.make = ascii_of(tiff, e);
            if (tag == model_tag) tags.model = ascii_of(tiff, e);
            if (tag == dng_camera_serial_number_tag) tags.serial = ascii_of(tiff, e);
        });
        if (exif_at) walk_ifd(tiff, *exif_at, exif_ifd);
    }
    wanted = std::max(wanted, tiff.wanted());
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

exif_reading read_tiff(std::span<const unsigned char> head, std::size_t base) {
    exif_tags tags;
    std::uint64_t wanted = 0;
    if (!gather_tiff(head, base, false, tags, wanted)) return {};
    if (wanted > head.size()) return {std::nullopt, static_cast<std::size_t>(wanted)};
    return {time_of(tags)};
}

// The head up to `end`: offsets inside a TIFF structure held in a segment
// or a box must stay inside it.
std::span<const unsigned char> up_to(std::span<const unsigned char> head, std::size_t end) {
    return head.first(std::min(end, head.size()));
}

// HEIF/HEIC and CR3: the TIFF structures the boxes hold.
exif_reading read_iso_media(std::span<const unsigned char> head) {
    const iso_media_exif found = find_iso_media_exif(head, largest_exif_head);
    if (found.tiff) {
        exif_reading r = read_tiff(up_to(head, found.tiff->end), found.tiff->begin);
        if (r.more > found.tiff->end) r.more = 0;
        return r;
    }
    if (!found.exif_tiff) return {std::nullopt, found.more};
    exif_tags tags;
    std::uint64_t wanted = 0;
    if (found.camera_tiff &&
        !gather_tiff(up_to(head, found.camera_tiff->end), found.camera_tiff->begin, false, tags, wanted))
        tags = {};
    if (wanted > found.camera_tiff.value_or(head_stretch{}).end) wanted = 0;  // not inside its box: left out
    std::uint64_t exif_wanted = 0;
    if (!gather_tiff(up_to(head, found.exif_tiff->end), found.exif_tiff->begin, true, tags, exif_wanted)) return {};
    if (exif_wanted <= found.exif_tiff->end) wanted = std::max(wanted, exif_wanted);
    if (wanted > head.size()) return {std::nullopt, static_cast<std::size_t>(wanted)};
    return {time_of(tags)};
}

exif_reading read_jpeg(std::span<const unsigned char> head) {
    std::size_t at = 2;
    for (std::size_t steps = 0;; ++steps) {
        if (steps == most_jpeg_steps) return {};
        if (head.size() < at + 4) return {std::nullopt, at + 4 <= largest_exif_head ? at + 4 : 0};
        if (head[at] != 0xff) return {};
        const unsigned char marker = head[at + 1];
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            at += 2;
            continue;
        }
        if (marker == 0xda || marker == 0xd9) return {};  // the image data: no EXIF before it
        const std::size_t length = static_cast<std::size_t>(head[at + 2]) << 8 | head[at + 3];
        if (length < 2) return {};
        const std::size_t data = at + 4;
        const std::size_t end = at + 2 + length;
        static constexpr unsigned char exif_name[] = {'E', 'x', 'i', 'f', 0, 0};
        if (marker == 0xe1 && length >= 2 + 6 + 8) {
            if (head.size() < data + 6 + 8) return {std::nullopt, data + 6 + 8 <= largest_exif_head ? data + 6 + 8 : 0};
            if (std::equal(std::begin(exif_name), std::end(exif_name), head.begin() + static_cast<std::ptrdiff_t>(data))) {
                // The tags come before the thumbnail that fills most of the
                // segment, so the segment is read only as far as they need;
                // offsets must stay inside it.
                exif_reading r = read_tiff(up_to(head, end), data + 6);
                if (r.more > end) r.more = 0;
                return r;
            }
        }
        at = end;
    }
}

}  // namespace

exif_reading read_capture_time(std::span<const unsigned char> head) {
    if (head.size() >= 2 && head[0] == 0xff && head[1] == 0xd8) return read_jpeg(head);
    if (is_iso_media(head)) return read_iso_media(head);
    return read_tiff(head, 0);
}

std::optional<capture_time> capture_time_from(const head_reader& read, std::size_t first) {
    std::vector<unsigned char> head;
    std::size_t want = std::clamp<std::size_t>(first, 1, largest_exif_head);
    for (;;) {
        const std::size_t had = head.size();
        head.resize(want);
        head.resize(had + read(had, std::span(head).subspan(had)));
        const exif_reading reading = read_capture_time(head);
        // A file that ends before the bytes asked for has no more to give.
        if (reading.more <= head.size() || head.size() < want) return reading.time;
        // Asked for a few bytes more at a time, the reader's passes over the
        // head from its start would add up to its square.
        want = std::min(std::max(reading.more, 2 * head.size()), largest_exif_head);
    }
}

}  // namespace rnxmark
