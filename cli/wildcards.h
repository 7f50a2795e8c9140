// File arguments with wildcards. A Unix shell expands them before the program
// starts; cmd and PowerShell pass them on as typed, so on Windows the program
// expands them itself.
#pragma once

#include <string>
#include <vector>

namespace rnxmark {

// The files a FILE argument names, in the order to process them: the
// argument itself, or on Windows, when the file name part holds `*` or `?`,
// the files of that folder whose names match it, sorted. Empty when a
// pattern matches no file.
std::vector<std::string> files_named_by(const std::string& argument);

}  // namespace rnxmark
