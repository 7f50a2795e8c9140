// The window's modal dialogs in Win32: the file-open dialog, the folder
// dialog and message boxes.
#pragma once

#include <windows.h>

#include <optional>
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

// The system's folder dialog (the file dialog picking folders) titled
// window_texts::folder_dialog_title, opening at `start` when it names a
// folder; the chosen folder in UTF-8, or nothing when cancelled.
std::optional<std::string> folder_dialog(HWND owner, std::string_view start);

// A message box with an OK button and the kind's icon.
void message_box(HWND owner, box_kind kind, std::string_view title, std::string_view text);

}  // namespace rnxmark
