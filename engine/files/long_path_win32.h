// Windows refuses a path past 260 characters (MAX_PATH) unless it is given
// in its extended form, \\?\C:\... or \\?\UNC\server\share\...; a deep
// synced folder reaches that with an output's longer name. The extended form
// is taken as it stands, so it is made from the full, normalised path.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace rnxmark::platform {

// The extended form of a full path (C:\..., \\server\share\...); a path
// already in it, a device path (\\.\) and any other text stay as they are.
std::wstring long_path_of_full(std::wstring_view full);

// The extended form of any path, made full (against the current folder)
// and normalised first; the path as it is when it cannot be made full.
std::wstring long_path(const std::filesystem::path& path);

}  // namespace rnxmark::platform
