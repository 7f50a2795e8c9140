#include "rinex/input_kind.h"

#include <array>
#include <charconv>

#include "files/input_file.h"
#include "rinex/line_kinds.h"
#include "run_error.h"

namespace rnxmark {
namespace {

struct packed_kind {
    std::string_view magic;
    std::string_view what;
    std::string_view remedy;
};

constexpr std::string_view expand = "must be expanded first";
constexpr std::string_view save_as_ascii = "must be saved as ASCII text first";

// Their first bytes, which no text file in ASCII or UTF-8 starts with. The
// byte order marks of UTF-32 come before those of UTF-16, whose little-
// endian one they begin with.
constexpr std::array<packed_kind, 14> packed_kinds{{
    {"\x1f\x8b", "compressed with gzip", expand},
    {"\x1f\x9d", "compressed with compress (.Z)", expand},
    {"BZh", "compressed with bzip2", expand},
    {std::string_view("\xfd" "7zXZ\x00", 6), "compressed with xz", expand},
    {"\x28\xb5\x2f\xfd", "compressed with zstd", expand},
    {"\x04\x22\x4d\x18", "compressed with lz4", expand},
    {"PK\x03\x04", "a zip archive", expand},
    {"PK\x05\x06", "a zip archive", expand},
    {"PK\x07\x08", "a zip archive", expand},
    {"7z\xbc\xaf\x27\x1c", "a 7z archive", expand},
    {std::string_view("\xff\xfe\x00\x00", 4), "UTF-32 text (little-endian, by its byte order mark)", save_as_ascii},
    {std::string_view("\x00\x00\xfe\xff", 4), "UTF-32 text (big-endian, by its byte order mark)", save_as_ascii},
    {"\xff\xfe", "UTF-16 text (little-endian, by its byte order mark)", save_as_ascii},
    {"\xfe\xff", "UTF-16 text (big-endian, by its byte order mark)", save_as_ascii},
}};

// Frames that a decompressor skips, which zstd and lz4 files may start
// with: a first byte of 0x50 to 0x5F, then these three.
constexpr std::string_view skippable_frame_tail = "\x2a\x4d\x18";

// A tar archive says so in its first block's header, after the file name.
constexpr std::size_t tar_magic_at = 257;
constexpr std::string_view tar_magic = "ustar";

// Editors on Windows may put it before the first line; it decides nothing.
constexpr std::string_view utf8_byte_order_mark = "\xef\xbb\xbf";

constexpr std::size_t type_column = 20;   // column 21
constexpr std::size_t version_columns = 9;

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string_view data_kind(char type) {
    switch (type) {
        case 'N': case 'G': case 'H': case 'L': return " navigation data";
        case 'M': return " meteorological data";
        case 'C': return " clock data";
        default: return "";
    }
}

// RINEX 3 and 4 write their epochs alike; the major version is what counts.
bool is_readable_version(std::string_view version) {
    int major = 0;
    const auto [end, error] = std::from_chars(version.data(), version.data() + version.size(), major);
    return error == std::errc() && (end == version.data() + version.size() || *end == '.') &&
           (major == 3 || major == 4);
}

}  // namespace

std::string input_refusal(std::string_view start, std::string_view shown_name) {
    const std::string cannot = "cannot process " + std::string(shown_name) + ": it is ";
    for (const packed_kind& kind : packed_kinds)
        if (start.starts_with(kind.magic))
            return cannot + std::string(kind.what) + " and " + std::string(kind.remedy);
    if (start.size() >= 4 && (static_cast<unsigned char>(start[0]) & 0xf0) == 0x50 &&
        start.substr(1, 3) == skippable_frame_tail)
        return cannot + "compressed with zstd or lz4 and " + std::string(expand);
    if (start.size() >= tar_magic_at + tar_magic.size() && start.substr(tar_magic_at, tar_magic.size()) == tar_magic)
        return cannot + "a tar archive and " + std::string(expand);

    if (start.starts_with(utf8_byte_order_mark)) start.remove_prefix(utf8_byte_order_mark.size());
    const std::string_view line = start.substr(0, start.find_first_of("\r\n"));
    if (has_label(line, "CRINEX VERS"))
        return cannot + "Hatanaka-compressed RINEX (CRINEX) and must be expanded first";
    if (!has_label(line, "RINEX VERSION / TYPE")) return {};

    const std::string_view version = trimmed(line.substr(0, version_columns));
    const char type = line[type_column];
    if (type == 'O' && is_readable_version(version)) return {};
    // The version and the type are the file's own bytes, shown as names are.
    std::string what = std::string(shown_name) + " is RINEX " +
                       (version.empty() ? std::string("of no stated version") : escaped_text(version));
    if (type != 'O') {
        const std::string_view kind = data_kind(type);
        what += kind.empty() ? " of type " + quoted_name(std::string_view(&type, 1)) : std::string(kind);
    }
    return what + ": time marks are read in RINEX 3 and 4 observation files";
}

void check_input_kind(const input_file& input) {
    // A RINEX header line is 80 characters and its line end; a tar
    // archive's header is a block of 512.
    std::array<char, 512> start{};
    const std::size_t size = input.read_at(0, start.data(), start.size());
    const std::string refusal = input_refusal(std::string_view(start.data(), size), quoted(input.path()));
    if (!refusal.empty()) throw run_error(refusal);
}

}  // namespace rnxmark
