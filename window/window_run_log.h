// The run's log on a window's log panel. A run may report tens of thousands
// of marks; the panel is redrawn only when its text changes, and the event
// loop is handed control at each new line (it may announce a long step) and
// otherwise at most every pump_interval, a new percentage of the progress
// line included, so that a window run costs about what a command-line run
// does and the window still answers within a fraction of a second.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "run_log.h"
#include "window_view.h"

namespace rnxmark {

using window_clock = std::function<std::chrono::steady_clock::time_point()>;

inline constexpr std::chrono::milliseconds pump_interval{20};

class window_run_log : public run_log {
public:
    // keep_going: asked at each refresh point; false stops the run.
    window_run_log(window_view& view, std::function<bool()> keep_going, window_clock now);

    void clear() override;
    void append(std::string_view text) override;
    void replace_last_line(std::string_view text) override;
    void show_end() override;
    bool refresh() override;
    void show_warning(std::string_view message) override;

    // Whether the last line holds text not yet ended by a line break.
    bool line_open() const { return !last_line_.empty(); }

private:
    window_view& view_;
    std::function<bool()> keep_going_;
    window_clock now_;
    std::string last_line_;         // the log's last line as we wrote it
    bool pump_now_ = true;          // a new line or a cleared log to show
    bool end_shown_ = false;        // since the last change
    std::chrono::steady_clock::time_point last_pump_{};
};

}  // namespace rnxmark
