// The run's log on the window's log panel.
#pragma once

#include <functional>

#include "run_log.h"
#include "window_dialogs.h"

class QPlainTextEdit;
class QWidget;

namespace rnxmark {

class window_log : public run_log {
public:
    // keep_going: asked at each refresh point; false stops the run.
    window_log(QPlainTextEdit* panel, QWidget* window, const window_dialogs& dialogs,
               std::function<bool()> keep_going);

    void clear() override;
    void append(std::string_view text) override;
    void replace_last_line(std::string_view text) override;
    void show_end() override;
    bool refresh() override;
    void show_warning(std::string_view message) override;

private:
    QPlainTextEdit* panel_;
    QWidget* window_;
    const window_dialogs& dialogs_;
    std::function<bool()> keep_going_;
};

}  // namespace rnxmark
