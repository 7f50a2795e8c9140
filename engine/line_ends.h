// Whether every line end of a text is the platform's own (LF here, CR LF on
// Windows), in which case its lines can be copied as they stand.
#pragma once

#include <cstdint>
#include <string_view>

namespace rnxmark {

class native_line_ends {
public:
    // Fed the file's chunks in order; no chunk splits a CR LF.
    void feed(std::string_view chunk);
    bool all_native() const;

private:
    std::uint64_t cr_ = 0;
    std::uint64_t lf_ = 0;
    std::uint64_t cr_lf_ = 0;
};

}  // namespace rnxmark
