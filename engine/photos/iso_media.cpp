#include "photos/iso_media.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace rnxmark {
namespace {

constexpr std::uint32_t four_cc(const char (&name)[5]) {
    return std::uint32_t(static_cast<unsigned char>(name[0])) << 24 |
           std::uint32_t(static_cast<unsigned char>(name[1])) << 16 |
           std::uint32_t(static_cast<unsigned char>(name[2])) << 8 | std::uint32_t(static_cast<unsigned char>(name[3]));
}

// Canon's uuid box in a CR3's moov, which holds the CMT boxes.
constexpr unsigned char canon_uuid[16] = {0x85, 0xc0, 0xb6, 0x87, 0x82, 0x0f, 0x11, 0xe0,
                                          0x81, 0x11, 0xf4, 0xce, 0x46, 0x2b, 0x6a, 0x48};

constexpr std::uint64_t no_end = std::numeric_limits<std::uint64_t>::max();

struct box {
    std::uint32_t type = 0;
    std::uint64_t body = 0;  // where its content starts
    std::uint64_t end = 0;   // where the next box starts
};

// The head, read big-endian; a read past what was given notes how far it
// wanted (up to the largest head) and gives 0.
class media_view {
public:
    media_view(std::span<const unsigned char> head, std::size_t largest) : head_(head), largest_(largest) {}

    bool has(std::uint64_t at, std::uint64_t size) {
        if (at <= head_.size() && size <= head_.size() - at) return true;
        if (at <= largest_ && size <= largest_ - at) wanted_ = std::max<std::uint64_t>(wanted_, at + size);
        return false;
    }
    std::uint64_t read(std::uint64_t at, int size) const {
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i) value = value << 8 | head_[at + static_cast<std::uint64_t>(i)];
        return value;
    }
    const unsigned char* bytes(std::uint64_t at) const { return head_.data() + at; }
    std::uint64_t wanted() const { return wanted_; }
    std::size_t largest() const { return largest_; }

private:
    std::span<const unsigned char> head_;
    std::size_t largest_;
    std::uint64_t wanted_ = 0;
};

// The box at `at`, inside a parent that ends at `limit`; none when its
// header is not there to read or does not read.
std::optional<box> box_at(media_view& media, std::uint64_t at, std::uint64_t limit) {
    if (limit != no_end && (at >= limit || limit - at < 8)) return std::nullopt;
    if (!media.has(at, 8)) return std::nullopt;
    std::uint64_t size = media.read(at, 4);
    std::uint64_t header = 8;
    if (size == 1) {
        if (!media.has(at + 8, 8)) return std::nullopt;
        size = media.read(at + 8, 8);
        header = 16;
    } else if (size == 0) {  // up to the parent's end
        size = limit == no_end ? no_end - at : limit - at;
    }
    if (size < header || (limit != no_end && size > limit - at) || size > no_end - at) return std::nullopt;
    return box{static_cast<std::uint32_t>(media.read(at + 4, 4)), at + header, at + size};
}

// The first child of [from, limit) of that type; the walk steps from box to
// box by their sizes, so it reads at most one header per eight bytes.
template <typename Wanted>
std::optional<box> find_child(media_view& media, std::uint64_t from, std::uint64_t limit, Wanted&& wanted) {
    for (std::uint64_t at = from;;) {
        const std::optional<box> b = box_at(media, at, limit);
        if (!b) return std::nullopt;
        if (wanted(*b)) return b;
        at = b->end;
    }
}

std::optional<box> find_child(media_view& media, std::uint64_t from, std::uint64_t limit, std::uint32_t type) {
    return find_child(media, from, limit, [type](const box& b) { return b.type == type; });
}

// What of [begin, end) lies within the largest head; none when nothing does.
std::optional<head_stretch> stretch_of(const media_view& media, std::uint64_t begin, std::uint64_t end) {
    end = std::min<std::uint64_t>(end, media.largest());
    if (begin > end) return std::nullopt;
    return head_stretch{static_cast<std::size_t>(begin), static_cast<std::size_t>(end)};
}

// The item ID of the Exif item that iinf lists, if it lists one.
std::optional<std::uint64_t> exif_item(media_view& media, const box& iinf) {
    if (!media.has(iinf.body, 4)) return std::nullopt;
    const std::uint64_t entries_at = iinf.body + 4 + (media.read(iinf.body, 1) == 0 ? 2 : 4);
    std::optional<std::uint64_t> id;
    find_child(media, entries_at, iinf.end, [&](const box& infe) {
        if (infe.type != four_cc("infe") || !media.has(infe.body, 4)) return false;
        const std::uint64_t version = media.read(infe.body, 1);
        if (version < 2) return false;  // older entries name no item type
        const int id_size = version == 2 ? 2 : 4;
        const std::uint64_t type_at = infe.body + 4 + static_cast<std::uint64_t>(id_size) + 2;
        if (type_at + 4 > infe.end || !media.has(type_at, 4)) return false;
        if (media.read(type_at, 4) != four_cc("Exif")) return false;
        id = media.read(infe.body + 4, id_size);
        return true;
    });
    return id;
}

// Where iloc says the item lies in the file: its first extent, when the item
// is in this file (construction method 0, no data reference).
std::optional<head_stretch> item_place(media_view& media, const box& iloc, std::uint64_t item) {
    if (!media.has(iloc.body, 6)) return std::nullopt;
    const std::uint64_t version = media.read(iloc.body, 1);
    if (version > 2) return std::nullopt;
    const int offset_size = static_cast<int>(media.read(iloc.body + 4, 1) >> 4);
    const int length_size = static_cast<int>(media.read(iloc.body + 4, 1) & 15);
    const int base_offset_size = static_cast<int>(media.read(iloc.body + 5, 1) >> 4);
    const int index_size = version == 0 ? 0 : static_cast<int>(media.read(iloc.body + 5, 1) & 15);
    for (const int size : {offset_size, length_size, base_offset_size, index_size})
        if (size != 0 && size != 4 && size != 8) return std::nullopt;
    const int id_size = version < 2 ? 2 : 4;
    std::uint64_t at = iloc.body + 6;
    // Every read stays inside the box; each item moves on by at least
    // six bytes, so the items are read in one pass.
    auto take = [&](int size) -> std::optional<std::uint64_t> {
        if (size == 0) return 0;
        if (at + static_cast<std::uint64_t>(size) > iloc.end || !media.has(at, static_cast<std::uint64_t>(size)))
            return std::nullopt;
        const std::uint64_t value = media.read(at, size);
        at += static_cast<std::uint64_t>(size);
        return value;
    };
    const std::optional<std::uint64_t> items = take(id_size);
    if (!items) return std::nullopt;
    for (std::uint64_t i = 0; i < *items; ++i) {
        const auto id = take(id_size);
        const auto method = version == 0 ? std::optional<std::uint64_t>(0) : take(2);
        const auto reference = take(2);
        const auto base = take(base_offset_size);
        const auto extents = take(2);
        if (!id || !method || !reference || !base || !extents) return std::nullopt;
        const std::uint64_t extent_size = static_cast<std::uint64_t>(index_size + offset_size + length_size);
        if (*id != item) {
            if (extent_size * *extents > iloc.end - at) return std::nullopt;
            at += extent_size * *extents;
            continue;
        }
        if ((*method & 15) != 0 || *reference != 0 || *extents == 0) return std::nullopt;
        if (!take(index_size)) return std::nullopt;
        const auto offset = take(offset_size);
        const auto length = take(length_size);
        if (!offset || !length || *offset > no_end - *base) return std::nullopt;
        const std::uint64_t begin = *base + *offset;
        // A length of 0 means the rest of the file.
        const std::uint64_t end = *length == 0 ? no_end : *length > no_end - begin ? no_end : begin + *length;
        return stretch_of(media, begin, end);
    }
    return std::nullopt;
}

// HEIF: the Exif item's data starts with the offset of its TIFF header
// after those four bytes (past "Exif\0\0", where a writer puts that).
void find_heif_exif(media_view& media, const box& meta, iso_media_exif& found) {
    const std::uint64_t children = meta.body + 4;  // a full box: version and flags first
    const std::optional<box> iinf = find_child(media, children, meta.end, four_cc("iinf"));
    if (!iinf) return;
    const std::optional<std::uint64_t> item = exif_item(media, *iinf);
    if (!item) return;
    const std::optional<box> iloc = find_child(media, children, meta.end, four_cc("iloc"));
    if (!iloc) return;
    const std::optional<head_stretch> data = item_place(media, *iloc, *item);
    if (!data || data->end - data->begin < 4 || !media.has(data->begin, 4)) return;
    const std::uint64_t tiff_at = std::uint64_t{data->begin} + 4 + media.read(data->begin, 4);
    if (tiff_at >= data->end) return;
    found.tiff = stretch_of(media, tiff_at, data->end);
}

// CR3: moov holds Canon's uuid box, which holds CMT1 (IFD0), CMT2 (the
// Exif IFD) and CMT4 (the GPS IFD), each a TIFF structure of its own.
void find_cr3_exif(std::span<const unsigned char> head, media_view& media, const box& moov, iso_media_exif& found) {
    const std::optional<box> canon = find_child(media, moov.body, moov.end, [&](const box& b) {
        return b.type == four_cc("uuid") && b.end - b.body >= 16 && media.has(b.body, 16) &&
               std::equal(std::begin(canon_uuid), std::end(canon_uuid), media.bytes(b.body));
    });
    if (!canon) return;
    const std::uint64_t children = canon->body + 16;
    if (const std::optional<box> cmt1 = find_child(media, children, canon->end, four_cc("CMT1")))
        found.camera_tiff = stretch_of(media, cmt1->body, cmt1->end);
    if (const std::optional<box> cmt2 = find_child(media, children, canon->end, four_cc("CMT2")))
        found.exif_tiff = stretch_of(media, cmt2->body, cmt2->end);
    // Its own view: a CMT4 whose header lies beyond the bytes given asks
    // for more although the time's boxes were found.
    media_view gps_media(head, media.largest());
    if (const std::optional<box> cmt4 = find_child(gps_media, children, canon->end, four_cc("CMT4")))
        found.gps_tiff = stretch_of(gps_media, cmt4->body, cmt4->end);
    if (gps_media.wanted() > head.size()) found.gps_more = static_cast<std::size_t>(gps_media.wanted());
}

}  // namespace

bool is_iso_media(std::span<const unsigned char> head) {
    return head.size() >= 8 && head[4] == 'f' && head[5] == 't' && head[6] == 'y' && head[7] == 'p';
}

iso_media_exif find_iso_media_exif(std::span<const unsigned char> head, std::size_t largest) {
    media_view media(head, largest);
    iso_media_exif found;
    const std::optional<box> top = find_child(media, 0, no_end, [](const box& b) {
        return b.type == four_cc("meta") || b.type == four_cc("moov");
    });
    if (top && top->type == four_cc("meta")) find_heif_exif(media, *top, found);
    if (top && top->type == four_cc("moov")) find_cr3_exif(head, media, *top, found);
    if (!found.tiff && !found.exif_tiff && media.wanted() > head.size())
        found.more = static_cast<std::size_t>(media.wanted());
    return found;
}

}  // namespace rnxmark
