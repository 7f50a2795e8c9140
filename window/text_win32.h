// Text between the window's logic (UTF-8, LF) and Win32 controls (UTF-16,
// CR LF in multi-line edits).
#pragma once

#include <string>
#include <string_view>

namespace rnxmark {

std::wstring wide_from_utf8(std::string_view text);
std::string utf8_from_wide(std::wstring_view text);

// Every LF that has no CR before it gets one: a multi-line edit control
// breaks lines only at CR LF.
std::wstring with_crlf(std::wstring_view text);
// Each CR LF made LF again: a multi-line edit's text as the logic reads it.
std::wstring with_lf(std::wstring_view text);

}  // namespace rnxmark
