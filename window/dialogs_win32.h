// The window's modal dialogs in Win32: the file-open dialog and message boxes.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "window_view.h"

namespace rnxmark {

// The file-open dialog titled "...", starting at the root of the current
// drive, with the observation file filters ("obs files" first), in which
// several files can be selected; the chosen paths in UTF-8, or none when
// cancelled.
std::vector<std::string> open_file_dialog(HWND owner);

// A message box with an OK button and the kind's icon.
void message_box(HWND owner, box_kind kind, std::string_view title, std::string_view text);

}  // namespace rnxmark
