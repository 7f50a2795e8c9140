// The operator's window in Qt 6 Widgets: draws the fields and forwards the
// operator's events to main_window, which does the rest.
#pragma once

#include <QWidget>

#include "main_window.h"
#include "window_fields.h"
#include "qt_dialogs.h"
#include "window_view.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace rnxmark {

class qt_path_box;
struct dropped_paths;

class qt_window : public QWidget, public window_view {
public:
    explicit qt_window(qt_dialogs dialogs = standard_qt_dialogs(), QWidget* parent = nullptr);

    main_window& logic() { return logic_; }

    // window_view
    std::string path_text() const override;
    std::string offset_text() const override;
    std::string offset2_text() const override;
    bool duplicate_checked() const override;
    std::string photos_text() const override;
    bool mend_checked() const override;
    void set_path_text(std::string_view text) override;
    void set_photos_text(std::string_view text) override;
    void select_all_path() override;
    void set_field_states(const field_states& states) override;
    void focus_execute() override;
    void log_clear() override;
    void log_append(std::string_view text) override;
    void log_replace_last_line(std::string_view text) override;
    void log_show_end() override;
    std::vector<std::string> choose_files() override;
    std::optional<std::string> choose_folder(std::string_view start) override;
    void show_box(box_kind kind, std::string_view title, std::string_view text) override;
    void pump_events() override;
    void close_window() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Makes the field with its font, size and first text, and keeps it
    // when the view needs it again.
    QWidget* make_field(const window_field& f);
    void take_drop(const dropped_paths& paths);

    qt_dialogs dialogs_;
    main_window logic_;
    qt_path_box* path_box_ = nullptr;
    QPushButton* choose_ = nullptr;
    QLineEdit* photos_box_ = nullptr;
    QPushButton* choose_photos_ = nullptr;
    QCheckBox* mend_check_ = nullptr;
    QLineEdit* offset_entry_ = nullptr;
    QCheckBox* duplicate_check_ = nullptr;
    QLineEdit* offset2_entry_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QPushButton* execute_ = nullptr;
    QPushButton* exit_ = nullptr;
};

}  // namespace rnxmark
