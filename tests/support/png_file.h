// Writes an RGB picture as a PNG file, uncompressed (stored deflate blocks):
// enough for a screenshot, with no image library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace rnxmark::testing {

// pixels: rows top to bottom, 3 bytes (R, G, B) a pixel. False when the
// file cannot be written.
bool write_png(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& pixels);

}  // namespace rnxmark::testing
