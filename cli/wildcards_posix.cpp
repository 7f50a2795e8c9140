#include "wildcards.h"

namespace rnxmark {

// The shell has expanded the patterns; what is left is a name as it stands.
std::vector<std::string> files_named_by(const std::string& argument) { return {argument}; }

}  // namespace rnxmark
