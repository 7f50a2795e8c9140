// Drives the real rnxmark-gui.exe from another process, as an operator
// would, through window messages: the fields are found by their control IDs.
//
//   window_driver_win32 run GUI INPUT REFERENCE
//       starts GUI with INPUT, checks the first state, pastes INPUT as
//       Explorer's "Copy as path" gives it, runs with 100 ms and a duplicate
//       at 250 ms and compares the output with REFERENCE (CR LF aside), runs
//       again by Enter in the path box, takes a drop of two files and two
//       files selected in the "..." dialog (INPUT and site2.obs beside it)
//       and runs both, warns on an empty path, selects the
//       placeholder on a click, shows the error box of a failed run, moves
//       on by Tab, checks the boxes' icons, Tab, Shift+Tab, Escape and typing
//       in the log, shows "About rnxmark", and presses Exit; on the way the
//       mend check button is usable only with a photos folder. Ends with "N
//       passed, N failed".
//   window_driver_win32 layout GUI DPI
//       starts GUI and checks its fields at the display's DPI: the window
//       opens at 580 x 400 scaled, every field lies inside it and none
//       overlaps another, and a larger window gives the path box and the
//       log the extra width and the log the extra height, with every button
//       drawn again at its new place.
//   window_driver_win32 screenshot GUI BMP
//       starts GUI and saves the window as it is drawn on screen.
//
// Every wait has a deadline, so that a window that hangs fails the run
// instead of holding it up.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "about_win32.h"
#include "control_ids_win32.h"
#include "dpi_win32.h"
#include "files/platform.h"
#include "files/run_paths.h"
#include "driver_checks.h"
#include "screen_bits_win32.h"
#include "text_win32.h"
#include "window_fields.h"
#include "window_texts.h"

namespace {

using namespace rnxmark;
using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;

using testing::check;
using testing::wait_for;

struct gui_process {
    PROCESS_INFORMATION info{};
    HWND window = nullptr;
};

// A top-level window of the process with the given title ("" any), and,
// when given, the given window class.
HWND top_window_of(DWORD process, const std::wstring& title, const wchar_t* class_name = nullptr) {
    struct search {
        DWORD process;
        const std::wstring* title;
        const wchar_t* class_name;
        HWND found;
    } s{process, &title, class_name, nullptr};
    EnumWindows(
        [](HWND w, LPARAM l) -> BOOL {
            auto* s = reinterpret_cast<search*>(l);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner != s->process || !IsWindowVisible(w)) return TRUE;
            wchar_t text[256] = {};
            GetWindowTextW(w, text, 256);
            wchar_t name[64] = {};
            GetClassNameW(w, name, 64);
            if (*s->title != text) return TRUE;
            if (s->class_name && std::wstring(s->class_name) != name) return TRUE;
            s->found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// Starts the program with its argument, if one is given.
bool start(gui_process& gui, const std::wstring& program, const std::wstring& input = {}) {
    std::wstring command = L"\"" + program + L"\"";
    if (!input.empty()) command += L" \"" + input + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &gui.info)) {
        std::printf("FAILED: cannot start %ls (error %lu)\n", program.c_str(), GetLastError());
        return false;
    }
    const std::wstring title = wide_from_utf8(window_texts::title);
    wait_for([&] { return (gui.window = top_window_of(gui.info.dwProcessId, title)) != nullptr; }, 90s);
    if (!gui.window) std::printf("FAILED: no window titled \"%ls\" within 90 s\n", title.c_str());
    return gui.window != nullptr;
}

// Messages to the window's thread with a time limit, so that a busy window
// fails the test rather than blocking it.
LRESULT send(HWND w, UINT message, WPARAM wp = 0, LPARAM lp = 0) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(w, message, wp, lp, SMTO_ABORTIFHUNG, 10000, &result)) return -1;
    return static_cast<LRESULT>(result);
}

std::string text_of(HWND w) {
    const LRESULT length = send(w, WM_GETTEXTLENGTH);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    send(w, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(wcslen(text.c_str()));
    return utf8_from_wide(text);
}

void set_text(HWND w, std::string_view text) {
    send(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide_from_utf8(text).c_str()));
}

HWND focus_of(const gui_process& gui) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(gui.info.dwThreadId, &info);
    return info.hwndFocus;
}

bool put_on_clipboard(std::string_view text) {
    const std::wstring wide = wide_from_utf8(text);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    if (!memory) return false;
    std::memcpy(GlobalLock(memory), wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    const bool ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    return ok;
}

// Drops the files on the window: WM_DROPFILES with a DROPFILES block of wide
// names, as Explorer sends it. The block must be readable in the window's
// process, which DragQueryFile reads it from: it is written there.
bool drop_files(const gui_process& gui, const std::vector<std::filesystem::path>& files) {
    std::wstring names;
    for (const auto& f : files) names += f.wstring() + L'\0';
    names += L'\0';
    std::vector<char> block(sizeof(DROPFILES) + names.size() * sizeof(wchar_t), 0);
    auto* drop = reinterpret_cast<DROPFILES*>(block.data());
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(block.data() + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    void* there = VirtualAllocEx(gui.info.hProcess, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!there || !WriteProcessMemory(gui.info.hProcess, there, block.data(), block.size(), nullptr)) return false;
    return PostMessageW(gui.window, WM_DROPFILES, reinterpret_cast<WPARAM>(there), 0) != 0;
}

// The first window below `parent` (at any depth) of the class `class_name`
// (in any case) for which fits(window) holds.
HWND child_of_class(HWND parent, const wchar_t* class_name, bool (*fits)(HWND) = nullptr) {
    struct search {
        const wchar_t* class_name;
        bool (*fits)(HWND);
        HWND found;
    } s{class_name, fits, nullptr};
    EnumChildWindows(
        parent,
        [](HWND w, LPARAM l) -> BOOL {
            auto* s = reinterpret_cast<search*>(l);
            wchar_t name[64] = {};
            GetClassNameW(w, name, 64);
            if (_wcsicmp(name, s->class_name) != 0 || (s->fits && !s->fits(w))) return TRUE;
            s->found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// The file name field of a file dialog: the edit, or the edit inside the
// combo box that Explorer-style dialogs have (nested once more in Wine's).
HWND file_name_field(HWND dialog) {
    if (HWND edit = GetDlgItem(dialog, 0x480)) return edit;  // edt1
    HWND combo = GetDlgItem(dialog, 0x47C);                   // cmb13
    return combo ? child_of_class(combo, L"Edit") : nullptr;
}

// The dialog's controls, for a failure's report: "id class text; ...".
std::string controls_of(HWND dialog) {
    std::string seen;
    EnumChildWindows(
        dialog,
        [](HWND w, LPARAM l) -> BOOL {
            wchar_t name[64] = {};
            GetClassNameW(w, name, 64);
            *reinterpret_cast<std::string*>(l) += std::to_string(GetDlgCtrlID(w)) + " " + utf8_from_wide(name) + " " +
                                                  text_of(w) + "; ";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    return seen;
}

// Goes to the folder and opens the names, as typed into the file name
// field; what went wrong, or nothing.
std::string choose_in_dialog(HWND dialog, const std::filesystem::path& folder, const std::string& names) {
    HWND name = file_name_field(dialog);
    if (!name) return "no file name field among " + controls_of(dialog);
    set_text(name, platform::utf8_from_path(folder));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    // In the folder, the dialog empties the field.
    if (!wait_for([&] { return !IsWindow(dialog) || text_of(name).empty(); }, 10s))
        return "the field still holds " + text_of(name);
    if (!IsWindow(dialog)) return "the dialog closed on the folder";
    set_text(name, names);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    return {};
}

std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string without_cr_before_lf(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out.push_back(text[i]);
    return out;
}

// The log's last line of text is in view: its start lies inside the panel.
// (A text that ends in a line break has an empty line after it, which has
// no position of its own.)
bool log_end_in_view(HWND log) {
    LRESULT line = send(log, EM_GETLINECOUNT) - 1;
    LRESULT start = send(log, EM_LINEINDEX, static_cast<WPARAM>(line));
    if (line > 0 && start == send(log, WM_GETTEXTLENGTH)) start = send(log, EM_LINEINDEX, static_cast<WPARAM>(--line));
    const LRESULT at = send(log, EM_POSFROMCHAR, static_cast<WPARAM>(start));
    RECT client{};
    GetClientRect(log, &client);
    const int y = static_cast<short>(HIWORD(at));
    return line > 5 && at != -1 && y >= 0 && y < client.bottom;
}

bool wait_for_log(HWND log, const std::string& text, std::chrono::seconds limit) {
    return wait_for([&] { return text_of(log).find(text) != std::string::npos; }, limit);
}

bool ended(const gui_process& gui, std::chrono::seconds limit) {
    return WaitForSingleObject(gui.info.hProcess, static_cast<DWORD>(limit.count() * 1000)) == WAIT_OBJECT_0;
}

void stop(gui_process& gui) {
    if (!ended(gui, 0s)) TerminateProcess(gui.info.hProcess, 1);
    CloseHandle(gui.info.hProcess);
    CloseHandle(gui.info.hThread);
}

// The screen's pixels in a rectangle of screen coordinates, as 0xRRGGBB.
std::vector<std::uint32_t> pixels_of(const RECT& r) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return {};
    std::vector<std::uint32_t> pixels = with_screen_bits(r, [&](const BITMAPINFOHEADER&, const std::uint32_t* first) {
        return std::vector<std::uint32_t>(first, first + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    });
    for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

struct rgb {
    int r, g, b;
};
rgb rgb_of(std::uint32_t p) { return {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)}; }

std::size_t count_pixels(const std::vector<std::uint32_t>& pixels, const std::function<bool(rgb)>& which) {
    std::size_t n = 0;
    for (const std::uint32_t p : pixels) n += which(rgb_of(p)) ? 1 : 0;
    return n;
}

// The icon of a message box: its static control with SS_ICON.
HWND icon_of(HWND box) {
    return child_of_class(box, L"Static",
                          [](HWND w) { return (GetWindowLongPtrW(w, GWL_STYLE) & SS_TYPEMASK) == SS_ICON; });
}

// The icons are told apart by their colour: the warning sign is yellow, the
// error sign red, the information sign blue.
bool yellow(rgb c) { return c.r > 200 && c.g > 160 && c.b < 100; }
bool red(rgb c) { return c.r > 160 && c.g < 80 && c.b < 80; }

bool shows_icon(HWND box, bool (*colour)(rgb)) {
    return wait_for(
        [&] {
            RECT r{};
            HWND icon = icon_of(box);
            return icon && GetWindowRect(icon, &r) && count_pixels(pixels_of(r), colour) > 20;
        },
        10s);
}

// The log panel's pixels inside its frame, once its pending repaints are done.
std::vector<std::uint32_t> log_on_screen(HWND log) {
    std::this_thread::sleep_for(500ms);
    RECT panel{};
    GetClientRect(log, &panel);
    MapWindowPoints(log, nullptr, reinterpret_cast<POINT*>(&panel), 2);
    return pixels_of(panel);
}

// Keys as the keyboard sends them, to the window that has the focus.
void press(std::initializer_list<WORD> keys) {
    std::vector<INPUT> events;
    for (const WORD key : keys) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        events.push_back(down);
    }
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        INPUT up{};
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = *key;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        events.push_back(up);
    }
    SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
}

void click(HWND field) {
    PostMessageW(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(field, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

RECT rect_in_client(HWND window, HWND field) {
    RECT r{};
    GetWindowRect(field, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string text_of_rect(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

int drive_runs(const std::wstring& program, const std::filesystem::path& input, const std::filesystem::path& reference) {
    gui_process gui;
    if (!start(gui, program, input.wstring())) return 1;
    const auto field = [&](int id) { return GetDlgItem(gui.window, id); };
    HWND path = field(control_of(field_id::path)), log = field(control_of(field_id::log)), execute = field(control_of(field_id::execute));

    // The first state.
    const std::string given = platform::utf8_from_path(input);
    check(text_of(path) == given, "the program's argument stands in the path box", text_of(path));
    check(text_of(field(control_of(field_id::offset))) == "0", "the time offset entry starts at 0");
    check(text_of(field(control_of(field_id::offset2))) == "250", "the duplicate offset entry starts at 250");
    check(send(field(control_of(field_id::duplicate)), BM_GETCHECK) == BST_UNCHECKED, "the check button starts clear");
    check(text_of(log) == utf8_from_wide(with_crlf(wide_from_utf8(window_texts::initial_log))),
          "the log holds the processing steps", text_of(log));
    // What the view gives the logic as a field's text: LF line breaks again.
    check(utf8_from_wide(with_lf(wide_from_utf8(text_of(log)))) == window_texts::initial_log,
          "the log's text read back has the steps' own line breaks");
    check(text_of(field(control_of(field_id::exit))) == "Exit" && text_of(execute) == "Execute" &&
              text_of(field(control_of(field_id::choose))) == "..." && text_of(field(control_of(field_id::choose_photos))) == "...",
          "the buttons' texts");
    check(wait_for([&] { return focus_of(gui) == execute; }, 10s), "Execute has the focus");
    check((GetWindowLongPtrW(execute, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON, "Execute is the default button");
    // Empty: no photo check; the grey hint is not its text.
    check(text_of(field(control_of(field_id::photos))).empty(), "the photos folder box starts empty",
          text_of(field(control_of(field_id::photos))));
    // Labelled right above it, in line with it, as the path box is.
    const RECT photos_label = rect_in_client(gui.window, field(control_of(field_id::photos_label)));
    const RECT photos_box = rect_in_client(gui.window, field(control_of(field_id::photos)));
    check(text_of(field(control_of(field_id::photos_label))) == window_texts::photos_label &&
              photos_label.left == photos_box.left && photos_label.bottom <= photos_box.top,
          "the photos folder box has its label above it", text_of_rect(photos_label));
    // The mend check button is usable only while the box names a folder.
    HWND mend = field(control_of(field_id::mend));
    check(text_of(mend) == window_texts::mend_check && send(mend, BM_GETCHECK) == BST_UNCHECKED && !IsWindowEnabled(mend),
          "the mend check button starts clear and disabled", text_of(mend));
    set_text(field(control_of(field_id::photos)), "C:\\card");
    check(wait_for([&] { return IsWindowEnabled(mend) != FALSE; }, 10s), "a photos folder enables the mend");
    PostMessageW(mend, BM_CLICK, 0, 0);
    check(wait_for([&] { return send(mend, BM_GETCHECK) == BST_CHECKED; }, 10s), "a click ticks the mend");
    set_text(field(control_of(field_id::photos)), "");
    check(wait_for([&] { return IsWindowEnabled(mend) == FALSE; }, 10s), "an empty photos box disables the mend");
    check(send(mend, BM_GETCHECK) == BST_UNCHECKED, "an empty photos box clears the mend's tick");
    const UINT dpi = dpi_of(gui.window);
    RECT client{};
    GetClientRect(gui.window, &client);
    check(client.right == scaled(window_texts::initial_width, dpi) &&
              client.bottom == scaled(window_texts::initial_height, dpi),
          "the window opens at 580 x 400 at " + std::to_string(dpi) + " DPI",
          std::to_string(client.right) + " x " + std::to_string(client.bottom));

    // A path pasted as Explorer's "Copy as path" gives it, with a line break.
    set_text(path, "");
    check(put_on_clipboard("  \"" + given + "\"\r\n"), "the clipboard takes a quoted path");
    send(path, WM_PASTE);
    check(text_of(path) == given, "a pasted path loses its quotes, blanks and line break", text_of(path));

    // Execute with 100 ms and a duplicate at 250 ms.
    set_text(field(control_of(field_id::offset)), "100");
    PostMessageW(field(control_of(field_id::duplicate)), BM_CLICK, 0, 0);
    check(wait_for([&] { return send(field(control_of(field_id::duplicate)), BM_GETCHECK) == BST_CHECKED; }, 10s),
          "a click sets the check button");
    const std::vector<std::uint32_t> before_run = log_on_screen(log);
    PostMessageW(execute, BM_CLICK, 0, 0);
    check(wait_for_log(log, "processing finished", 120s), "Execute runs to \"processing finished\"", text_of(log));
    const auto output = output_path(input, mark_shift{.offset = 100, .duplicate = 250});
    check(std::filesystem::exists(output), "the output is written: " + output.filename().string());
    check(without_cr_before_lf(read_file(output)) == read_file(reference),
          "the output equals the Linux build's (CR LF aside)");
    check(read_file(output).find("\r\n") != std::string::npos, "the output has Windows line ends");
    check(IsWindowEnabled(execute) && wait_for([&] { return focus_of(gui) == execute; }, 10s),
          "after the run Execute is enabled and has the focus again");
    check(log_end_in_view(log), "the log shows its end");
    // While a run changes the log it is drawn at each pump only: once the
    // run has ended, the panel must show its new text (not its first), as a
    // full repaint draws it.
    const std::vector<std::uint32_t> after_run = log_on_screen(log);
    const auto grey = [](rgb c) {
        return c.r == log_background.red && c.g == log_background.green && c.b == log_background.blue;
    };
    const auto dark = [](rgb c) { return c.r < 100 && c.g < 100 && c.b < 100; };
    check(after_run != before_run && count_pixels(after_run, grey) > after_run.size() / 2 &&
              count_pixels(after_run, dark) > 200,
          "after the run the panel shows the log's new text on its grey");
    RedrawWindow(log, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    std::this_thread::sleep_for(1s);
    check(log_on_screen(log) == after_run, "after the run the panel shows what a full repaint draws");

    // Enter in the path box runs.
    set_text(field(control_of(field_id::offset)), "200");
    PostMessageW(field(control_of(field_id::duplicate)), BM_CLICK, 0, 0);
    wait_for([&] { return send(field(control_of(field_id::duplicate)), BM_GETCHECK) == BST_UNCHECKED; }, 10s);
    set_text(log, "");
    PostMessageW(path, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(path, WM_KEYUP, VK_RETURN, 0xC0000001);
    check(wait_for_log(log, "processing finished", 120s), "Enter in the path box runs", text_of(log));
    check(std::filesystem::exists(output_path(input, mark_shift{.offset = 200})), "that run wrote its own output");

    // Two files dropped on the window, as Explorer drops them: the path box
    // lists both, quoted.
    const std::filesystem::path second = input.parent_path() / "site2.obs";
    const std::string both = "\"" + given + "\" \"" + platform::utf8_from_path(second) + "\"";
    set_text(path, "");
    check(drop_files(gui, {input, second}), "the window takes a drop of two files");
    check(wait_for([&] { return text_of(path) == both; }, 10s), "the dropped files stand in the path box, quoted",
          text_of(path));

    // Two files selected in the "..." dialog, then both run.
    set_text(path, "");
    PostMessageW(field(control_of(field_id::choose)), BM_CLICK, 0, 0);
    HWND dialog = nullptr;
    wait_for([&] { return (dialog = top_window_of(gui.info.dwProcessId, L"...", L"#32770")) != nullptr; }, 30s);
    check(dialog != nullptr, "\"...\" opens the file dialog");
    if (dialog) {
        const std::string fault = choose_in_dialog(dialog, input.parent_path(), "\"site.obs\" \"site2.obs\"");
        check(fault.empty(), "the dialog takes two names", fault);
        check(wait_for([&] { return !IsWindow(dialog); }, 30s), "the dialog closes");
    }
    check(wait_for([&] { return text_of(path) == both; }, 10s), "the chosen files stand in the path box, quoted",
          text_of(path));
    set_text(log, "");
    PostMessageW(execute, BM_CLICK, 0, 0);
    const std::string summary = "files: 2, written: 2, without valid marks: 0, failed: 0";
    check(wait_for_log(log, summary, 120s), "Execute runs both files to \"" + summary + "\"", text_of(log));
    check(text_of(log).find("file 2 of 2: ") != std::string::npos, "the log names each file");
    check(std::filesystem::exists(output_path(second, mark_shift{.offset = 200})), "the second file's output is written");
    check(top_window_of(gui.info.dwProcessId, L"Warning", L"#32770") == nullptr &&
              top_window_of(gui.info.dwProcessId, L"Error", L"#32770") == nullptr,
          "a batch without failures shows no box");

    // An empty path warns in a box titled "Warning".
    set_text(path, "");
    PostMessageW(execute, BM_CLICK, 0, 0);
    HWND box = nullptr;
    wait_for([&] { return (box = top_window_of(gui.info.dwProcessId, L"Warning", L"#32770")) != nullptr; }, 30s);
    check(box != nullptr, "Execute without a path shows a box titled \"Warning\"");
    if (box) {
        const std::string said = text_of(GetDlgItem(box, 0xFFFF));
        check(said == "please select observation file", "the box says why", said);
        check(shows_icon(box, yellow), "the box shows the warning sign");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        check(wait_for([&] { return !IsWindow(box); }, 10s), "OK closes the box");
    }

    // A click into the box while it holds the placeholder selects all of
    // it, so that typing replaces it.
    set_text(path, window_texts::initial_path);
    PostMessageW(path, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 5));
    PostMessageW(path, WM_LBUTTONUP, 0, MAKELPARAM(20, 5));
    const auto selection = [&] { return send(path, EM_GETSEL); };
    const LRESULT all = MAKELRESULT(0, window_texts::initial_path.size());
    check(wait_for([&] { return focus_of(gui) == path && selection() == all; }, 10s),
          "a click into the placeholder selects all of it",
          std::to_string(LOWORD(selection())) + "-" + std::to_string(HIWORD(selection())));
    PostMessageW(path, WM_CHAR, L'x', 1);
    check(wait_for([&] { return text_of(path) == "x"; }, 10s), "typing then replaces it", text_of(path));

    // Tab moves on through the fields, as in a dialog.
    PostMessageW(execute, BM_CLICK, 0, 0);  // focuses Execute; the run on "x" fails with a box
    HWND error_box = nullptr;
    wait_for([&] { return (error_box = top_window_of(gui.info.dwProcessId, L"Error", L"#32770")) != nullptr; }, 30s);
    check(error_box != nullptr, "a run on a missing file shows a box titled \"Error\"");
    if (error_box) {
        check(shows_icon(error_box, red), "the error box shows the error sign");
        PostMessageW(error_box, WM_COMMAND, IDOK, 0);
    }
    check(wait_for([&] { return focus_of(gui) == execute; }, 10s), "after the box Execute has the focus again");
    PostMessageW(execute, WM_KEYDOWN, VK_TAB, 1);
    PostMessageW(execute, WM_KEYUP, VK_TAB, 0xC0000001);
    check(wait_for([&] { return focus_of(gui) == field(control_of(field_id::exit)); }, 10s), "Tab from Execute goes to Exit");

    // In the log, Tab and Shift+Tab move on as from every other field, and
    // Escape closes nothing; typing there is allowed outside a run. Escape
    // and then two letters, one after the other was seen: a close that
    // Escape had asked for would have come before the second letter.
    const HWND after_log = GetNextDlgTabItem(gui.window, log, FALSE);
    const HWND before_log = GetNextDlgTabItem(gui.window, log, TRUE);
    SetForegroundWindow(gui.window);
    click(log);
    check(wait_for([&] { return focus_of(gui) == log; }, 10s), "a click focuses the log");
    press({VK_TAB});
    check(wait_for([&] { return focus_of(gui) == after_log; }, 10s), "Tab from the log goes to the next field");
    click(log);
    wait_for([&] { return focus_of(gui) == log; }, 10s);
    press({VK_SHIFT, VK_TAB});
    check(wait_for([&] { return focus_of(gui) == before_log; }, 10s), "Shift+Tab from the log goes to the field before");
    click(log);
    wait_for([&] { return focus_of(gui) == log; }, 10s);
    set_text(log, "");
    press({VK_ESCAPE});
    press({'Z'});
    check(wait_for([&] { return text_of(log) == "z"; }, 10s), "typing in the log outside a run", text_of(log));
    press({'Y'});
    check(wait_for([&] { return text_of(log) == "zy"; }, 10s) && IsWindow(gui.window) && !ended(gui, 0s),
          "Escape in the log leaves the window open", text_of(log));

    // "About rnxmark", from the window's system menu.
    PostMessageW(gui.window, WM_SYSCOMMAND, about_command, 0);
    HWND about = nullptr;
    wait_for([&] { return (about = top_window_of(gui.info.dwProcessId, L"About rnxmark", L"#32770")) != nullptr; }, 30s);
    check(about != nullptr, "the system menu's entry shows \"About rnxmark\"");
    if (about) {
        const std::string said = text_of(GetDlgItem(about, 0xFFFF));
        check(said.rfind("rnxmark ", 0) == 0 && said.find("MIT licence") != std::string::npos &&
                  said.find("time marks") != std::string::npos,
              "it names the version, the licence and the purpose", said);
        PostMessageW(about, WM_COMMAND, IDOK, 0);
        check(wait_for([&] { return !IsWindow(about); }, 10s), "OK closes it");
    }

    // Exit ends the program.
    PostMessageW(field(control_of(field_id::exit)), BM_CLICK, 0, 0);
    const bool exited = ended(gui, 30s);
    DWORD code = 1;
    GetExitCodeProcess(gui.info.hProcess, &code);
    check(exited && code == 0, "Exit ends the program", exited ? "exit code " + std::to_string(code) : "still running");
    stop(gui);
    return testing::checks_summary();
}

int check_layout(const std::wstring& program, UINT dpi) {
    gui_process gui;
    if (!start(gui, program)) return 1;
    const std::string at = " at " + std::to_string(dpi) + " DPI";
    RECT client{};
    GetClientRect(gui.window, &client);
    check(client.right == scaled(window_texts::initial_width, dpi) &&
              client.bottom == scaled(window_texts::initial_height, dpi),
          "the window opens at 580 x 400 scaled" + at, std::to_string(client.right) + " x " + std::to_string(client.bottom));

    std::vector<std::pair<int, RECT>> placed;
    for (const window_field& f : window_fields) placed.push_back({control_of(f.id), {}});
    for (auto& [id, r] : placed) r = rect_in_client(gui.window, GetDlgItem(gui.window, id));
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const RECT& r = placed[i].second;
        const std::string name = "field " + std::to_string(placed[i].first);
        check(r.right > r.left && r.bottom > r.top && r.left >= 0 && r.top >= 0 && r.right <= client.right &&
                  r.bottom <= client.bottom,
              name + " lies inside the window" + at, text_of_rect(r));
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            RECT both{};
            if (IntersectRect(&both, &r, &placed[j].second))
                check(false, name + " overlaps field " + std::to_string(placed[j].first) + at, text_of_rect(both));
        }
    }

    const auto rect_of = [&](int id) { return rect_in_client(gui.window, GetDlgItem(gui.window, id)); };
    const RECT path = rect_of(control_of(field_id::path)), log = rect_of(control_of(field_id::log)), choose = rect_of(control_of(field_id::choose)),
               execute = rect_of(control_of(field_id::execute));
    RECT outer{};
    GetWindowRect(gui.window, &outer);
    const int more_x = scaled(100, dpi), more_y = scaled(80, dpi);
    SetWindowPos(gui.window, nullptr, 0, 0, outer.right - outer.left + more_x, outer.bottom - outer.top + more_y,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const auto grew = [](const RECT& before, const RECT& after, int x, int y) {
        return after.right - after.left == before.right - before.left + x &&
               after.bottom - after.top == before.bottom - before.top + y;
    };
    check(grew(path, rect_of(control_of(field_id::path)), more_x, 0), "a wider window widens the path box" + at,
          text_of_rect(rect_of(control_of(field_id::path))));
    check(grew(log, rect_of(control_of(field_id::log)), more_x, more_y), "a larger window gives the log both" + at,
          text_of_rect(rect_of(control_of(field_id::log))));
    check(rect_of(control_of(field_id::choose)).left == choose.left + more_x, "\"...\" stays at the path box's end" + at);
    check(rect_of(control_of(field_id::execute)).top == execute.top + more_y && rect_of(control_of(field_id::execute)).left == execute.left,
          "the buttons stay below the log" + at);
    // Each button is drawn again at its new place.
    for (const int id : {control_of(field_id::choose), control_of(field_id::execute), control_of(field_id::exit)}) {
        RECT on_screen{};
        GetWindowRect(GetDlgItem(gui.window, id), &on_screen);
        // A button left blank is a white box; a drawn one has its edges and text.
        const auto drawn = [](rgb c) { return c.r < 192 && c.g < 192 && c.b < 192; };
        std::size_t seen = 0;
        const bool shown = wait_for([&] { return (seen = count_pixels(pixels_of(on_screen), drawn)) > 20; }, 10s);
        check(shown, "field " + std::to_string(id) + " is drawn after the resize" + at,
              std::to_string(seen) + " pixels of edges and text in " + text_of_rect(on_screen));
    }

    PostMessageW(GetDlgItem(gui.window, control_of(field_id::exit)), BM_CLICK, 0, 0);
    check(ended(gui, 30s), "Exit ends the program");
    stop(gui);
    return testing::checks_summary();
}

// The window with its frame, as the screen shows it.
int save_screenshot(const std::wstring& program, const std::filesystem::path& bmp) {
    gui_process gui;
    if (!start(gui, program)) return 1;
    std::this_thread::sleep_for(3s);  // the first paint of every field
    RECT r{};
    GetWindowRect(gui.window, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    const bool written = with_screen_bits(r, [&](const BITMAPINFOHEADER& header, const std::uint32_t* bits) {
        return write_bmp(bmp, header, bits);
    });
    PostMessageW(GetDlgItem(gui.window, control_of(field_id::exit)), BM_CLICK, 0, 0);
    ended(gui, 30s);
    stop(gui);
    if (!written) {
        std::printf("cannot write %ls\n", bmp.c_str());
        return 1;
    }
    std::printf("%ls: %d x %d\n", bmp.c_str(), width, height);
    return 0;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::vector<std::wstring> a(args, args + count);
    if (count == 5 && a[1] == L"run") return drive_runs(a[2], a[3], a[4]);
    if (count == 4 && a[1] == L"layout") return check_layout(a[2], static_cast<UINT>(std::stoul(a[3])));
    if (count == 4 && a[1] == L"screenshot") return save_screenshot(a[2], a[3]);
    std::fprintf(stderr, "usage: window_driver_win32 run GUI INPUT REFERENCE | layout GUI DPI | screenshot GUI BMP\n");
    return 2;
}
