// Text that goes into the flight report's HTML and SVG. Names come from
// the card (photos) and the operator's disk (inputs): any byte may be in
// them, so each is made valid UTF-8, stripped of what could break out of
// an element or an attribute, and kept from turning the text around it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rnxmark {

// The text for an element or a quoted attribute value: & < > " ' as
// references, control characters as their visible pictures (U+2400 on),
// C1 and bidirectional controls as U+FFFD, bytes that are no UTF-8 as \xNN.
std::string html_text(std::string_view utf8);

// At most `characters` characters of the name's last part (after its last
// '/'), an ellipsis standing for those left out: for a label where room is
// short. Escaped as html_text does.
std::string short_html_label(std::string_view utf8, std::size_t characters);

// The parts one after the other, appended: GCC 12 warns wrongly about
// "text" + std::string in long chains.
template <typename... Parts>
std::string joined(const Parts&... parts) {
    std::string text;
    (text.append(std::string_view(parts)), ...);
    return text;
}

}  // namespace rnxmark
