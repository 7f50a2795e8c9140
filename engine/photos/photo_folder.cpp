#include "photos/photo_folder.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "files/platform.h"
#include "photos/folder_walk.h"
#include "run_error.h"

namespace rnxmark {
namespace {

enum class photo_kind { none, jpeg, raw };

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    return text;
}

// ".jpg" of "DSC01234.JPG".
std::string extension_of(const std::filesystem::path& file) { return lower(platform::utf8_from_path(file.extension())); }

photo_kind kind_of(const std::filesystem::path& file) {
    const std::string ext = extension_of(file);
    // HEIF is what some cameras and phones write in a JPEG's stead.
    for (const char* picture : {".jpg", ".jpeg", ".heic", ".heif"})
        if (ext == picture) return photo_kind::jpeg;
    // Raws and the TIFF images of band cameras and medium-format backs
    // (.iiq): TIFF structures with their EXIF in them; and Canon's CR3,
    // whose EXIF sits in boxes.
    for (const char* raw : {".dng", ".arw", ".nef", ".cr2", ".cr3", ".orf", ".rw2", ".pef", ".tif", ".tiff", ".iiq"})
        if (ext == raw) return photo_kind::raw;
    return photo_kind::none;
}

// A band camera writes one image per band of a capture, IMG_0001_1.tif to
// IMG_0001_5.tif (or _10): the capture's name without the band, and the
// band; a name without a band's suffix is its own.
std::pair<std::string, int> capture_and_band(const std::string& stem) {
    const std::size_t underscore = stem.rfind('_');
    if (underscore == std::string::npos || underscore == 0) return {stem, 0};
    const std::string band = stem.substr(underscore + 1);
    if (band.empty() || band.size() > 2 || !std::all_of(band.begin(), band.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {stem, 0};
    return {stem.substr(0, underscore), std::stoi(band)};
}

bool is_tiff_image(const std::filesystem::path& file) {
    const std::string ext = extension_of(file);
    return ext == ".tif" || ext == ".tiff";
}

// ".MOV" of "clip.mov"; empty for a file without an extension.
std::string kind_name(const std::filesystem::path& file) {
    std::string ext = platform::utf8_from_path(file.extension());
    std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; });
    return ext;
}

// A kind as the log names it: the extension is part of a name from the
// card, so it is quoted as names are, and cannot forge a line.
std::string shown_kind(const std::string& kind) { return kind.empty() ? "no extension" : quoted_name(kind); }

// One shot: its JPEG and its raw, either of which may be missing; of a band
// camera's capture, the image of its lowest band as its raw.
struct shot {
    std::filesystem::path jpeg;
    std::filesystem::path raw;
    int band = 0;
};

// "DCIM/100MSDCF/DSC01234.JPG" on every platform, in UTF-8.
std::string relative_name(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::string name;
    for (const std::filesystem::path& part : file.lexically_relative(folder)) {
        if (!name.empty()) name += '/';
        name += platform::utf8_from_path(part);
    }
    return name;
}

}  // namespace

bool is_photo_name(const std::filesystem::path& file) { return kind_of(file) != photo_kind::none; }

std::optional<std::filesystem::path> find_photo_file(const std::filesystem::path& folder,
                                                     const std::function<bool(const std::filesystem::path&)>& is_it) {
    std::optional<std::filesystem::path> found;
    try {
        walk_folder(folder, [] {}, [&](const std::filesystem::path& file) {
            if (is_photo_name(file) && is_it(file)) found = file;
            return !found;
        });
    } catch (const run_error&) {
        return std::nullopt;
    }
    return found;
}

std::optional<capture_time> capture_time_of_file(const std::filesystem::path& file) {
    return photo_head_of_file(file, head_part::time).time;
}

exif_reading photo_head_of_file(const std::filesystem::path& file, head_part part) {
    // Opened as an input is, without blocking: a photo replaced by a FIFO
    // after the folder was listed would otherwise wait for a writer forever.
    platform::folder in;
    if (const platform::error_code e = platform::open_folder(platform::folder_of(file), in))
        throw cannot_read(file, platform::error_text(e));
    platform::scoped_file opened;
    const platform::error_code e = platform::open_input(in, file.filename(), opened);
    if (e == platform::not_regular) return {};  // no photo, so no time
    if (e != 0) throw cannot_read(file, platform::error_text(e));
    return read_photo_head([&](std::uint64_t offset, std::span<unsigned char> into) {
        std::size_t done = 0;
        while (done < into.size()) {
            std::size_t got = 0;
            if (const platform::error_code error = platform::read_at(
                    opened.get(), offset + done, reinterpret_cast<char*>(into.data() + done), into.size() - done, got))
                throw cannot_read(file, platform::error_text(error));
            if (got == 0) break;
            done += got;
        }
        return done;
    }, first_exif_head, part);
}

photo_folder read_photo_folder(const std::filesystem::path& folder, const photo_folder_reading& reading) {
    namespace fs = std::filesystem;
    photo_folder result;
    result.path = folder;
    // By name without extension, in the case the camera wrote, then folder:
    // a camera that writes its raws to one card and its JPEGs to the other
    // leaves the two of a shot in different folders once both are copied.
    std::map<std::pair<std::string, fs::path>, shot> shots;
    walk_folder(
        folder,
        [&] {
            reading.stop.check();
            if (reading.progress) reading.progress(0, 0);
        },
        [&](const fs::path& path) {
            const photo_kind kind = kind_of(path);
            if (kind == photo_kind::none) {
                ++result.left_out[kind_name(path)];
                return true;
            }
            std::string stem = lower(platform::utf8_from_path(path.stem()));
            int band = 0;
            if (is_tiff_image(path)) std::tie(stem, band) = capture_and_band(stem);
            shot& s = shots[{std::move(stem), path.parent_path()}];
            if (kind == photo_kind::jpeg) {
                s.jpeg = path;
            } else if (s.raw.empty() || band < s.band) {
                s.raw = path;
                s.band = band;
            }
            return true;
        });

    // The shots of one name, in turn: a raw alone in its folder is the shot
    // of a JPEG of the same name elsewhere that has no raw beside it and the
    // same capture time.
    std::size_t done = 0;
    for (auto named = shots.begin(); named != shots.end();) {
        auto same_name = named;
        while (same_name != shots.end() && same_name->first.first == named->first.first) ++same_name;
        struct read_shot {
            std::string name;
            exif_reading head;
            bool jpeg_alone;  // a JPEG without a raw beside it
        };
        std::vector<read_shot> read;
        std::vector<exif_reading> lone_raws;
        for (auto it = named; it != same_name; ++it) {
            reading.stop.check();
            if (reading.progress) reading.progress(done++, shots.size());
            const shot& s = it->second;
            const head_part part = reading.places ? head_part::time_and_place : head_part::time;
            if (s.jpeg.empty()) {
                lone_raws.push_back(photo_head_of_file(s.raw, part));
                continue;
            }
            // The place comes with the time, from the file that gave it: a
            // raw is read only for a JPEG without a time, as before.
            exif_reading head = photo_head_of_file(s.jpeg, part);
            if (!head.time && !s.raw.empty()) head = photo_head_of_file(s.raw, part);
            read.push_back({relative_name(s.jpeg, folder), std::move(head), s.raw.empty()});
        }
        std::size_t raw_at = 0;
        for (auto it = named; it != same_name; ++it) {
            if (!it->second.jpeg.empty()) continue;
            exif_reading& head = lone_raws[raw_at++];
            const std::optional<capture_time>& time = head.time;
            const auto partner = std::find_if(read.begin(), read.end(), [&](const read_shot& r) {
                return r.jpeg_alone && r.head.time && time && r.head.time->clock == time->clock;
            });
            if (partner != read.end()) {
                partner->jpeg_alone = false;
                continue;
            }
            read.push_back({relative_name(it->second.raw, folder), std::move(head), false});
        }
        for (read_shot& r : read) {
            const std::optional<capture_time>& time = r.head.time;
            if (time) {
                if (time->digitized && result.digitized++ == 0) result.first_digitized = r.name;
                result.photos.push_back({std::move(r.name), *time, r.head.place});
            } else if (result.without_time++ == 0 || r.name < result.first_without_time) {
                result.first_without_time = std::move(r.name);
            }
        }
        named = same_name;
    }
    // Photos of the same second (times without a fraction) in the order
    // their folders and names give, as the camera wrote them.
    std::sort(result.photos.begin(), result.photos.end(), [](const photo& a, const photo& b) {
        return a.time.clock != b.time.clock ? a.time.clock < b.time.clock : a.name < b.name;
    });
    return result;
}

std::optional<std::string> photo_folder_note(const photo_folder& folder) {
    if (folder.without_time > 0)
        return "photos without a capture time: " + std::to_string(folder.without_time) + ", the first " +
               quoted_name(folder.first_without_time);
    if (folder.photos.empty())
        return "no photos in the folder (JPEG, HEIC, DNG, ARW, NEF, CR2, CR3, ORF, RW2, PEF, TIFF, IIQ)";
    return std::nullopt;
}

std::vector<std::string> photo_folder_lines(const photo_folder& folder) {
    std::vector<std::string> lines;
    if (folder.digitized > 0)
        lines.push_back("photos timed by their digitized time, having no original one: " +
                        std::to_string(folder.digitized) + ", the first " + quoted_name(folder.first_digitized));
    std::size_t left = 0;
    std::string kinds;
    for (const auto& [kind, count] : folder.left_out) {
        left += count;
        kinds += (kinds.empty() ? "" : ", ") + shown_kind(kind) + " " + std::to_string(count);
    }
    if (left > 0) lines.push_back("left out " + std::to_string(left) + (left == 1 ? " file: " : " files: ") + kinds);
    return lines;
}

}  // namespace rnxmark
