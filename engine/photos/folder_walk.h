// The files of a folder and its subfolders, for the photos' read and for
// the checks that nothing is written over a photo. Each folder is listed
// whole and closed before the walk goes into its subfolders, and what waits
// to be walked is kept as the subfolders' names alone: the walk holds one
// folder open, and memory for the path it is at and the names still to
// visit, however deep the folders nest.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>

namespace rnxmark {

// How deep subfolders may nest below the walked folder. A card's photos lie
// two levels down (DCIM/100MSDCF), a project's a few more; a chain of
// folders deeper than this is no camera's, and a loop of mounts never ends.
inline constexpr std::size_t deepest_subfolder = 100;

// Calls `entry` for each entry listed, and `file` with the path of each
// regular file (links to files followed) of the folder and its subfolders;
// `file` returns false to end the walk there. Entries whose name starts
// with a dot (hidden) are left out, and links to folders are not followed.
// Throws run_error ("cannot read "DIR": REASON") naming the folder that is
// none or cannot be listed, or whose subfolders nest deeper than
// deepest_subfolder; what `entry` and `file` throw ends the walk too.
void walk_folder(const std::filesystem::path& folder, const std::function<void()>& entry,
                 const std::function<bool(const std::filesystem::path&)>& file);

}  // namespace rnxmark
