#include "photos/exif_reader.h"

#include <gtest/gtest.h>

#include "environment.h"
#include "exif_photo.h"
#include "photos/photo_folder.h"
#include "run_error.h"
#include "temp_folder.h"
#include "rinex/time_text.h"

namespace rnxmark {
namespace {

using testing::exif_tags;

exif_reading read(const std::string& bytes) {
    return read_capture_time({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
}

std::string time_or_none(const exif_reading& r) {
    if (!r.time) return "none";
    std::string text = time_text(r.time->clock);
    if (!r.time->has_subseconds) text.append(" whole");
    if (r.time->utc_offset) text.append(" ").append(std::to_string(r.time->utc_offset->count())).append(" min");
    return text;
}

TEST(exif_reader, reads_the_capture_time_of_jpegs_and_raws_in_either_byte_order) {
    const struct {
        std::string bytes;
        std::string time;
    } cases[] = {
        {testing::jpeg_with_exif({"2026:06:01 12:00:05", "25", "+02:00"}), "2026-06-01 12:00:05.2500000 120 min"},
        {testing::jpeg_with_exif({"2026:06:01 12:00:05", "123", "", true}), "2026-06-01 12:00:05.1230000"},
        {testing::jpeg_with_exif({"2026:06:01 12:00:05", "", "-05:30"}), "2026-06-01 12:00:05.0000000 whole -330 min"},
        {testing::raw_with_exif({"2024:02:29 23:59:59", "7"}), "2024-02-29 23:59:59.7000000"},
        {testing::raw_with_exif({"2026:06:01 12:00:05", "", "", true}), "2026-06-01 12:00:05.0000000 whole"},
        // What gives no time: no tag, a clock never set, a date that is none,
        // a fraction or zone that does not read (the rest still does).
        {testing::jpeg_with_exif({""}), "none"},
        {testing::jpeg_with_exif({"0000:00:00 00:00:00"}), "none"},
        {testing::jpeg_with_exif({"2026:02:30 12:00:05"}), "none"},
        {testing::jpeg_with_exif({"2026-06-01 12:00:05"}), "none"},
        {testing::jpeg_with_exif({"2026:06:01 12:00:05", "1x", "+2h"}), "2026-06-01 12:00:05.0000000 whole"},
        {"plain text, no photo", "none"},
    };
    for (const auto& c : cases) {
        const exif_reading r = read(c.bytes);
        EXPECT_EQ(r.more, 0u) << c.time;
        EXPECT_EQ(time_or_none(r), c.time);
    }
    EXPECT_EQ(time_or_none(read("")), "none");
}

TEST(exif_reader, asks_for_more_of_a_head_that_ends_too_soon_and_never_reads_past_it) {
    const std::string jpeg = testing::jpeg_with_exif({"2026:06:01 12:00:05", "25"});
    const std::string raw = testing::raw_with_exif({"2026:06:01 12:00:05", "25"});
    for (const std::string& whole : {jpeg, raw}) {
        // Each cut asks for no more than the file has up to its tags, and the
        // head it asks for gives the time.
        for (std::size_t cut = 4; cut < 120; ++cut) {
            std::string head = whole.substr(0, cut);
            exif_reading r = read(head);
            for (int rounds = 0; r.more > head.size() && rounds < 10; ++rounds) {
                ASSERT_LE(r.more, whole.size()) << cut;
                head = whole.substr(0, r.more);
                r = read(head);
            }
            EXPECT_EQ(time_or_none(r), "2026-06-01 12:00:05.2500000") << cut;
        }
    }
    // Offsets beyond the largest head give no time rather than a huge read.
    std::string far = testing::exif_tiff({"2026:06:01 12:00:05"});
    far[4] = far[5] = far[6] = '\x7f';
    EXPECT_EQ(read(far).more, 0u);
    EXPECT_EQ(time_or_none(read(far)), "none");
}

// Heads that make the reader ask for a few bytes more again and again.
std::vector<std::pair<std::string, std::string>> hostile_jpegs() {
    const std::string start = "\xff\xd8";
    std::string comments = start;
    for (int i = 0; i < 400'000; ++i) comments += std::string("\xff\xfe\x00\x02", 4);
    std::string large_segments = start;
    while (large_segments.size() < 2 * largest_exif_head) large_segments += "\xff\xe2\xff\xff" + std::string(65533, 'x');
    return {{"100000 fill bytes", start + std::string(100'000, '\xff')},
            {"fill bytes past the largest head", start + std::string(2 * largest_exif_head, '\xff')},
            {"400000 empty comments", comments},
            {"segments of 64 KiB", large_segments},
            // More fill than a camera writes gives up, a little is read through.
            {"200000 fill bytes, then the tags", start + std::string(200'000, '\xff') +
                                                     testing::jpeg_with_exif({"2026:06:01 12:00:05"}).substr(2)},
            {"a few fill bytes, then the tags", start + std::string(100, '\xff') +
                                                    testing::jpeg_with_exif({"2026:06:01 12:00:05"}).substr(2)}};
}

TEST(exif_reader, a_hostile_head_is_read_once_up_to_the_largest_head_in_a_few_passes) {
    for (const auto& [name, bytes] : hostile_jpegs()) {
        std::size_t reads = 0, read_bytes = 0, passed_bytes = 0;
        const head_reader read = [&](std::uint64_t offset, std::span<unsigned char> into) {
            EXPECT_EQ(offset, read_bytes) << name << ": each byte is read once, in order";
            const std::size_t n = offset < bytes.size() ? std::min(into.size(), bytes.size() - offset) : 0;
            std::copy_n(bytes.data() + offset, n, into.data());
            ++reads;
            read_bytes += n;
            passed_bytes += offset + n;  // the reader goes over the whole head after each read
            return n;
        };
        const std::optional<capture_time> time = capture_time_from(read);
        EXPECT_LE(read_bytes, largest_exif_head) << name;
        EXPECT_LE(passed_bytes, 3 * read_bytes) << name;
        EXPECT_LE(reads, 8u) << name;  // 16 KiB doubled up to 1 MiB
        EXPECT_EQ(time.has_value(), name == "a few fill bytes, then the tags") << name;
    }
    // An ordinary photo is one read of the first head.
    const std::string photo = testing::jpeg_with_exif({"2026:06:01 12:00:05"}) + std::string(100'000, 'x');
    std::size_t reads = 0;
    const auto time = capture_time_from([&](std::uint64_t offset, std::span<unsigned char> into) {
        ++reads;
        const std::size_t n = std::min(into.size(), photo.size() - static_cast<std::size_t>(offset));
        std::copy_n(photo.data() + offset, n, into.data());
        return n;
    });
    EXPECT_TRUE(time);
    EXPECT_EQ(reads, 1u);
}

// HEIC and CR3 keep their EXIF in boxes: HEIF's Exif item, found through
// iinf and iloc wherever mdat holds it, and Canon's CMT1 and CMT2.
TEST(exif_reader, reads_the_capture_time_in_the_boxes_of_heic_and_cr3) {
    const exif_tags tags{"2026:06:01 12:00:05", "25", "+02:00", false, "Canon", "EOS R5", "0123"};
    exif_tags big = tags;
    big.big_endian = true;
    exif_tags digitized{"2026:06:01 12:00:05", "5"};
    digitized.digitized = true;
    const struct {
        std::string name;
        std::string bytes;
        std::string time;
        std::string camera;
    } cases[] = {
        {"heic, Exif after the image", testing::heic_with_exif(tags), "2026-06-01 12:00:05.2500000 120 min",
         "Canon EOS R5 0123"},
        {"heic, Exif first", testing::heic_with_exif(big, true), "2026-06-01 12:00:05.2500000 120 min",
         "Canon EOS R5 0123"},
        {"cr3", testing::cr3_with_exif(tags), "2026-06-01 12:00:05.2500000 120 min", "Canon EOS R5 0123"},
        {"cr3, big-endian", testing::cr3_with_exif(big), "2026-06-01 12:00:05.2500000 120 min", "Canon EOS R5 0123"},
        {"cr3, digitized time only", testing::cr3_with_exif(digitized), "2026-06-01 12:00:05.5000000", ""},
        {"heic without its Exif item", testing::heic_with_exif({""}), "none", ""},
    };
    for (const auto& c : cases) {
        const exif_reading r = read(c.bytes);
        EXPECT_EQ(r.more, 0u) << c.name;
        EXPECT_EQ(time_or_none(r), c.time) << c.name;
        if (r.time) {
            EXPECT_EQ(r.time->camera, c.camera) << c.name;
        }
    }
    // Cut anywhere, each asks for no more than the file has up to its tags,
    // and the head it asks for gives the time (a box header at a time here;
    // the file's reader at least doubles what it reads).
    for (const std::string& whole : {testing::heic_with_exif(tags), testing::cr3_with_exif(tags)}) {
        for (std::size_t cut = 0; cut < whole.size(); ++cut) {
            std::string head = whole.substr(0, cut);
            exif_reading r = read(head);
            for (int rounds = 0; r.more > head.size() && rounds < 100; ++rounds) {
                ASSERT_LE(r.more, whole.size()) << cut;
                head = whole.substr(0, r.more);
                r = read(head);
            }
            if (cut >= 8) {
                EXPECT_EQ(time_or_none(r), "2026-06-01 12:00:05.2500000 120 min") << cut;
            }
        }
    }
}

// Boxes that make a walk long: a million tiny boxes before the meta box, a
// box of no size (to the file's end), item lists that claim more than they
// hold. Each is read in one pass of box headers, up to the largest head.
TEST(exif_reader, hostile_boxes_are_read_once_up_to_the_largest_head) {
    const std::string ftyp = std::string("\0\0\0\x10" "ftypheic\0\0\0\0", 16);
    const std::string tiny_box = std::string("\0\0\0\x08" "free", 8);
    std::string tiny;
    for (std::size_t i = 0; i < 2 * largest_exif_head / tiny_box.size(); ++i) tiny += tiny_box;
    std::string claims = testing::heic_with_exif({"2026:06:01 12:00:05"});
    // The iloc's item count, made the largest there is.
    const std::size_t iloc = claims.find("iloc");
    claims[iloc + 4 + 4 + 2] = claims[iloc + 4 + 4 + 3] = '\xff';
    const struct {
        std::string name;
        std::string bytes;
        bool has_time;  // the items it holds still say where the Exif is
    } cases[] = {
        {"two million tiny boxes", ftyp + tiny, false},
        {"a box to the file's end", ftyp + std::string("\0\0\0\0meta", 8) + std::string(100'000, '\0'), false},
        {"a box larger than the file",
         ftyp + std::string("\0\0\0\x01moov\x7f\xff\xff\xff\xff\xff\xff\xff", 16), false},
        {"an item list that claims 65535 items", claims, true},
    };
    for (const auto& c : cases) {
        std::size_t reads = 0, read_bytes = 0, passed_bytes = 0;
        const std::optional<capture_time> time = capture_time_from([&](std::uint64_t offset, std::span<unsigned char> into) {
            const std::size_t n = offset < c.bytes.size() ? std::min(into.size(), c.bytes.size() - offset) : 0;
            std::copy_n(c.bytes.data() + offset, n, into.data());
            ++reads;
            read_bytes += n;
            passed_bytes += offset + n;
            return n;
        });
        EXPECT_EQ(time.has_value(), c.has_time) << c.name;
        EXPECT_LE(read_bytes, largest_exif_head) << c.name;
        EXPECT_LE(passed_bytes, 3 * read_bytes) << c.name;
        EXPECT_LE(reads, 8u) << c.name;
    }
}

TEST(exif_reader, a_photo_file_is_read_by_its_head) {
    testing::temp_folder dir;
    std::string large = testing::jpeg_with_exif({"2026:06:01 12:00:05", "25"});
    large.append(1 << 20, 'x');
    testing::write_file(dir / "a.jpg", large);
    testing::write_file(dir / "short.jpg", testing::jpeg_with_exif({"2026:06:01 12:00:05", "25"}).substr(0, 40));
    const std::optional<capture_time> a = capture_time_of_file(dir / "a.jpg");
    ASSERT_TRUE(a);
    EXPECT_EQ(time_text(a->clock), "2026-06-01 12:00:05.2500000");
    EXPECT_FALSE(capture_time_of_file(dir / "short.jpg"));
    EXPECT_THROW(capture_time_of_file(dir / "missing.jpg"), run_error);
}

// A photo that turns into a FIFO after the folder was listed is opened
// without waiting for a writer, and counts as a photo without a time.
TEST(photo_folder, a_photo_swapped_for_a_fifo_after_the_listing_never_blocks) {
    testing::temp_folder dir;
    if (!testing::make_fifo(dir / "probe")) GTEST_SKIP() << "no FIFOs here";
    testing::write_card(dir / "card", {1.0, 2.0, 3.0});
    const std::filesystem::path swapped = dir / "card" / "DCIM" / "100MSDCF" / "DSC00002.JPG";
    bool made = false;
    const photo_folder folder = read_photo_folder(dir / "card", {.progress = [&](std::size_t done, std::size_t total) {
        if (total == 0 || done != 0) return;  // once, after the listing
        std::filesystem::remove(swapped);
        made = testing::make_fifo(swapped);
    }});
    ASSERT_TRUE(made);
    EXPECT_EQ(folder.photos.size(), 2u);
    EXPECT_EQ(folder.without_time, 2u);  // and the card's broken photo
    EXPECT_EQ(folder.first_without_time, "DCIM/100MSDCF/DSC00002.JPG");
    EXPECT_FALSE(capture_time_of_file(swapped));
}

}  // namespace
}  // namespace rnxmark

namespace rnxmark {
namespace {

// A stop asked for while the folder is listed, or while its photos are
// read, ends the read there rather than after the whole folder.
TEST(photo_folder, a_stop_ends_the_read_of_a_folder_while_it_is_listed_or_read) {
    testing::temp_folder dir;
    testing::write_card(dir / "card", {1.0, 2.0, 3.0, 4.0});
    for (const bool listing : {true, false}) {
        stop_flag stop{false};
        std::size_t calls_after_stop = 0;
        const photo_folder_reading reading{
            .stop = {&stop},
            .progress = [&](std::size_t done, std::size_t total) {
                if (stop) ++calls_after_stop;
                if (listing ? total == 0 : done == 1) stop = true;
            }};
        EXPECT_THROW(read_photo_folder(dir / "card", reading), run_stopped) << listing;
        EXPECT_EQ(calls_after_stop, 0u) << listing;
    }
}

}  // namespace
}  // namespace rnxmark
