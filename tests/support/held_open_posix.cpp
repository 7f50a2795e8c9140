#include "held_open.h"

#include <fstream>
#include <stdexcept>

namespace rnxmark::testing {

// Here an open file never keeps others from reading, writing, renaming or
// removing it.
struct held_open::handle {
    std::ifstream stream;
};

held_open::held_open(const std::filesystem::path& path) : handle_(new handle{std::ifstream(path)}) {
    if (!handle_->stream) throw std::runtime_error("cannot open " + path.string());
}

held_open::~held_open() = default;

}  // namespace rnxmark::testing
