// "About rnxmark" in the window's system menu: the version, the licence and
// what the program is for, where a Windows utility shows them.
#pragma once

#include <windows.h>

namespace rnxmark {

// The entry's command in WM_SYSCOMMAND: the system's own commands start at
// 0xF000, and it keeps the low four bits of an entry's ID for itself.
inline constexpr UINT about_command = 0x0010;

void add_about_to_system_menu(HWND window);
void show_about(HWND owner);

}  // namespace rnxmark
