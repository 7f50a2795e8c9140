// A window's scale on its monitor. Windows 10 (1607) gives each monitor its
// own DPI; older systems have one for all, which the fallbacks use.
#pragma once

#include <windows.h>

namespace rnxmark {

inline constexpr UINT base_dpi = 96;  // 100%

UINT dpi_of(HWND window);
// Pixels at 100% -> pixels at dpi.
inline int scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), base_dpi); }
// A system metric (SM_CXVSCROLL...) at dpi.
int metric_for_dpi(int index, UINT dpi);
// The system's message font (what dialogs and message boxes use) at dpi.
LOGFONTW message_font_for_dpi(UINT dpi);
// The window size whose client area has the given size.
SIZE window_size_for_client(SIZE client, DWORD style, DWORD ex_style, UINT dpi);

}  // namespace rnxmark
