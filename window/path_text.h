// What goes into the path box from outside the keyboard.
#pragma once

#include <string>
#include <string_view>

namespace rnxmark {

// Text pasted or dropped into the path box: every line break removed, then
// the white space around it, then one pair of double quotes around the whole
// (as Windows Explorer's "Copy as path" adds). What stands inside the quotes
// is kept as it is. A path typed by hand never comes through here.
std::string pasted_path_text(std::string_view text);

// A path handed over whole (the program's argument): only line breaks
// removed, since the path box never holds one.
std::string given_path_text(std::string_view text);

}  // namespace rnxmark
