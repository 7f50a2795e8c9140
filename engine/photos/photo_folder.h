// The photos of a folder and its subfolders (DCIM/100MSDCF/...) with their
// capture times. Hidden files and folders (a name starting with a dot) and
// files that are no photos by their extension are left out; a raw and a
// JPEG of the same name in the same folder are one shot, and so are they in
// different folders when their capture times are the same (a camera that
// writes raws to one card and JPEGs to the other).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "photos/exif_reader.h"
#include "stop_request.h"

namespace rnxmark {

struct photo {
    std::string name;  // relative to the folder, '/' between parts, UTF-8
    capture_time time;
    // Where the drone says it was, from the same file as the time; a
    // position with a fault is none, its fault kept for the count.
    photo_place place{};
};

struct photo_folder {
    std::filesystem::path path;
    std::vector<photo> photos;  // those with a capture time, by time (then name)
    std::size_t without_time = 0;  // shots whose EXIF gives no capture time
    std::string first_without_time;  // by name
    std::size_t digitized = 0;       // photos whose time is the digitized one: they have no original time
    std::string first_digitized;     // the first of them read
    std::map<std::string, std::size_t> left_out;  // files that are no photos, by extension (".MOV"; "" for none)
};

struct photo_folder_reading {
    // Looked at for each entry of the listing and before each photo: a stop
    // ends the read with run_stopped.
    stop_request stop{};
    // The same, for a caller that shows progress or takes its own stop
    // request there (a window pumping its events): how many photos were
    // read, of how many; both 0 while the folder is still being listed.
    std::function<void(std::size_t done, std::size_t total)> progress{};
    // Each photo's own position and attitude too (photo::place), for what
    // judges positions; a check of times alone reads less of each JPEG.
    bool places = false;
};

// Throws run_error ("cannot read "DIR": REASON") when the folder or one of
// its subfolders or photos cannot be read, or its subfolders nest deeper
// than the walk goes (folder_walk.h); a photo whose EXIF does not read, or
// that is no regular file by the time it is read, is counted as one
// without a capture time, never an error.
photo_folder read_photo_folder(const std::filesystem::path& folder, const photo_folder_reading& reading = {});

// What the folder holds that no match can use, for the log: "photos
// without a capture time: 3, the first "DSC01234.JPG"", or that it holds no
// photos; nothing when every photo has its time.
std::optional<std::string> photo_folder_note(const photo_folder& folder);

// What the log says of the folder besides: photos whose time is the
// digitized one, and the files left out by kind ("left out 80 files:
// ".MOV" 80"), every name and extension quoted as names are.
std::vector<std::string> photo_folder_lines(const photo_folder& folder);

// Whether the name is a photo's by its extension (JPEG or one of the raws
// above), in any case.
bool is_photo_name(const std::filesystem::path& file);

// The first photo file of the folder (a file named as a photo, walked as
// the read walks the folder, a raw beside its JPEG too) for which `is_it`
// holds: a caller's test of whether it is some file under another name.
// None when no photo is, or when the folder cannot be walked (its read
// says why later).
std::optional<std::filesystem::path> find_photo_file(const std::filesystem::path& folder,
                                                     const std::function<bool(const std::filesystem::path&)>& is_it);

// The capture time and place of one photo file from the head of it;
// nothing when it is no regular file (a FIFO is never waited on).
exif_reading photo_head_of_file(const std::filesystem::path& file, head_part part = head_part::time_and_place);

// The capture time alone of photo_head_of_file.
std::optional<capture_time> capture_time_of_file(const std::filesystem::path& file);

}  // namespace rnxmark
