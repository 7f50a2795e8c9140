// The operator's window in Qt 6 Widgets: draws the fields and forwards the
// operator's events to main_window, which does the rest.
#pragma once

#include <QWidget>

#include <array>

#include "main_window.h"
#include "window_fields.h"
#include "qt_dialogs.h"
#include "window_view.h"

class QPlainTextEdit;

namespace rnxmark {

struct dropped_paths;

class qt_window : public QWidget, public window_view {
public:
    explicit qt_window(qt_dialogs dialogs = standard_qt_dialogs(), QWidget* parent = nullptr);

    main_window& logic() { return logic_; }

    // window_view
    std::string text(field_id id) const override;
    bool checked(field_id id) const override;
    void set_text(field_id id, std::string_view text) override;
    void set_checked(field_id id, bool checked) override;
    void set_usable(field_id id, bool usable) override;
    void select_all(field_id id) override;
    void focus(field_id id) override;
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
    // Makes the field of its kind with its font, size and first text, and
    // connects what the operator does with it to the logic.
    QWidget* make_field(const window_field& f);
    QWidget* field(field_id id) const { return fields_[index_of(id)]; }
    QPlainTextEdit* log() const;
    void take_drop(const dropped_paths& paths);

    qt_dialogs dialogs_;
    main_window logic_;
    std::array<QWidget*, window_fields.size()> fields_{};  // in the table's order
};

}  // namespace rnxmark
