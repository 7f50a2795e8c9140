// The photos of one folder over the flights of several files: those that
// no file's flight took in are counted once every file has run.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>

#include "photos/photo_check.h"
#include "photos/photo_folder.h"

namespace rnxmark {

class flights_tally {
public:
    void add(const marks_report& report);
    // "photos outside every flight: N", or nothing when there are none.
    std::optional<std::string> outside_line(const photo_folder& folder) const;

private:
    std::set<std::size_t> in_flights_;
};

}  // namespace rnxmark
