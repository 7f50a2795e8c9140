// What the desktop knows the Qt window by. A taskbar ties a window to its
// launcher through the desktop file's name (the window's WM_CLASS on X11,
// its app ID on Wayland), and shows the window's own icon.
#pragma once

namespace rnxmark {

// The desktop file's name without ".desktop", and the icon's theme name.
inline constexpr const char* desktop_name = "rnxmark";

// Names the application after the desktop file and gives it the program's
// icon (the installed theme icon, else the one built in). Call it once the
// QApplication exists and before the first window shows.
void name_the_qt_application();

}  // namespace rnxmark
