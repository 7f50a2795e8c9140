#include "photos/html_text.h"

#include <algorithm>

#include "run_error.h"

namespace rnxmark {
namespace {

// The length of the UTF-8 character that starts with this byte (valid_utf8
// has made every sequence whole).
std::size_t character_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    return 2;
}

// C1 controls (U+0080 to U+009F), which a page does not show; and U+200E,
// U+200F, U+202A to U+202E and U+2066 to U+2069, which reorder the text
// after them, so that a name could make the page show another name.
bool is_replaced(std::string_view c) {
    if (c.size() == 2) return static_cast<unsigned char>(c[0]) == 0xC2 && static_cast<unsigned char>(c[1]) < 0xA0;
    if (c.size() != 3 || static_cast<unsigned char>(c[0]) != 0xE2) return false;
    const auto b1 = static_cast<unsigned char>(c[1]), b2 = static_cast<unsigned char>(c[2]);
    if (b1 == 0x80) return b2 == 0x8E || b2 == 0x8F || (b2 >= 0xAA && b2 <= 0xAE);
    return b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9;
}

void append_escaped(std::string& out, std::string_view c) {
    if (c.size() == 1) {
        const auto b = static_cast<unsigned char>(c[0]);
        switch (c[0]) {
            case '&': out += "&amp;"; return;
            case '<': out += "&lt;"; return;
            case '>': out += "&gt;"; return;
            case '"': out += "&quot;"; return;
            case '\'': out += "&#39;"; return;
            default: break;
        }
        if (b < 0x20) {  // its picture, U+2400 + b
            out += "\xE2\x90";
            out += static_cast<char>(0x80 + b);
            return;
        }
        if (b == 0x7F) {
            out += "\xE2\x90\xA1";
            return;
        }
    }
    if (is_replaced(c)) {
        out += "\xEF\xBF\xBD";
        return;
    }
    out += c;
}

}  // namespace

std::string html_text(std::string_view utf8) {
    const std::string valid = valid_utf8(utf8);
    std::string out;
    out.reserve(valid.size());
    for (std::size_t i = 0; i < valid.size();) {
        const std::size_t n = std::min(character_length(static_cast<unsigned char>(valid[i])), valid.size() - i);
        append_escaped(out, std::string_view(valid).substr(i, n));
        i += n;
    }
    return out;
}

std::string short_html_label(std::string_view utf8, std::size_t characters) {
    const std::size_t slash = utf8.rfind('/');
    const std::string valid = valid_utf8(slash == std::string_view::npos ? utf8 : utf8.substr(slash + 1));
    std::size_t count = 0;
    for (std::size_t i = 0; i < valid.size(); i += character_length(static_cast<unsigned char>(valid[i]))) ++count;
    if (count <= characters || characters == 0) return html_text(valid);
    // The name's start and its end (the extension, the number) tell a
    // photo best: the middle goes.
    const std::size_t keep_end = characters / 2, keep_start = characters - 1 - keep_end;
    std::string start, end;
    std::size_t index = 0;
    for (std::size_t i = 0; i < valid.size(); ++index) {
        const std::size_t n = std::min(character_length(static_cast<unsigned char>(valid[i])), valid.size() - i);
        if (index < keep_start) start.append(valid, i, n);
        if (index >= count - keep_end) end.append(valid, i, n);
        i += n;
    }
    return html_text(start) + "\xE2\x80\xA6" + html_text(end);
}

}  // namespace rnxmark
