// Clicks through the rnxmark installer's pages as an operator would, up to
// its folder page, and checks what each page shows at the display's DPI:
//
//   installer_driver_win32 INSTALLER [PICTURES]
//
// every page carries our branding line at its foot, not NSIS's name and
// version; the welcome page says what rnxmark is in our words, not the
// stock text about system files and reboots; the licence page is headed
// "Licence", the one spelling of its text; and the folder page, the last
// before installing (its Next button installs), holds the PATH choice,
// ticked, whole within the page and clear of its other controls, its text
// wrapped within the box. It then ends the installer before anything is
// installed. Ends with "N passed, N failed"; every wait has a deadline.
// With PICTURES, a folder, each page is saved there as it is drawn
// (page-1.bmp, ...), for a look by hand.
//
//   installer_driver_win32 --install-unticked INSTALLER
//
// goes on from there as an operator who wants no PATH: unticks the box,
// goes back a page and on again (the box must stay unticked), installs,
// and closes the finish page without starting rnxmark. What the install
// did to the PATH is for the caller to check.
#include <windows.h>

#include <shellapi.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <string>
#include <thread>

#include "driver_checks.h"
#include "screen_bits_win32.h"

namespace {

using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;

// The Modern UI's control IDs: the outer dialog's Next button, its
// branding line and page header, and the folder page's folder box; ours:
// the PATH box that the installer adds to the folder page.
constexpr int next_button = 1;
constexpr int back_button = 3;
constexpr int branding_line = 1028;
constexpr int header_title = 1037;
constexpr int folder_box = 1019;
constexpr int path_box = 1300;

using rnxmark::testing::check;
using rnxmark::testing::wait_for;

std::string utf8(const std::wstring& wide) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::string text_of(HWND w) {
    wchar_t text[512] = {};
    DWORD_PTR length = 0;
    if (!w || !SendMessageTimeoutW(w, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 10000, &length))
        return {};
    return utf8(std::wstring(text, length));
}

// The installer's visible dialog.
HWND installer_window(DWORD process) {
    struct search {
        DWORD process;
        HWND found;
    } s{process, nullptr};
    EnumWindows(
        [](HWND w, LPARAM l) -> BOOL {
            auto* s = reinterpret_cast<search*>(l);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner != s->process || !IsWindowVisible(w) || !GetDlgItem(w, next_button)) return TRUE;
            s->found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// A control of the page shown inside the installer's dialog, by its ID.
HWND page_control(HWND installer, int id) {
    struct search {
        int id;
        HWND found;
    } s{id, nullptr};
    EnumChildWindows(
        installer,
        [](HWND w, LPARAM l) -> BOOL {
            auto* s = reinterpret_cast<search*>(l);
            if (GetDlgCtrlID(w) != s->id || !IsWindowVisible(w)) return TRUE;
            s->found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// The texts of every visible control of the installer's pages.
std::string page_texts(HWND installer) {
    std::string texts;
    EnumChildWindows(
        installer,
        [](HWND w, LPARAM l) -> BOOL {
            if (IsWindowVisible(w)) reinterpret_cast<std::string*>(l)->append(text_of(w)).append("\n");
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// Whether the PATH box shows its text whole: wrapped to the room beside its
// check mark, the text is no taller than the box.
bool text_fits(HWND box) {
    RECT client{};
    GetClientRect(box, &client);
    HDC dc = GetDC(box);
    HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
    const std::wstring text = [&] {
        wchar_t buffer[512] = {};
        const int length = GetWindowTextW(box, buffer, 512);
        return std::wstring(buffer, static_cast<std::size_t>(length));
    }();
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // The check mark and the gap after it, as wide as a character's height.
    RECT room{0, 0, client.right - GetSystemMetrics(SM_CXMENUCHECK) - metrics.tmAveCharWidth, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &room, DT_CALCRECT | DT_WORDBREAK);
    SelectObject(dc, before);
    ReleaseDC(box, dc);
    return room.bottom <= client.bottom && room.right <= client.right;
}

// The visible controls of the page that the box overlaps, by text.
std::string overlapped(HWND box, HWND page) {
    struct search {
        HWND box;
        RECT area;
        std::string names;
    } s{box, {}, {}};
    GetWindowRect(box, &s.area);
    EnumChildWindows(
        page,
        [](HWND w, LPARAM l) -> BOOL {
            auto* s = reinterpret_cast<search*>(l);
            RECT other{}, both{};
            GetWindowRect(w, &other);
            if (w != s->box && IsWindowVisible(w) && IntersectRect(&both, &s->area, &other))
                s->names.append("\"").append(text_of(w)).append("\" ");
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.names;
}

// Whether the box lies within the page.
bool inside_page(HWND box, HWND page) {
    RECT page_area{}, area{}, both{};
    GetWindowRect(page, &page_area);
    GetWindowRect(box, &area);
    return IntersectRect(&both, &page_area, &area) && EqualRect(&both, &area);
}

// Whether the box is drawn above the page (the installer's window holds it,
// over the page that NSIS makes anew each time it shows it).
bool above_page(HWND box, HWND page) {
    for (HWND w = GetWindow(box, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w == page) return true;
    return false;
}

// A visible control of the installer's pages by its text.
HWND control_with_text(HWND installer, const std::string& text) {
    struct search {
        std::string text;
        HWND found;
    } s{text, nullptr};
    EnumChildWindows(
        installer,
        [](HWND w, LPARAM l) -> BOOL {
            auto* s = reinterpret_cast<search*>(l);
            if (!IsWindowVisible(w) || text_of(w) != s->text) return TRUE;
            s->found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// From the folder page: the PATH box unticked, back and on again, installed,
// and the finish page closed without starting rnxmark.
void install_unticked(HWND window, HANDLE installer) {
    HWND box = page_control(window, path_box);
    if (!box) return;
    PostMessageW(box, BM_CLICK, 0, 0);
    check(wait_for([&] { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }, 10s),
          "the PATH choice unticked with a click");
    const std::string folder_header = text_of(GetDlgItem(window, header_title));
    PostMessageW(GetDlgItem(window, back_button), BM_CLICK, 0, 0);
    wait_for([&] { return text_of(GetDlgItem(window, header_title)) != folder_header; }, 10s);
    check(!IsWindowVisible(box), "the PATH choice is not shown on the page before");
    PostMessageW(GetDlgItem(window, next_button), BM_CLICK, 0, 0);
    wait_for([&] { return (box = page_control(window, path_box)) != nullptr; }, 10s);
    check(box && SendMessageW(box, BM_GETCHECK, 0, 0) == BST_UNCHECKED,
          "the PATH choice stays unticked after going back and on again");
    PostMessageW(GetDlgItem(window, next_button), BM_CLICK, 0, 0);
    HWND run = nullptr;
    check(wait_for([&] { return (run = control_with_text(window, "Run rnxmark")) != nullptr; }, 120s),
          "the install reached its finish page");
    check(!IsWindowVisible(box), "the PATH choice is not shown after the folder page");
    if (!run) return;
    if (SendMessageW(run, BM_GETCHECK, 0, 0) == BST_CHECKED) PostMessageW(run, BM_CLICK, 0, 0);
    wait_for([&] { return SendMessageW(run, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }, 10s);
    PostMessageW(GetDlgItem(window, next_button), BM_CLICK, 0, 0);
    DWORD code = 1;
    check(WaitForSingleObject(installer, 60000) == WAIT_OBJECT_0 && GetExitCodeProcess(installer, &code) && code == 0,
          "the installer ended well", std::to_string(code));
}

// Whether the screen shows the box: its text and check mark are dark on the
// page's light background, which the page would leave there if it painted
// over the box.
bool shown_on_screen(HWND box) {
    std::this_thread::sleep_for(1s);
    RECT r{};
    GetWindowRect(box, &r);
    const int dark = rnxmark::with_screen_bits(r, [&](const BITMAPINFOHEADER& header, const std::uint32_t* bits) {
        int count = 0;
        for (LONG i = 0; i < header.biWidth * -header.biHeight; ++i) {
            const std::uint32_t pixel = bits[i];
            const unsigned red = (pixel >> 16) & 0xff, green = (pixel >> 8) & 0xff, blue = pixel & 0xff;
            if (red + green + blue < 3 * 96) ++count;
        }
        return count;
    });
    return dark > 50;
}

// The installer's window as the screen shows it, once its page has had time
// to be drawn.
void save_picture(HWND window, const std::filesystem::path& bmp) {
    std::this_thread::sleep_for(1s);
    RECT r{};
    GetWindowRect(window, &r);
    const bool written = rnxmark::with_screen_bits(r, [&](const BITMAPINFOHEADER& header, const std::uint32_t* bits) {
        return rnxmark::write_bmp(bmp, header, bits);
    });
    check(written, "the page's picture saved in " + bmp.string());
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const bool untick = argv && argc == 3 && std::wstring(argv[1]) == L"--install-unticked";
    if (untick) {
        ++argv;
        --argc;
    }
    if (!argv || argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: installer_driver_win32 [--install-unticked] INSTALLER [PICTURES]\n");
        return 2;
    }
    std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION installer{};
    if (!CreateProcessW(argv[1], command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &installer)) {
        std::printf("FAILED: cannot start %ls (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    HWND window = nullptr;
    if (!wait_for([&] { return (window = installer_window(installer.dwProcessId)) != nullptr; }, 90s)) {
        std::printf("FAILED: no installer window within 90 s\n");
        TerminateProcess(installer.hProcess, 1);
        return 1;
    }

    bool licence_seen = false;
    bool folder_seen = false;
    // Welcome, licence, folder: at most a few pages to go through.
    for (int page = 0; page < 6 && !folder_seen; ++page) {
        std::string header;
        wait_for([&] { return !(header = text_of(GetDlgItem(window, header_title))).empty() || page == 0; }, 10s);
        const std::string name = header.empty() ? "the welcome page" : "the page \"" + header + "\"";
        if (argc == 3) save_picture(window, std::filesystem::path(argv[2]) / ("page-" + std::to_string(page + 1) + ".bmp"));
        const std::string branding = text_of(GetDlgItem(window, branding_line));
        check(branding.find("rnxmark") != std::string::npos && branding.find("Nullsoft") == std::string::npos,
              name + " carries our branding line", branding);
        if (page == 0) {
            const std::string texts = page_texts(window);
            check(texts.find("rnxmark moves the camera time marks") != std::string::npos,
                  "the welcome page says what rnxmark is", texts);
            check(texts.find("reboot") == std::string::npos && texts.find("system files") == std::string::npos,
                  "the welcome page says nothing of system files or reboots", texts);
        }
        if (header.find("icen") != std::string::npos) {
            licence_seen = true;
            check(header == "Licence", "the licence page is headed \"Licence\"", header);
        }
        if (page_control(window, folder_box)) {
            folder_seen = true;
            const std::string next = text_of(GetDlgItem(window, next_button));
            check(next.find("Install") != std::string::npos, "the folder page is the last before installing", next);
            HWND box = page_control(window, path_box);
            HWND page = GetParent(page_control(window, folder_box));
            check(box != nullptr, "the folder page holds the PATH choice");
            if (!box) break;
            check(text_of(box).find("PATH") != std::string::npos, "the PATH choice says what it does", text_of(box));
            check(SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED, "the PATH choice starts ticked");
            check(inside_page(box, page), "the PATH choice lies within its page");
            check(above_page(box, page), "the PATH choice lies above its page");
            check(shown_on_screen(box), "the screen shows the PATH choice");
            const std::string others = overlapped(box, page);
            check(others.empty(), "the PATH choice is clear of the page's other controls", others);
            check(text_fits(box), "the PATH choice shows its text whole", text_of(box));
            break;
        }
        const std::string before = header;
        PostMessageW(GetDlgItem(window, next_button), BM_CLICK, 0, 0);
        wait_for([&] { return text_of(GetDlgItem(window, header_title)) != before; }, 10s);
    }
    check(licence_seen, "the licence page was shown");
    check(folder_seen, "the folder page was reached");
    if (untick && folder_seen) install_unticked(window, installer.hProcess);

    TerminateProcess(installer.hProcess, 0);
    WaitForSingleObject(installer.hProcess, 10000);
    CloseHandle(installer.hThread);
    CloseHandle(installer.hProcess);
    return rnxmark::testing::checks_summary();
}
