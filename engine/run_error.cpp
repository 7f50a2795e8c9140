/*
 * Builds the messages of run errors and makes text from outside fit to show in them. The text
 * functions share one walk over the bytes, which measures the character at the front, then copies
 * it whole or writes its bytes as \xNN; a flag decides whether control characters are escaped as
 * well. The error makers return the run_error and leave the throwing to their caller.
 */
#include "run_error.h"

#include <cstdio>
#include <utility>


namespace rnxmark {

namespace {

void append_escaped(std::string& text, unsigned char byte) {
    // Four characters and the closing null: a byte never needs more than two hex digits.
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
    text += escaped;
}

// The length of the UTF-8 character at the start of `text`, or 0 when it
// is none (a stray continuation byte, an overlong form, a surrogate, a
// character cut short).
std::size_t utf8_length(std::string_view text) {
    // The text must not be empty, which the loop in escaped ensures.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the allowed range of the second byte
    // 0xc0 and 0xc1 could only start overlong forms, so they fall through to 0.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // The narrowed second byte shuts out what the lead alone cannot: e0 9f bf would be U+07FF,
        // which fits two bytes, ed a0 80 the surrogate U+D800, and f4 90 80 80 lies beyond
        // U+10FFFF.
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    // The size is tested first, so that no byte past the end is read.
    if (text.size() < length || at(1) < low || at(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (at(i) < 0x80 || at(i) > 0xbf) return 0;
    return length;
}

// Each byte that is no UTF-8 escaped; with `controls`, control characters too.
std::string escaped(std::string_view text, bool controls) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.front());
        const std::size_t length = utf8_length(text);
        // Only one byte is dropped, so a good character after a broken one survives: c3 41 gives
        // \xc3 and then A.
        if (length == 0) {
            append_escaped(out, byte);
            text.remove_prefix(1);
            continue;
        }
        // C1 controls (U+0080 to U+009F) too: some terminals take U+009B for ESC [.
        const bool c1 = length == 2 && byte == 0xc2 && static_cast<unsigned char>(text[1]) < 0xa0;
        if (controls && c1) {
            append_escaped(out, byte);
            append_escaped(out, static_cast<unsigned char>(text[1]));
        } else if (controls && length == 1 && (byte < 0x20 || byte == 0x7f)) {
            if (byte == '\n') out += "\\n";
            else if (byte == '\r') out += "\\r";
            else if (byte == '\t') out += "\\t";
            else append_escaped(out, byte);
        } else {
            out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return out;
}

}  // namespace

std::string quoted_name(std::string_view utf8) { return '"' + escaped_text(utf8) + '"'; }

std::string escaped_text(std::string_view utf8) { return escaped(utf8, true); }

// Line breaks and other control characters pass unchanged here, so the result may span several
// lines.
std::string valid_utf8(std::string_view text) { return escaped(text, false); }

// The base is built before the members, so the message has read `why` before it is moved into
// `reason`.
mend_refused::mend_refused(const std::filesystem::path& file, std::string why)
    : run_error("cannot mend the marks of " + quoted(file) + ": " + why), input(file), reason(std::move(why)) {}

run_error cannot_read(const std::filesystem::path& path, std::string_view reason) {
    return run_error("cannot read " + quoted(path) + ": " + std::string(reason));
}

run_error cannot_write(const std::filesystem::path& path, std::string_view reason) {
    return run_error("cannot write " + quoted(path) + ": " + std::string(reason));
}

run_error not_enough_memory(const std::filesystem::path& path) {
    return run_error("cannot process " + quoted(path) + ": memory ran out (a run holds its time marks and its read "
                     "and write buffers in memory)");
}

}  // namespace rnxmark
