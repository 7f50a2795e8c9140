// What goes into the path box from outside the keyboard.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rnxmark {

// Text pasted or dropped into the path box: every line break removed, then
// the white space around it, then one pair of double quotes around the whole
// (as Windows Explorer's "Copy as path" adds). What stands inside the quotes
// is kept as it is. Several quoted paths (on one line, or one per line as
// "Copy as path" gives several files) stay the list files_in_path_text
// reads. A path typed by hand never comes through here.
std::string pasted_path_text(std::string_view text);

// The path box's text as the run's input path: every line break removed,
// nothing else trimmed (a typed path is used as typed).
std::string log_file_from_text(std::string_view text);

// A path handed over whole (the program's argument): only line breaks
// removed, since the path box never holds one.
std::string given_path_text(std::string_view text);

// The files a path box text names. A text that consists only of
// double-quoted parts separated by blanks, as the Windows file dialog shows
// several names ("C:\d\f1.obs" "C:\d\f2.obs"), names the file inside each
// pair of quotes; one quoted part is one file. Any other text is one path as
// it stands, so a name with a blank works unquoted. An empty text names none.
std::vector<std::string> files_in_path_text(std::string_view text);

// The path box text for the files: one file is its path as it stands;
// several are each quoted, separated by a blank. No file: an empty text.
std::string path_text_of_files(const std::vector<std::string>& files);

}  // namespace rnxmark
