// A field of text from outside in a CSV file this tool writes (the marks
// list, the geotag list): one rule for every list, so that no name can
// split a row in one of them.
#pragma once

#include <string>
#include <string_view>

namespace rnxmark {

// A file's or a photo's name, a camera's EXIF make and model: valid UTF-8
// and one line, its control characters escaped as the log shows them, so
// that no name can split a row or send a terminal that shows the list a
// sequence; in double quotes, its quotes doubled, when it holds a comma or
// a quote.
std::string csv_text_field(std::string_view outside);

}  // namespace rnxmark
