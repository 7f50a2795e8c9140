// Systems without unnamed files: the caller makes a named temporary one.
#include "files/unnamed_file.h"

namespace rnxmark::platform {

error_code open_unnamed(const folder&, std::uint32_t, int&) { return unsupported; }

error_code link_unnamed(int, const folder&, const std::filesystem::path&) { return unsupported; }

}  // namespace rnxmark::platform
