// The Win32 window's control IDs: its fields are found by them, by the
// window itself and by the tests that drive it from another process.
#pragma once

#include <windows.h>

namespace rnxmark::control_id {

// Execute is IDOK: the dialog manager presses the control with that ID when
// Enter is pressed outside a button, in the path box too.
inline constexpr int execute = IDOK;
inline constexpr int file_label = 100;
inline constexpr int path = 101;       // output_gps
inline constexpr int path_spacer = 102;
inline constexpr int choose = 103;     // "..."
inline constexpr int offset_label = 104;
inline constexpr int offset = 105;     // entry_t
inline constexpr int duplicate = 106;  // dupl_tm__chk
inline constexpr int offset2 = 107;    // entry_t2
inline constexpr int row_spacer = 108;
inline constexpr int log = 109;        // processing
inline constexpr int log_spacer = 110;
inline constexpr int exit = 111;

}  // namespace rnxmark::control_id
