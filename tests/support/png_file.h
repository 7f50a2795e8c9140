// Writes an RGB picture as a PNG file with no image library: each row as its
// difference to the row above, deflated with runs of equal bytes only, which
// is enough for a screenshot's flat areas.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace rnxmark::testing {

// pixels: rows top to bottom, 3 bytes (R, G, B) a pixel. False when the
// file cannot be written.
bool write_png(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& pixels);

}  // namespace rnxmark::testing
