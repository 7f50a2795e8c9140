/*
 * Adds an About entry to a window's system menu and, when asked, shows the version and licence in
 * a modal message box.
 */
#include "about_win32.h"

#ifndef RNXMARK_VERSION
#define RNXMARK_VERSION "unknown"
#endif

namespace rnxmark {

void add_about_to_system_menu(HWND window) {
    // FALSE gives this window's own copy of the menu, so other windows keep theirs unchanged.
    HMENU menu = GetSystemMenu(window, FALSE);
    if (!menu) return;
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, about_command, L"About rnxmark");
}

void show_about(HWND owner) {
    MessageBoxW(owner,
                L"rnxmark " RNXMARK_VERSION L"\n\n"
                L"Moves the camera time marks of RINEX 3 and 4 observation files by a time offset.\n\n"
                L"Copyright (c) 2026 the rnxmark developers\n"
                L"Free software under the MIT licence (LICENSE.txt beside the program).",
                L"About rnxmark", MB_OK | MB_ICONINFORMATION);
}

}  // namespace rnxmark
