#include "window_win32.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "about_win32.h"
#include "control_ids_win32.h"
#include "controls_win32.h"
#include "dialogs_win32.h"
#include "dpi_win32.h"
#include "text_win32.h"
#include "window_fields.h"
#include "window_texts.h"

namespace rnxmark {
namespace {

// The installer and uninstaller find a running window by this name.
constexpr wchar_t class_name[] = L"rnxmark_window";
constexpr DWORD window_style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr COLORREF log_colour = RGB(log_background.red, log_background.green, log_background.blue);

// Where the last line of a multi-line edit starts (no wrapping: lines are
// the text's own).
WPARAM last_line_start(HWND edit) {
    const LRESULT lines = SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
    return static_cast<WPARAM>(SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(lines - 1), 0));
}

// A multi-line edit asks the dialog manager for every key, which keeps Tab
// in the log and lets its Escape close the window. The log keeps the keys
// that edit text; Tab and Escape are the dialog manager's, as in every other
// field (Escape then closes nothing).
LRESULT CALLBACK log_proc(HWND log, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR) {
    if (message == WM_GETDLGCODE) {
        LRESULT code = DefSubclassProc(log, message, w, l);
        const auto* key = reinterpret_cast<const MSG*>(l);
        if (key && (key->message == WM_KEYDOWN || key->message == WM_CHAR) &&
            (key->wParam == VK_TAB || key->wParam == VK_ESCAPE))
            code &= ~(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | DLGC_WANTTAB);
        return code;
    }
    if (message == WM_NCDESTROY) RemoveWindowSubclass(log, log_proc, 2);
    return DefSubclassProc(log, message, w, l);
}

// The fields that are edit controls: their text is the operator's.
bool is_edit(field_kind kind) {
    return kind == field_kind::entry || kind == field_kind::path_box || kind == field_kind::text_area;
}

// The kind of the field whose control this is; none for another window.
std::optional<field_kind> kind_of(HWND control) {
    const std::optional<field_id> f = field_of_control(GetDlgCtrlID(control));
    if (!f) return std::nullopt;
    return window_field_of(*f).kind;
}

}  // namespace

win32_window::win32_window() : logic_(*this) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = window_proc;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));  // the program's icon, where it has one
    window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = class_name;
    RegisterClassExW(&window_class);

    log_background_ = CreateSolidBrush(log_colour);
    const std::wstring title = wide_from_utf8(window_texts::title);
    CreateWindowExW(0, class_name, title.c_str(), window_style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, nullptr, nullptr, instance, this);
    if (!window_) return;
    create_fields();
    logic_.fields_made();
    use_dpi(dpi_of(window_));

    // 580 x 400 at 100%, scaled by the DPI, and never smaller than the fields need.
    const SIZE minimum = minimum_client_size();
    const SIZE client{std::max<LONG>(scaled(window_texts::initial_width, dpi_), minimum.cx),
                      std::max<LONG>(scaled(window_texts::initial_height, dpi_), minimum.cy)};
    const SIZE outer = window_size_for_client(client, window_style, 0, dpi_);
    SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    lay_out_fields();
    DragAcceptFiles(window_, TRUE);
    add_about_to_system_menu(window_);
}

win32_window::~win32_window() {
    if (window_) DestroyWindow(window_);
    for (const auto& [kind, font] : fonts_) DeleteObject(font);
    DeleteObject(log_background_);
}

void win32_window::create_fields() {
    create_field_controls(window_);
    for (const window_field& f : window_fields) {
        // A log, a list of paths or one long path may grow past the edit
        // controls' 32K characters.
        if (is_edit(f.kind)) SendMessageW(field(f.id), EM_SETLIMITTEXT, 0, 0);
        if (f.kind == field_kind::path_box)
            SetWindowSubclass(field(f.id), path_box_proc, 1, reinterpret_cast<DWORD_PTR>(this));
        if (f.kind == field_kind::text_area) SetWindowSubclass(field(f.id), log_proc, 2, 0);
    }
}

HWND win32_window::field(field_id id) const { return GetDlgItem(window_, control_of(id)); }

HFONT win32_window::font(const field_font& f) const {
    for (const auto& [kind, font] : fonts_)
        if (kind == f) return font;
    return nullptr;
}

void win32_window::use_dpi(UINT dpi) {
    dpi_ = dpi;
    const auto old_fonts = std::move(fonts_);
    fonts_.clear();
    fonts_.push_back({field_font{}, font_for(field_font{}, dpi)});  // the message font, for the dialog units
    for (const window_field& f : window_fields)
        if (!font(f.font)) fonts_.push_back({f.font, font_for(f.font, dpi)});

    HDC dc = GetDC(window_);
    const control_measure at{dc, font(field_font{}), dpi};
    const auto size_of = [&](const window_field& f) {
        return size_field_control(field(f.id), f, font(f.font), at);
    };
    grid_ = grid_of_fields(size_of, [dpi](int pixels) { return scaled(pixels, dpi); });
    ReleaseDC(window_, dc);
    for (const auto& [kind, old] : old_fonts) DeleteObject(old);
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
}

SIZE win32_window::minimum_client_size() const {
    const grid_size minimum = lay_out(grid_, {}).minimum;
    return {minimum.width, minimum.height};
}

void win32_window::lay_out_fields() {
    if (grid_.cells.empty()) return;
    RECT client{};
    GetClientRect(window_, &client);
    const grid_placement placed = lay_out(grid_, {client.right, client.bottom});
    HDWP moves = BeginDeferWindowPos(static_cast<int>(window_fields.size()));
    for (std::size_t i = 0; i < window_fields.size(); ++i) {
        const grid_rect& r = placed.fields[i];
        moves = DeferWindowPos(moves, field(window_fields[i].id), nullptr, r.x, r.y, r.width, r.height,
                               SWP_NOZORDER | SWP_NOACTIVATE);
    }
    EndDeferWindowPos(moves);
    // Buttons moved by a resize would keep a blank picture, and the window
    // fragments of their old places, until something else repaints them.
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

int win32_window::run(int show_command) {
    if (!window_) return 1;
    ShowWindow(window_, show_command);
    UpdateWindow(window_);
    focus(default_button().id);
    MSG message{};
    for (;;) {
        draw_log_changes();
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) break;
        dispatch(message);
    }
    return exit_code_;
}

void win32_window::dispatch(MSG& message) {
    if (window_ && IsDialogMessageW(window_, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

LRESULT CALLBACK win32_window::window_proc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<win32_window*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<win32_window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, w, l);
    return self->on_message(message, w, l);
}

LRESULT win32_window::on_message(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_COMMAND:
            on_command(LOWORD(w), HIWORD(w));
            return 0;
        case DM_GETDEFID:
            return MAKELRESULT(control_of(default_button().id), DC_HASDEFID);
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
            if (kind_of(reinterpret_cast<HWND>(l)) == field_kind::text_area) {
                const HDC dc = reinterpret_cast<HDC>(w);
                SetBkColor(dc, log_colour);
                SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
                return reinterpret_cast<LRESULT>(log_background_);
            }
            break;
        case WM_SIZE:
            lay_out_fields();
            return 0;
        case WM_GETMINMAXINFO:
            if (!grid_.cells.empty()) {
                const SIZE outer = window_size_for_client(minimum_client_size(), window_style, 0, dpi_);
                reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = {outer.cx, outer.cy};
            }
            return 0;
        case WM_DPICHANGED: {
            use_dpi(HIWORD(w));
            const RECT* suggested = reinterpret_cast<const RECT*>(l);
            SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            lay_out_fields();
            return 0;
        }
        case WM_ACTIVATE:
            // Keyboard focus back where it was when the window was left.
            if (LOWORD(w) == WA_INACTIVE) {
                HWND focused = GetFocus();
                if (focused && IsChild(window_, focused)) focus_before_deactivation_ = focused;
            } else if (focus_before_deactivation_ && IsWindow(focus_before_deactivation_)) {
                SetFocus(focus_before_deactivation_);
                return 0;
            }
            break;
        case WM_DROPFILES: {
            const HDROP drop = reinterpret_cast<HDROP>(w);
            std::vector<std::string> files;
            const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                std::wstring path(DragQueryFileW(drop, i, nullptr, 0), L'\0');
                DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
                files.push_back(utf8_from_wide(path));
            }
            DragFinish(drop);
            logic_.files_dropped(files);
            return 0;
        }
        case WM_SYSCOMMAND:
            if ((w & 0xFFF0) == about_command) {
                show_about(window_);
                return 0;
            }
            break;
        case WM_CLOSE:
            if (logic_.may_close()) DestroyWindow(window_);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(exit_code_);
            return 0;
        case WM_NCDESTROY:
            window_ = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcW(window_, message, w, l);
}

void win32_window::on_command(int id, int code) {
    // IDCANCEL (Escape) is no field's: it closes dialogs, not this window.
    const std::optional<field_id> f = field_of_control(id);
    if (!f) return;
    switch (window_field_of(*f).kind) {
        case field_kind::button:
        case field_kind::check:
            if (code == BN_CLICKED) logic_.pressed(*f);
            break;
        case field_kind::path_box:
            if (code == EN_SETFOCUS) logic_.path_focused();
            [[fallthrough]];
        case field_kind::entry:
            // Typed, pasted or set by SetWindowText alike.
            if (code == EN_CHANGE) logic_.changed(*f);
            break;
        case field_kind::label:
        case field_kind::text_area:
            break;
    }
}

LRESULT CALLBACK win32_window::path_box_proc(HWND box, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR self) {
    return reinterpret_cast<win32_window*>(self)->on_path_box_message(box, message, w, l);
}

LRESULT win32_window::on_path_box_message(HWND box, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_PASTE: {
            // Ctrl+V, Shift+Insert and the context menu all come here.
            if ((GetWindowLongPtrW(box, GWL_STYLE) & ES_READONLY) || !IsClipboardFormatAvailable(CF_UNICODETEXT) ||
                !OpenClipboard(box))
                return 0;
            std::string text;
            if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
                    text = utf8_from_wide(chars);
                    GlobalUnlock(data);
                }
            }
            CloseClipboard();
            const std::wstring cleaned = wide_from_utf8(logic_.pasted_path(text));
            SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(cleaned.c_str()));
            return 0;
        }
        case WM_LBUTTONDOWN: {
            // A click that focuses the box puts the caret where it falls,
            // after the box was focused: select once it is done.
            const bool had_focus = GetFocus() == box;
            const LRESULT result = DefSubclassProc(box, message, w, l);
            if (!had_focus) {
                select_path_on_release_ = true;
                logic_.path_focused();
            }
            return result;
        }
        case WM_LBUTTONUP: {
            const LRESULT result = DefSubclassProc(box, message, w, l);
            if (select_path_on_release_) {
                select_path_on_release_ = false;
                logic_.path_focused();
            }
            return result;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(box, path_box_proc, 1);
            break;
        default:
            break;
    }
    return DefSubclassProc(box, message, w, l);
}

std::string win32_window::text(field_id id) const {
    HWND control = field(id);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)), L'\0');
    if (!text.empty()) GetWindowTextW(control, text.data(), static_cast<int>(text.size() + 1));
    return utf8_from_wide(with_lf(text));
}

bool win32_window::checked(field_id id) const { return SendMessageW(field(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void win32_window::set_text(field_id id, std::string_view text) {
    HWND control = field(id);
    SetWindowTextW(control, with_crlf(wide_from_utf8(text)).c_str());
    if (!is_edit(window_field_of(id).kind)) return;
    const int end = GetWindowTextLengthW(control);
    SendMessageW(control, EM_SETSEL, end, end);
    SendMessageW(control, EM_SCROLLCARET, 0, 0);
}

void win32_window::set_checked(field_id id, bool checked) {
    SendMessageW(field(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void win32_window::set_usable(field_id id, bool usable) {
    const field_kind kind = window_field_of(id).kind;
    if (is_edit(kind))
        SendMessageW(field(id), EM_SETREADONLY, !usable, 0);
    else if (kind != field_kind::label)
        EnableWindow(field(id), usable);
}

void win32_window::select_all(field_id id) { SendMessageW(field(id), EM_SETSEL, 0, -1); }

void win32_window::focus(field_id id) {
    HWND control = field(id);
    SetFocus(control);
    if (window_field_of(id).is_default) SendMessageW(control, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// A run changes the log up to hundreds of times between two pumps. Drawn
// as they come, each change that scrolls the panel moves the pixels on
// screen, lines not yet redrawn with their new text among them, and such a
// stale picture of a replaced progress line could stay in view beside the
// line's new place until the next full repaint: the log showed a line twice
// mid-batch, though its text was right. So the panel draws nothing while it
// changes, and at the next pump (or box, or return to the message loop) it
// is drawn whole from its text. (Under Wine the edit control went on
// drawing each change with redrawing off; the whole repaint at the pump
// still replaces any stale picture there.)
HWND win32_window::log_to_change() {
    HWND log = field(field_id::log);
    if (!log_changed_) {
        SendMessageW(log, WM_SETREDRAW, FALSE, 0);
        log_changed_ = true;
    }
    return log;
}

void win32_window::draw_log_changes() {
    if (!log_changed_) return;
    log_changed_ = false;
    HWND log = field(field_id::log);
    SendMessageW(log, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(log, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void win32_window::log_clear() { SetWindowTextW(log_to_change(), L""); }

void win32_window::log_append(std::string_view text) {
    HWND log = log_to_change();
    const int end = GetWindowTextLengthW(log);
    SendMessageW(log, EM_SETSEL, end, end);
    SendMessageW(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(with_crlf(wide_from_utf8(text)).c_str()));
}

void win32_window::log_replace_last_line(std::string_view text) {
    HWND log = log_to_change();
    SendMessageW(log, EM_SETSEL, last_line_start(log), GetWindowTextLengthW(log));
    SendMessageW(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(with_crlf(wide_from_utf8(text)).c_str()));
}

void win32_window::log_show_end() {
    // The caret at the start of the last line: the last line in view, read
    // from its beginning.
    HWND log = log_to_change();
    const WPARAM start = last_line_start(log);
    SendMessageW(log, EM_SETSEL, start, static_cast<LPARAM>(start));
    SendMessageW(log, EM_SCROLLCARET, 0, 0);
}

std::vector<std::string> win32_window::choose_files() { return open_file_dialog(window_); }

std::optional<std::string> win32_window::choose_folder(std::string_view start) {
    return folder_dialog(window_, start);
}

void win32_window::show_box(box_kind kind, std::string_view title, std::string_view text) {
    draw_log_changes();
    message_box(window_, kind, title, text);
}

void win32_window::pump_events() {
    draw_log_changes();
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Asked to end during a run: like the close button, the run stops
            // at its next step and the window closes after it.
            exit_code_ = static_cast<int>(message.wParam);
            logic_.may_close();
            continue;
        }
        dispatch(message);
    }
}

void win32_window::close_window() {
    if (window_) DestroyWindow(window_);
}

}  // namespace rnxmark
