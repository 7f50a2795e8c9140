/*
 * Builds small photo files in memory, byte by byte. exif_tiff lays out one TIFF structure, which
 * the JPEG wraps in an APP1 segment, the raw pads, and the HEIC and CR3 put in nested ISO boxes.
 * Each IFD goes through write_ifd, which keeps short values in place and sends long ones to a data
 * block behind the IFDs, so the offsets have to be worked out before the writing starts.
 * write_card puts such JPEGs and raws on disk, with tags_at turning seconds into EXIF texts.
 */
#include "exif_photo.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "temp_folder.h"

namespace rnxmark::testing {
namespace {

class tiff_writer {
public:
    explicit tiff_writer(bool big) : big_(big) {}
    void u16(std::uint32_t v) { put(v, 2); }
    void u32(std::uint32_t v) { put(v, 4); }
    std::string bytes;

private:
    void put(std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i) {
            // The first byte out is the highest in big-endian order and the lowest in
            // little-endian: 0x0102 as two bytes gives 01 02 or 02 01.
            const int shift = big_ ? 8 * (size - 1 - i) : 8 * i;
            bytes.push_back(static_cast<char>(v >> shift & 0xff));
        }
    }
    bool big_;
};

}  // namespace

namespace {

// An IFD entry with its value's bytes in the structure's byte order.
struct entry {
    std::uint16_t id;
    std::uint16_t type;
    std::uint32_t count;
    std::string bytes;
};

// A two-byte entry count, twelve bytes per entry and the four-byte offset of the next IFD: two
// entries take 30 bytes.
std::size_t ifd_size(std::size_t entries) { return 2 + 12 * entries + 4; }

// The IFD's bytes; values longer than four bytes go to `data`, whose first
// byte is at `data_at` in the structure.
std::string write_ifd(bool big, const std::vector<entry>& entries, std::uint32_t data_at, std::string& data) {
    tiff_writer w(big);
    w.u16(static_cast<std::uint32_t>(entries.size()));
    // Entries are written in the order given, and TIFF wants them by ascending tag, so callers
    // push them that way.
    for (const entry& e : entries) {
        w.u16(e.id);
        w.u16(e.type);
        w.u32(e.count);
        if (e.bytes.size() <= 4) {
            w.bytes += e.bytes;
            // The value field is four bytes wide and a shorter value sits at its start in either
            // byte order, so the padding goes behind it.
            w.bytes.append(4 - e.bytes.size(), '\0');
        } else {
            // The offset is taken before the value is appended. As data grows across calls, a
            // second IFD given the same data and data_at carries on where the first stopped.
            w.u32(data_at + static_cast<std::uint32_t>(data.size()));
            data += e.bytes;
        }
    }
    w.u32(0);
    return w.bytes;
}

// The count includes the closing NUL: a text of two characters is three bytes and stays in the
// entry, while a 19-character date takes 20 and goes to the data block.
entry ascii(std::uint16_t id, const std::string& text) {
    return {id, 2, static_cast<std::uint32_t>(text.size() + 1), text + '\0'};
}

entry long_value(bool big, std::uint16_t id, std::uint32_t value) {
    tiff_writer w(big);
    w.u32(value);
    return {id, 4, 1, w.bytes};
}

std::vector<entry> gps_entries(bool big, const gps_ifd_tags& gps) {
    // Each rational is eight bytes, so even a single one lands in the data block. The count is of
    // rationals, not bytes: three of them count 3 and take 24 bytes.
    const auto rationals = [&](std::uint16_t id, const std::vector<exif_rational_value>& values) {
        tiff_writer w(big);
        for (const exif_rational_value& r : values) {
            w.u32(r.numerator);
            w.u32(r.denominator);
        }
        return entry{id, gps.rational_type, static_cast<std::uint32_t>(values.size()), w.bytes};
    };
    std::vector<entry> entries;
    if (!gps.latitude_ref.empty()) entries.push_back(ascii(0x0001, gps.latitude_ref));
    if (!gps.latitude.empty()) entries.push_back(rationals(0x0002, gps.latitude));
    if (!gps.longitude_ref.empty()) entries.push_back(ascii(0x0003, gps.longitude_ref));
    if (!gps.longitude.empty()) entries.push_back(rationals(0x0004, gps.longitude));
    // Zero is a valid reference, above sea level, so a negative number stands for no tag.
    if (gps.altitude_ref >= 0) entries.push_back({0x0005, 1, 1, std::string(1, static_cast<char>(gps.altitude_ref))});
    if (!gps.altitude.empty()) entries.push_back(rationals(0x0006, gps.altitude));
    if (!gps.time_stamp.empty()) entries.push_back(rationals(0x0007, gps.time_stamp));
    if (!gps.date_stamp.empty()) entries.push_back(ascii(0x001d, gps.date_stamp));
    return entries;
}

}  // namespace

std::string exif_tiff(const exif_tags& tags) {
    const bool big = tags.big_endian;
    std::vector<entry> exif;
    // Digitized swaps both tag numbers, time and fraction, and leaves the original ones unwritten;
    // the offset tag is 0x9011 either way.
    const std::uint16_t date_tag = tags.digitized ? 0x9004 : 0x9003;
    const std::uint16_t sub_sec_tag = tags.digitized ? 0x9292 : 0x9291;
    if (!tags.date_time.empty()) exif.push_back(ascii(date_tag, tags.date_time));
    if (!tags.offset.empty()) exif.push_back(ascii(0x9011, tags.offset));
    if (!tags.sub_sec.empty()) exif.push_back(ascii(sub_sec_tag, tags.sub_sec));
    if (!tags.serial.empty()) exif.push_back(ascii(0xa431, tags.serial));
    const std::vector<entry> gps = tags.gps ? gps_entries(big, *tags.gps) : std::vector<entry>{};
    // IFD0 at 8: Make, Model, the XMP (a raw's tag 700), the Exif IFD's
    // pointer and the GPS IFD's; then the Exif IFD, the GPS IFD after its
    // gap, and every long value after them.
    std::vector<entry> ifd0;
    if (!tags.make.empty()) ifd0.push_back(ascii(0x010f, tags.make));
    if (!tags.model.empty()) ifd0.push_back(ascii(0x0110, tags.model));
    if (!tags.xmp.empty()) ifd0.push_back({0x02bc, 7, static_cast<std::uint32_t>(tags.xmp.size()), tags.xmp});
    // Counted ahead: the two pointers are pushed only once the offsets they hold are known, and
    // those depend on IFD0's full size. The Exif pointer is there even when its IFD is empty.
    const std::size_t ifd0_entries = ifd0.size() + 1 + (tags.gps ? 1 : 0);
    const auto exif_at = static_cast<std::uint32_t>(8 + ifd_size(ifd0_entries));
    const std::size_t gap = tags.gps ? tags.gps->gap : 0;
    const auto gps_at = static_cast<std::uint32_t>(exif_at + ifd_size(exif.size()) + gap);
    // With a make, a date and no GPS tags, IFD0 has two entries: the Exif IFD is at 8 + 30 = 38,
    // and gps_at and data_at are both 38 + 18 = 56.
    const auto data_at = static_cast<std::uint32_t>(gps_at + (tags.gps ? ifd_size(gps.size()) : 0));
    ifd0.push_back(long_value(big, 0x8769, exif_at));
    if (tags.gps) ifd0.push_back(long_value(big, 0x8825, gps_at));
    tiff_writer w(big);
    w.bytes = big ? "MM" : "II";
    w.u16(42);
    w.u32(8);
    std::string data;
    // The writes follow the order of the offsets above, with data last, at data_at; in another
    // order the pointers would miss their IFDs.
    w.bytes += write_ifd(big, ifd0, data_at, data);
    w.bytes += write_ifd(big, exif, data_at, data);
    w.bytes.append(gap, '\0');
    if (tags.gps) w.bytes += write_ifd(big, gps, data_at, data);
    return w.bytes + data;
}

std::string dji_xmp(const std::vector<std::pair<std::string, std::string>>& tags, bool as_elements) {
    std::string packet =
        "<?xpacket begin=\"\xef\xbb\xbf\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "  <rdf:Description rdf:about=\"DJI Meta Data\"\n"
        "    xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\"\n"
        "    xmlns:drone-dji=\"http://www.dji.com/drone-dji/1.0/\"\n"
        "    tiff:Make=\"DJI\"";
    // The opening rdf:Description tag is still unclosed here: elements need it closed first, while
    // attributes go inside it and end it with a slash. Names and values go in unescaped, so they
    // must already be valid XML.
    if (as_elements) {
        packet += ">\n";
        for (const auto& [name, value] : tags) packet += "   <drone-dji:" + name + ">" + value + "</drone-dji:" + name + ">\n";
        packet += "  </rdf:Description>\n";
    } else {
        for (const auto& [name, value] : tags) packet += "\n    drone-dji:" + name + "=\"" + value + "\"";
        packet += "/>\n";
    }
    packet += " </rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
    return packet;
}

std::string jpeg_with_exif(const exif_tags& tags) {
    const std::string app1 = std::string("Exif\0\0", 6) + exif_tiff(tags);
    // A JPEG segment's length counts its own two bytes but not the marker, so the content can be
    // at most 65533 bytes.
    const std::size_t length = app1.size() + 2;
    std::string jpeg = "\xff\xd8";
    jpeg += "\xff\xe0";  // a JFIF APP0 before it, as many cameras write
    jpeg += std::string("\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 16);
    jpeg += "\xff\xe1";
    jpeg.push_back(static_cast<char>(length >> 8));
    jpeg.push_back(static_cast<char>(length & 0xff));
    jpeg += app1;
    if (!tags.xmp.empty()) {
        const std::string xmp = std::string("http://ns.adobe.com/xap/1.0/\0", 29) + tags.xmp;
        jpeg += "\xff\xe1";
        jpeg.push_back(static_cast<char>((xmp.size() + 2) >> 8));
        jpeg.push_back(static_cast<char>((xmp.size() + 2) & 0xff));
        jpeg += xmp;
    }
    // A scan header with no content, then filler free of 0xff, so that no marker shows up before
    // the closing one.
    jpeg += std::string("\xff\xda\x00\x02", 4) + std::string(64, '\x55') + "\xff\xd9";
    return jpeg;
}

std::string raw_with_exif(const exif_tags& tags) { return exif_tiff(tags) + std::string(4096, '\x11'); }

namespace {

std::string be32(std::uint64_t v) {
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>(v >> shift & 0xff));
    return bytes;
}

std::string iso_box(const std::string& type, const std::string& content) {
    // The size covers the size field and the type as well: four bytes of content give 12. The type
    // must have exactly four characters.
    return be32(8 + content.size()) + type + content;
}

// A full box: version and flags before its content.
std::string iso_full_box(const std::string& type, int version, const std::string& content) {
    return iso_box(type, std::string(1, static_cast<char>(version)) + std::string(3, '\0') + content);
}

// The GPS IFD as the first IFD of a TIFF structure of its own, as a CR3's
// CMT4 box holds it.
std::string gps_ifd_alone(const exif_tags& tags) {
    tiff_writer w(tags.big_endian);
    w.bytes = tags.big_endian ? "MM" : "II";
    w.u16(42);
    w.u32(8);
    const std::vector<entry> gps = gps_entries(tags.big_endian, tags.gps.value_or(gps_ifd_tags{}));
    std::string data;
    // This IFD begins right after the 8-byte header, so its long values start at 8 plus its size;
    // the tags' gap is not applied here.
    w.bytes += write_ifd(tags.big_endian, gps, static_cast<std::uint32_t>(8 + ifd_size(gps.size())), data);
    return w.bytes + data;
}

// The Exif IFD's tags as the first IFD of a TIFF structure of their own,
// as a CR3's CMT2 box holds them.
std::string exif_ifd_alone(const exif_tags& tags) {
    exif_tags exif_only = tags;
    // Whatever would add an entry to IFD0 is dropped, so that only the Exif pointer is left and
    // the fixed offset below holds.
    exif_only.make.clear();
    exif_only.model.clear();
    exif_only.gps.reset();
    exif_only.xmp.clear();
    std::string tiff = exif_tiff(exif_only);
    // exif_tiff writes IFD0 with the Exif IFD's pointer only, at 8; point
    // the header past it, at the Exif IFD.
    const std::uint32_t exif_at = 8 + 2 + 12 + 4;
    // Overwrites bytes 4 to 7, the header's offset of the first IFD, with 26. The other offsets
    // count from the structure's start and stay right; the old IFD0 is just passed over.
    for (int i = 0; i < 4; ++i) {
        const int shift = tags.big_endian ? 8 * (3 - i) : 8 * i;
        tiff[static_cast<std::size_t>(4 + i)] = static_cast<char>(exif_at >> shift & 0xff);
    }
    return tiff;
}

}  // namespace

std::string heic_with_exif(const exif_tags& tags, bool exif_first) {
    const std::string ftyp = iso_box("ftyp", std::string("heic") + be32(0) + "mif1heic");
    exif_tags without_xmp = tags;
    without_xmp.xmp.clear();
    // The item opens with the number of bytes to skip before the TIFF header, 6 for the Exif mark.
    const std::string exif_data = be32(6) + std::string("Exif\0\0", 6) + exif_tiff(without_xmp);
    const std::string hdlr = iso_full_box("hdlr", 0, be32(0) + "pict" + std::string(13, '\0'));
    const std::string iinf = iso_full_box(
        "iinf", 0,
        std::string("\0\x02", 2) +
            iso_full_box("infe", 2, std::string("\0\x01\0\0", 4) + "hvc1" + std::string(1, '\0')) +
            iso_full_box("infe", 2, std::string("\0\x02\0\0", 4) + "Exif" + std::string(1, '\0')));
    // iloc version 1: offsets and lengths of four bytes, no base offset;
    // item 1 the image, item 2 the Exif data, each one extent in mdat.
    auto iloc_for = [&](std::uint64_t image_at, std::uint64_t exif_at) {
        std::string items = std::string("\x44\x00", 2) + std::string("\0\x02", 2);
        items += std::string("\0\x01", 2) + std::string("\0\0", 2) + std::string("\0\0", 2) +
                 std::string("\0\x01", 2) + be32(image_at) + be32(64);
        items += std::string("\0\x02", 2) + std::string("\0\0", 2) + std::string("\0\0", 2) +
                 std::string("\0\x01", 2) + be32(exif_at) + be32(exif_data.size());
        return iso_full_box("iloc", 1, items);
    };
    const std::string image(64, '\x55');
    // The offsets depend on the meta box's size, and that box holds the offsets. Their width is
    // fixed, so a trial box with zeros already has the final size.
    const std::size_t meta_size = iso_full_box("meta", 0, hdlr + iinf + iloc_for(0, 0)).size();
    // The 8 is the mdat box's own header; the iloc offsets count from the start of the file.
    const std::size_t mdat_data = ftyp.size() + meta_size + 8;
    const std::uint64_t exif_at = exif_first ? mdat_data : mdat_data + image.size();
    const std::uint64_t image_at = exif_first ? mdat_data + exif_data.size() : mdat_data;
    const std::string meta = iso_full_box("meta", 0, hdlr + iinf + iloc_for(image_at, exif_at));
    return ftyp + meta + iso_box("mdat", exif_first ? exif_data + image : image + exif_data);
}

std::string cr3_with_exif(const exif_tags& tags) {
    static const unsigned char canon[16] = {0x85, 0xc0, 0xb6, 0x87, 0x82, 0x0f, 0x11, 0xe0,
                                            0x81, 0x11, 0xf4, 0xce, 0x46, 0x2b, 0x6a, 0x48};
    exif_tags camera_only;
    camera_only.big_endian = tags.big_endian;
    camera_only.make = tags.make;
    camera_only.model = tags.model;
    // Each CMT box holds a whole TIFF structure whose offsets count from its own header, so
    // nesting it here leaves them right.
    const std::string uuid = iso_box("uuid", std::string(reinterpret_cast<const char*>(canon), 16) +
                                                 iso_box("CNCV", "CanonCR3_001/00.09.00/00.00.00") +
                                                 iso_box("CMT1", exif_tiff(camera_only)) +
                                                 iso_box("CMT2", exif_ifd_alone(tags)) +
                                                 (tags.gps ? iso_box("CMT4", gps_ifd_alone(tags)) : std::string()));
    return iso_box("ftyp", std::string("crx ") + be32(1) + "crx isom") +
           iso_box("moov", iso_full_box("mvhd", 0, std::string(96, '\0')) + uuid) +
           iso_box("mdat", std::string(4096, '\x11'));
}

exif_tags tags_at(double seconds, bool whole_seconds) {
    // Rounding to hundredths comes before the split, so a carry reaches the minutes: 59.996
    // becomes 6000 hundredths and 00:01:00. Days are not carried into a month, so the time must
    // lie in June.
    const long long cs = std::llround(seconds * 100);
    const long long whole = cs / 100;
    char date[96];
    std::snprintf(date, sizeof date, "2026:06:%02lld %02lld:%02lld:%02lld", 1 + whole / 86400, whole / 3600 % 24,
                  whole / 60 % 60, whole % 60);
    char sub[32];
    std::snprintf(sub, sizeof sub, "%02lld", cs % 100);
    return {date, whole_seconds ? "" : sub};
}

void write_card(const std::filesystem::path& card, const std::vector<double>& shots) {
    const std::filesystem::path folder = card / "DCIM" / "100MSDCF";
    std::filesystem::create_directories(folder);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "DSC%05zu", i + 1);
        // A shot at 5.25 gives 43205.75 seconds, so the tags read 2026:06:01 12:00:05 with the
        // fraction 75.
        const exif_tags tags = tags_at(10 * 3600 + shots[i] + 2 * 3600 + 0.5);
        write_file(folder / (std::string(name) + ".JPG"), jpeg_with_exif(tags));
        if (i % 5 == 0) write_file(folder / (std::string(name) + ".ARW"), raw_with_exif(tags));
    }
    write_file(folder / ".DSC09999.JPG", jpeg_with_exif(tags_at(5)));
    write_file(card / "notes.txt", "flight 1");
    // The segment announces 0x30 = 48 bytes, but the file ends after 8 of them. The literal is
    // split because the b of broken would be read as part of the hex escape.
    write_file(folder / "DSC09998.JPG", std::string("\xff\xd8\xff\xe1\x00\x30" "broken", 12));
}

}  // namespace rnxmark::testing
