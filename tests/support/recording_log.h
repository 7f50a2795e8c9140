// A run_log that keeps the log's text as the window would show it, and
// records warnings and refreshes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "run_log.h"

namespace rnxmark::testing {

class recording_log : public run_log {
public:
    std::string text;
    std::vector<std::string> warnings;
    std::vector<std::string> progress;  // every text given to replace_last_line
    int refreshes = 0;
    // Answers each refresh; the run stops when it says false.
    std::function<bool(int)> on_refresh = [](int) { return true; };

    void clear() override { text.clear(); }
    void append(std::string_view t) override { text.append(t); }
    void replace_last_line(std::string_view t) override;
    void show_end() override {}
    bool refresh() override { return on_refresh(++refreshes); }
    void show_warning(std::string_view message) override { warnings.emplace_back(message); }

    // The log's lines, without their line breaks.
    std::vector<std::string> lines() const;
};

}  // namespace rnxmark::testing
