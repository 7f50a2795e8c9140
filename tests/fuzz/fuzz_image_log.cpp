// The image log reader: whatever text comes in, it either refuses it naming
// a line of the text, or gives photos in order whose marks write and read
// back at exactly their time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "image_log/image_log.h"
#include "rinex/line_kinds.h"
#include "rinex/full_time.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t lines = 1;
    for (const char c : text) lines += c == '\n' || c == '\r';
    rnxmark::image_log log;
    try {
        log = rnxmark::read_image_log(text);
    } catch (const rnxmark::image_log_error& e) {
        if (e.line < 1 || e.line > lines) std::abort();
        return 0;
    }
    if (log.not_fixed > log.photos.size()) std::abort();
    for (std::size_t i = 0; i < log.photos.size(); ++i) {
        const rnxmark::logged_photo& p = log.photos[i];
        if (i > 0) {
            const rnxmark::logged_photo& before = log.photos[i - 1];
            if (p.number <= before.number || p.time < before.time || p.line <= before.line) std::abort();
        }
        // The parser keeps to the years a mark can be written in.
        const std::string line = rnxmark::time_mark_line(p.time);
        if (rnxmark::classify_line(line) != rnxmark::line_kind::valid_mark) std::abort();
        const rnxmark::full_time read = rnxmark::read_full_time(line);
        const rnxmark::fine_epoch_time back = rnxmark::fine_epoch_time{read.window} +
                                              rnxmark::tenths_of_us{std::atoi(std::string(read.fine_text()).c_str())};
        if (back != p.time) std::abort();
    }
    return 0;
}
