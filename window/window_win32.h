// The operator's window in Win32: draws the fields with the system's own
// controls and forwards the operator's events to main_window, which does the
// rest. Sizes come from the system's message font and the window's DPI, and
// follow the window from monitor to monitor.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "grid_layout.h"
#include "main_window.h"
#include "window_fields.h"
#include "window_view.h"

namespace rnxmark {

class win32_window : public window_view {
public:
    // Creates the window, hidden, at its first size.
    win32_window();
    ~win32_window() override;
    win32_window(const win32_window&) = delete;
    win32_window& operator=(const win32_window&) = delete;

    main_window& logic() { return logic_; }
    HWND handle() const { return window_; }

    // Shows the window and runs its message loop until it is closed; the
    // program's exit code.
    int run(int show_command);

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

private:
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM w, LPARAM l);
    static LRESULT CALLBACK path_box_proc(HWND box, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR self);
    LRESULT on_message(UINT message, WPARAM w, LPARAM l);
    LRESULT on_path_box_message(HWND box, UINT message, WPARAM w, LPARAM l);
    void on_command(int id, int code);
    // Routes one message through the dialog manager (Tab, Enter) or to its window.
    void dispatch(MSG& message);

    void create_fields();
    void use_dpi(UINT dpi);   // fonts and layout for this DPI
    HFONT font(const field_font& f) const;  // made by use_dpi
    void lay_out_fields();
    SIZE minimum_client_size() const;
    HWND field(field_id id) const;
    // The log's changes since it was last drawn: they draw nothing until
    // draw_log_changes, which draws the panel whole from its text.
    HWND log_to_change();
    void draw_log_changes();

    main_window logic_;
    HWND window_ = nullptr;
    UINT dpi_ = 96;
    std::vector<std::pair<field_font, HFONT>> fonts_;  // each font the fields use, at the current DPI
    grid grid_;  // the fields' cells at the current DPI
    HBRUSH log_background_ = nullptr;
    HWND focus_before_deactivation_ = nullptr;
    bool select_path_on_release_ = false;
    bool log_changed_ = false;  // since it was last drawn
    int exit_code_ = 0;
};

}  // namespace rnxmark
