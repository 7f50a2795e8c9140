// How a run reports to its caller: the window's log panel, or a terminal.
#pragma once

#include <string_view>

namespace rnxmark {

class run_log {
public:
    virtual ~run_log() = default;

    virtual void clear() = 0;
    // Adds the text at the end; it holds a line break only where it says so.
    virtual void append(std::string_view text) = 0;
    // The text takes the last line's place.
    virtual void replace_last_line(std::string_view text) = 0;
    // Scrolls so that the end of the log is visible.
    virtual void show_end() = 0;
    // Lets the caller handle what is pending; false asks the run to stop.
    virtual bool refresh() = 0;
    // Tells the operator and returns once they have seen it.
    virtual void show_warning(std::string_view message) = 0;
    // Something the run saw that changes nothing but that the operator
    // should know: one line of the log by default.
    virtual void report(std::string_view line) {
        append(line);
        append("\n");
    }
};

// A log that shows nothing, for callers that only want the files.
class silent_log : public run_log {
public:
    void clear() override {}
    void append(std::string_view) override {}
    void replace_last_line(std::string_view) override {}
    void show_end() override {}
    bool refresh() override { return true; }
    void show_warning(std::string_view) override {}
};

}  // namespace rnxmark
