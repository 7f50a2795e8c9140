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
            const int shift = big_ ? 8 * (size - 1 - i) : 8 * i;
            bytes.push_back(static_cast<char>(v >> shift & 0xff));
        }
    }
    bool big_;
};

}  // namespace

std::string exif_tiff(const exif_tags& tags) {
    struct tag {
        std::uint16_t id;
        std::string value;  // with its NUL
    };
    std::vector<tag> exif;
    const std::uint16_t date_tag = tags.digitized ? 0x9004 : 0x9003;
    const std::uint16_t sub_sec_tag = tags.digitized ? 0x9292 : 0x9291;
    if (!tags.date_time.empty()) exif.push_back({date_tag, tags.date_time + '\0'});
    if (!tags.offset.empty()) exif.push_back({0x9011, tags.offset + '\0'});
    if (!tags.sub_sec.empty()) exif.push_back({sub_sec_tag, tags.sub_sec + '\0'});
    if (!tags.serial.empty()) exif.push_back({0xa431, tags.serial + '\0'});
    std::vector<tag> ifd0;
    if (!tags.make.empty()) ifd0.push_back({0x010f, tags.make + '\0'});
    if (!tags.model.empty()) ifd0.push_back({0x0110, tags.model + '\0'});
    tiff_writer w(tags.big_endian);
    w.bytes = tags.big_endian ? "MM" : "II";
    w.u16(42);
    w.u32(8);
    // IFD0: Make and Model, and the Exif IFD's pointer; their values after
    // the Exif IFD's.
    const auto entries0 = static_cast<std::uint32_t>(ifd0.size() + 1);
    const std::uint32_t exif_at = 8 + 2 + 12 * entries0 + 4;
    std::uint32_t data_at = exif_at + 2 + 12 * static_cast<std::uint32_t>(exif.size()) + 4;
    std::string data;
    const auto put = [&](const tag& t) {
        w.u16(t.id);
        w.u16(2);
        w.u32(static_cast<std::uint32_t>(t.value.size()));
        if (t.value.size() <= 4) {
            w.bytes.append(t.value);
            w.bytes.append(4 - t.value.size(), '\0');
        } else {
            w.u32(data_at + static_cast<std::uint32_t>(data.size()));
            data += t.value;
        }
    };
    w.u16(entries0);
    for (const tag& t : ifd0) put(t);
    w.u16(0x8769);
    w.u16(4);
    w.u32(1);
    w.u32(exif_at);
    w.u32(0);
    w.u16(static_cast<std::uint32_t>(exif.size()));
    for (const tag& t : exif) put(t);
    w.u32(0);
    return w.bytes + data;
}

std::string jpeg_with_exif(const exif_tags& tags) {
    const std::string app1 = std::string("Exif\0\0", 6) + exif_tiff(tags);
    const std::size_t length = app1.size() + 2;
    std::string jpeg = "\xff\xd8";
    jpeg += "\xff\xe0";  // a JFIF APP0 before it, as many cameras write
    jpeg += std::string("\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 16);
    jpeg += "\xff\xe1";
    jpeg.push_back(static_cast<char>(length >> 8));
    jpeg.push_back(static_cast<char>(length & 0xff));
    jpeg += app1;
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
    return be32(8 + content.size()) + type + content;
}

// A full box: version and flags before its content.
std::string iso_full_box(const std::string& type, int version, const std::string& content) {
    return iso_box(type, std::string(1, static_cast<char>(version)) + std::string(3, '\0') + content);
}

// The Exif IFD's tags as the first IFD of a TIFF structure of their own,
// as a CR3's CMT2 box holds them.
std::string exif_ifd_alone(const exif_tags& tags) {
    exif_tags exif_only = tags;
    exif_only.make.clear();
    exif_only.model.clear();
    std::string tiff = exif_tiff(exif_only);
    // exif_tiff writes IFD0 with the Exif IFD's pointer only, at 8; point
    // the header past it, at the Exif IFD.
    const std::uint32_t exif_at = 8 + 2 + 12 + 4;
    for (int i = 0; i < 4; ++i) {
        const int shift = tags.big_endian ? 8 * (3 - i) : 8 * i;
        tiff[static_cast<std::size_t>(4 + i)] = static_cast<char>(exif_at >> shift & 0xff);
    }
    return tiff;
}

}  // namespace

std::string heic_with_exif(const exif_tags& tags, bool exif_first) {
    const std::string ftyp = iso_box("ftyp", std::string("heic") + be32(0) + "mif1heic");
    const std::string exif_data = be32(6) + std::string("Exif\0\0", 6) + exif_tiff(tags);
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
    const std::size_t meta_size = iso_full_box("meta", 0, hdlr + iinf + iloc_for(0, 0)).size();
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
    const std::string uuid = iso_box("uuid", std::string(reinterpret_cast<const char*>(canon), 16) +
                                                 iso_box("CNCV", "CanonCR3_001/00.09.00/00.00.00") +
                                                 iso_box("CMT1", exif_tiff(camera_only)) +
                                                 iso_box("CMT2", exif_ifd_alone(tags)));
    return iso_box("ftyp", std::string("crx ") + be32(1) + "crx isom") +
           iso_box("moov", iso_full_box("mvhd", 0, std::string(96, '\0')) + uuid) +
           iso_box("mdat", std::string(4096, '\x11'));
}

exif_tags tags_at(double seconds, bool whole_seconds) {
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
        const exif_tags tags = tags_at(10 * 3600 + shots[i] + 2 * 3600 + 0.5);
        write_file(folder / (std::string(name) + ".JPG"), jpeg_with_exif(tags));
        if (i % 5 == 0) write_file(folder / (std::string(name) + ".ARW"), raw_with_exif(tags));
    }
    write_file(folder / ".DSC09999.JPG", jpeg_with_exif(tags_at(5)));
    write_file(card / "notes.txt", "flight 1");
    write_file(folder / "DSC09998.JPG", std::string("\xff\xd8\xff\xe1\x00\x30" "broken", 12));
}

}  // namespace rnxmark::testing
