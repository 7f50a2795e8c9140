// The operator's window: the path box and its file chooser, the two offsets
// and the duplicate check button, Execute and Exit, and the log panel.
#pragma once

#include <QWidget>

#include "window_dialogs.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace rnxmark {

class main_window : public QWidget {
    Q_OBJECT

public:
    explicit main_window(window_dialogs dialogs = qt_dialogs(), QWidget* parent = nullptr);

    // The "..." button: the chosen path replaces the path box's text.
    void choose_pos();
    // Execute: one run with the log shown live on the panel.
    void process();
    // Exit: ends the program; during a run, once the run has stopped.
    void close_root();

    bool running() const { return running_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void set_running(bool running);
    void stop_with(const QString& reason);

    window_dialogs dialogs_;
    QPlainTextEdit* output_gps_;
    QPushButton* choose_;
    QLineEdit* entry_t_;
    QCheckBox* dupl_tm__chk_;
    QLineEdit* entry_t2_;
    QPlainTextEdit* processing_;
    QPushButton* execute_;
    QPushButton* exit_;
    bool running_ = false;
    bool stop_requested_ = false;
};

}  // namespace rnxmark
