#include "window_win32.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "about_win32.h"
#include "control_ids_win32.h"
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

// The control that shows each field of window_fields.
int control_of(field_id id) {
    switch (id) {
        case field_id::file_label: return control_id::file_label;
        case field_id::path: return control_id::path;
        case field_id::path_spacer: return control_id::path_spacer;
        case field_id::choose: return control_id::choose;
        case field_id::offset_label: return control_id::offset_label;
        case field_id::offset: return control_id::offset;
        case field_id::duplicate: return control_id::duplicate;
        case field_id::offset2: return control_id::offset2;
        case field_id::row_spacer: return control_id::row_spacer;
        case field_id::log: return control_id::log;
        case field_id::log_spacer: return control_id::log_spacer;
        case field_id::execute: return control_id::execute;
        case field_id::exit: return control_id::exit;
    }
    return 0;
}

// The style a field's text alignment and default button ask for, beyond
// its kind's own.
DWORD style_of(const window_field& f) {
    DWORD style = 0;
    if (f.align == text_align::right) style |= ES_RIGHT;
    if (f.is_default) style |= BS_DEFPUSHBUTTON;
    return style;
}

struct control_class {
    const wchar_t* name;
    DWORD style;
    DWORD ex_style;
};

control_class class_of(field_kind kind) {
    switch (kind) {
        case field_kind::label:
            return {WC_STATICW, SS_LEFT | SS_NOPREFIX, 0};
        case field_kind::entry:
            return {WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
        case field_kind::text_area:
            // No wrapping: a long line scrolls sideways.
            return {WC_EDITW,
                    ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
                    WS_EX_CLIENTEDGE};
        case field_kind::button:
            return {WC_BUTTONW, WS_TABSTOP, 0};
        case field_kind::check:
            return {WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP, 0};
    }
    return {};
}

// A field's font: the system's message font (the default family) or a
// fixed-pitch one, at a size in points or else the message font's own. Windows
// has no fixed-pitch font setting of its own: Courier New at 10 points.
HFONT font_for(const field_font& f, UINT dpi) {
    LOGFONTW font = message_font_for_dpi(dpi);
    int points = f.points;
    bool bold = f.bold;
    if (f.family == font_family::fixed) {
        font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        lstrcpynW(font.lfFaceName, L"Courier New", LF_FACESIZE);
        if (points == 0) points = 10;
    } else if (points == 0 && font.lfWeight >= FW_BOLD) {
        bold = true;  // the message font as the system gives it
    }
    if (points > 0) font.lfHeight = -MulDiv(points, static_cast<int>(dpi), 72);
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    return CreateFontIndirectW(&font);
}

struct font_measure {
    int zero_width = 0;  // of '0', by which widths are counted
    int line_height = 0;
    int text_width = 0;  // of the field's own text
};

font_measure measure(HDC dc, HFONT font, std::wstring_view text) {
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE zero{}, extent{};
    GetTextExtentPoint32W(dc, L"0", 1, &zero);
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    return {zero.cx, metrics.tmHeight, extent.cx};
}

// Width and height of a push button in dialog units of the message font, as
// Windows' own dialogs size theirs.
struct dialog_units {
    int x = 0;  // pixels per 4 horizontal units
    int y = 0;  // pixels per 8 vertical units
};

dialog_units dialog_units_of(HDC dc, HFONT message) {
    const HGDIOBJ old = SelectObject(dc, message);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE letters{};
    constexpr wchar_t alphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32W(dc, alphabet, 52, &letters);
    SelectObject(dc, old);
    return {(letters.cx / 26 + 1) / 2, metrics.tmHeight};
}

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
    use_dpi(dpi_of(window_));

    // 580 x 350 at 100%, scaled by the DPI, and never smaller than the fields need.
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
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    for (const window_field& f : window_fields) {
        const control_class c = class_of(f.kind);
        const std::wstring text = with_crlf(wide_from_utf8(f.text));
        CreateWindowExW(c.ex_style, c.name, text.c_str(), WS_CHILD | WS_VISIBLE | c.style | style_of(f), 0, 0, 0, 0,
                        window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(control_of(f.id))), instance, nullptr);
    }
    // A log may grow past the edit controls' 32K characters.
    SendMessageW(field(control_id::log), EM_SETLIMITTEXT, 0, 0);
    SendMessageW(field(control_id::path), EM_SETLIMITTEXT, 0, 0);
    SetWindowSubclass(field(control_id::path), path_box_proc, 1, reinterpret_cast<DWORD_PTR>(this));
    SetWindowSubclass(field(control_id::log), log_proc, 2, 0);
}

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
    const dialog_units units = dialog_units_of(dc, font(field_font{}));
    const int edge_x = 2 * metric_for_dpi(SM_CXEDGE, dpi);
    const int edge_y = 2 * metric_for_dpi(SM_CYEDGE, dpi);
    const auto size_of = [&](const window_field& f) {
        HWND control = field(control_of(f.id));
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font(f.font)), FALSE);
        const font_measure m = measure(dc, font(f.font), with_crlf(wide_from_utf8(f.text)));
        int margins = 0;
        if (f.kind == field_kind::entry || f.kind == field_kind::text_area) {
            SendMessageW(control, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(EC_USEFONTINFO, EC_USEFONTINFO));
            const LRESULT both = SendMessageW(control, EM_GETMARGINS, 0, 0);
            margins = LOWORD(both) + HIWORD(both);
        }
        switch (f.kind) {
            case field_kind::label:
                return grid_size{m.text_width, m.line_height};
            case field_kind::entry:
                return grid_size{f.chars * m.zero_width + margins + edge_x + scaled(2, dpi),
                                 f.lines * m.line_height + edge_y + scaled(4, dpi)};
            case field_kind::text_area:
                return grid_size{
                    f.chars * m.zero_width + margins + edge_x + metric_for_dpi(SM_CXVSCROLL, dpi) + scaled(2, dpi),
                    f.lines * m.line_height + edge_y + metric_for_dpi(SM_CYHSCROLL, dpi) + scaled(4, dpi)};
            case field_kind::button:
                return grid_size{f.chars * m.zero_width + 2 * units.x,
                                 std::max(MulDiv(14, units.y, 8), m.line_height + scaled(8, dpi))};
            case field_kind::check:
                return grid_size{m.text_width + metric_for_dpi(SM_CXMENUCHECK, dpi) + scaled(6, dpi),
                                 std::max(m.line_height, metric_for_dpi(SM_CYMENUCHECK, dpi)) + scaled(2, dpi)};
        }
        return grid_size{};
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
        moves = DeferWindowPos(moves, field(control_of(window_fields[i].id)), nullptr, r.x, r.y, r.width, r.height,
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
    focus_execute();
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) dispatch(message);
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
            return MAKELRESULT(control_id::execute, DC_HASDEFID);
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
            if (reinterpret_cast<HWND>(l) == field(control_id::log)) {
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
    switch (id) {
        case control_id::execute:
            if (code == BN_CLICKED) logic_.process();
            break;
        case control_id::choose:
            if (code == BN_CLICKED) logic_.choose_pos();
            break;
        case control_id::exit:
            if (code == BN_CLICKED) logic_.close_root();
            break;
        case control_id::path:
            if (code == EN_SETFOCUS) logic_.path_focused();
            break;
        default:
            break;  // IDCANCEL (Escape) among them: it closes dialogs, not this window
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

std::string win32_window::text_of(int id) const {
    HWND control = field(id);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)), L'\0');
    if (!text.empty()) GetWindowTextW(control, text.data(), static_cast<int>(text.size() + 1));
    return utf8_from_wide(text);
}

std::string win32_window::path_text() const { return text_of(control_id::path); }
std::string win32_window::offset_text() const { return text_of(control_id::offset); }
std::string win32_window::offset2_text() const { return text_of(control_id::offset2); }
bool win32_window::duplicate_checked() const {
    return SendMessageW(field(control_id::duplicate), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void win32_window::set_path_text(std::string_view text) {
    HWND box = field(control_id::path);
    SetWindowTextW(box, wide_from_utf8(text).c_str());
    const int end = GetWindowTextLengthW(box);
    SendMessageW(box, EM_SETSEL, end, end);
    SendMessageW(box, EM_SCROLLCARET, 0, 0);
}

void win32_window::select_all_path() { SendMessageW(field(control_id::path), EM_SETSEL, 0, -1); }

void win32_window::set_field_states(const field_states& states) {
    EnableWindow(field(control_id::execute), states.execute);
    EnableWindow(field(control_id::choose), states.choose);
    EnableWindow(field(control_id::duplicate), states.duplicate);
    SendMessageW(field(control_id::path), EM_SETREADONLY, !states.path_editable, 0);
    SendMessageW(field(control_id::offset), EM_SETREADONLY, !states.offsets_editable, 0);
    SendMessageW(field(control_id::offset2), EM_SETREADONLY, !states.offsets_editable, 0);
    SendMessageW(field(control_id::log), EM_SETREADONLY, !states.log_editable, 0);
}

void win32_window::focus_execute() {
    HWND execute = field(control_id::execute);
    SetFocus(execute);
    SendMessageW(execute, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void win32_window::log_clear() { SetWindowTextW(field(control_id::log), L""); }

void win32_window::log_append(std::string_view text) {
    HWND log = field(control_id::log);
    const int end = GetWindowTextLengthW(log);
    SendMessageW(log, EM_SETSEL, end, end);
    SendMessageW(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(with_crlf(wide_from_utf8(text)).c_str()));
}

void win32_window::log_replace_last_line(std::string_view text) {
    HWND log = field(control_id::log);
    SendMessageW(log, EM_SETSEL, last_line_start(log), GetWindowTextLengthW(log));
    SendMessageW(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(with_crlf(wide_from_utf8(text)).c_str()));
}

void win32_window::log_show_end() {
    // The caret at the start of the last line: the last line in view, read
    // from its beginning.
    HWND log = field(control_id::log);
    const WPARAM start = last_line_start(log);
    SendMessageW(log, EM_SETSEL, start, static_cast<LPARAM>(start));
    SendMessageW(log, EM_SCROLLCARET, 0, 0);
}

std::vector<std::string> win32_window::choose_files() { return open_file_dialog(window_); }

void win32_window::show_box(box_kind kind, std::string_view title, std::string_view text) {
    message_box(window_, kind, title, text);
}

void win32_window::pump_events() {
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
