/*
 * Finds the photos below a folder and reads when each was taken. read_photo_folder first walks the
 * whole tree, gathering a JPEG and a raw of the same name into one shot, and then opens one file
 * per shot, or both when the JPEG yields no time. Shots with a time become photos sorted by clock;
 * the others are only counted, with one name kept for photo_folder_note. Files and folders that
 * cannot be read throw, whereas a photo that merely lacks a time does not.
 */
#include "photo_folder.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <system_error>

#include "platform.h"
#include "run_error.h"

namespace rnxmark {
namespace {

enum class photo_kind { none, jpeg, raw };

photo_kind kind_of(const std::filesystem::path& file) {
    std::string ext = platform::utf8_from_path(file.extension());
    // Folds ASCII letters only, so the result does not depend on the locale and other UTF-8 bytes
    // pass through unchanged.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    if (ext == ".jpg" || ext == ".jpeg") return photo_kind::jpeg;
    for (const char* raw : {".dng", ".arw", ".nef", ".cr2", ".orf", ".rw2", ".pef"})
        if (ext == raw) return photo_kind::raw;
    return photo_kind::none;
}

// Goes by the leading dot alone, which also drops companions such as "._DSC01234.JPG".
bool is_hidden(const std::filesystem::path& entry) {
    const std::string name = platform::utf8_from_path(entry.filename());
    return name.starts_with('.');
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    return text;
}

// One shot: its JPEG and its raw, either of which may be missing.
struct shot {
    std::filesystem::path jpeg;
    std::filesystem::path raw;
};

// "DCIM/100MSDCF/DSC01234.JPG" on every platform, in UTF-8.
std::string relative_name(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::string name;
    // The relative path is worked out from the text of both paths, without asking the file system,
    // so `file` has to start with `folder` as the walk's paths do.
    for (const std::filesystem::path& part : file.lexically_relative(folder)) {
        if (!name.empty()) name += '/';
        name += platform::utf8_from_path(part);
    }
    return name;
}

}  // namespace

bool is_photo_name(const std::filesystem::path& file) { return kind_of(file) != photo_kind::none; }

std::optional<capture_time> capture_time_of_file(const std::filesystem::path& file) {
    // Opened as an input is, without blocking: a photo replaced by a FIFO
    // after the folder was listed would otherwise wait for a writer forever.
    platform::folder in;
    if (const platform::error_code e = platform::open_folder(platform::folder_of(file), in))
        throw cannot_read(file, platform::error_text(e));
    platform::scoped_file opened;
    const platform::error_code e = platform::open_input(in, file.filename(), opened);
    if (e == platform::not_regular) return std::nullopt;  // no photo, so no time
    if (e != 0) throw cannot_read(file, platform::error_text(e));
    return capture_time_from([&](std::uint64_t offset, std::span<unsigned char> into) {
        std::size_t done = 0;
        // One read may return less than was asked for, hence the loop. The count returned falls
        // short of the span only at the end of the file, as errors throw.
        while (done < into.size()) {
            std::size_t got = 0;
            if (const platform::error_code error = platform::read_at(
                    opened.get(), offset + done, reinterpret_cast<char*>(into.data() + done), into.size() - done, got))
                throw cannot_read(file, platform::error_text(error));
            if (got == 0) break;
            done += got;
        }
        return done;
    });
}

photo_folder read_photo_folder(const std::filesystem::path& folder, const photo_folder_reading& reading) {
    namespace fs = std::filesystem;
    photo_folder result;
    result.path = folder;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        if (error) throw cannot_read(folder, error.message());
        if (!fs::exists(folder, error)) throw cannot_read(folder, "No such file or directory");
        throw cannot_read(folder, "not a folder");
    }
    // By folder and name without extension, in the case the camera wrote.
    std::map<std::pair<fs::path, std::string>, shot> shots;
    fs::recursive_directory_iterator entry(folder, error), end;
    if (error) throw cannot_read(folder, error.message());
    // A subfolder that cannot be read ends the walk with its error.
    for (; entry != end; entry.increment(error)) {
        reading.stop.check();
        if (reading.progress) reading.progress(0, 0);
        const fs::path& path = entry->path();
        if (is_hidden(path)) {
            // Keeps the walk out of a hidden folder altogether; this has to happen before the
            // loop's increment, which would otherwise descend into it.
            if (entry->is_directory(error)) entry.disable_recursion_pending();
            continue;
        }
        const photo_kind kind = kind_of(path);
        if (kind == photo_kind::none || !entry->is_regular_file(error)) continue;
        // The lowered name lets DSC01234.JPG and dsc01234.arw in one folder share a shot, while
        // the parent path keeps equal names in different folders apart.
        shot& s = shots[{path.parent_path(), lower(platform::utf8_from_path(path.stem()))}];
        (kind == photo_kind::jpeg ? s.jpeg : s.raw) = path;
    }
    // An increment that fails sets the iterator to the end, so the loop stops as if finished and
    // only this check tells the two apart. A successful increment clears whatever is_regular_file
    // left in `error`.
    if (error) throw cannot_read(folder, error.message());

    std::size_t done = 0;
    for (const auto& [key, s] : shots) {
        reading.stop.check();
        if (reading.progress) reading.progress(done++, shots.size());
        const fs::path& named = s.jpeg.empty() ? s.raw : s.jpeg;
        std::string name = relative_name(named, folder);
        std::optional<capture_time> time = capture_time_of_file(named);
        // The raw stands in when the JPEG has no time, but the shot keeps the JPEG's name.
        if (!time && !s.jpeg.empty() && !s.raw.empty()) time = capture_time_of_file(s.raw);
        if (time) {
            result.photos.push_back({std::move(name), *time});
        } else if (result.without_time++ == 0 || name < result.first_without_time) {
            result.first_without_time = std::move(name);
        }
    }
    // Zones are not applied here; shots with equal clocks stay in the map's order of folder and
    // name.
    std::stable_sort(result.photos.begin(), result.photos.end(),
                     [](const photo& a, const photo& b) { return a.time.clock < b.time.clock; });
    return result;
}

std::optional<std::string> photo_folder_note(const photo_folder& folder) {
    // Checked before the empty case: a folder whose photos all lack a time has an empty list too,
    // but did contain photos.
    if (folder.without_time > 0)
        return "photos without a capture time: " + std::to_string(folder.without_time) + ", the first " +
               quoted_name(folder.first_without_time);
    if (folder.photos.empty()) return "no photos in the folder (JPEG, DNG, ARW, NEF, CR2, ORF, RW2, PEF)";
    return std::nullopt;
}

}  // namespace rnxmark
