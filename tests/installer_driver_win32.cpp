// Clicks through the rnxmark installer's pages as an operator would, up to
// its components page, and checks what each page shows at the display's DPI:
//
//   installer_driver_win32 INSTALLER [PICTURES]
//
// every page carries our branding line at its foot, not NSIS's name and
// version; the licence page is headed "Licence", the one spelling of its
// text; and the components page shows its choices whole, without a
// horizontal scroll bar (which a choice too wide for the list brings). It
// then ends the installer before anything is installed. Ends with "N
// passed, N failed"; every wait has a deadline. With PICTURES, a folder,
// each page is saved there as it is drawn (page-1.bmp, ...), for a look by
// hand.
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
// branding line and page header, and the components page's list.
constexpr int next_button = 1;
constexpr int branding_line = 1028;
constexpr int header_title = 1037;
constexpr int components_list = 1032;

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
    if (!argv || argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: installer_driver_win32 INSTALLER [PICTURES]\n");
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
    bool components_seen = false;
    // Welcome, licence, folder, components: at most a few pages to go through.
    for (int page = 0; page < 6 && !components_seen; ++page) {
        std::string header;
        wait_for([&] { return !(header = text_of(GetDlgItem(window, header_title))).empty() || page == 0; }, 10s);
        const std::string name = header.empty() ? "the welcome page" : "the page \"" + header + "\"";
        if (argc == 3) save_picture(window, std::filesystem::path(argv[2]) / ("page-" + std::to_string(page + 1) + ".bmp"));
        const std::string branding = text_of(GetDlgItem(window, branding_line));
        check(branding.find("rnxmark") != std::string::npos && branding.find("Nullsoft") == std::string::npos,
              name + " carries our branding line", branding);
        if (header.find("icen") != std::string::npos) {
            licence_seen = true;
            check(header == "Licence", "the licence page is headed \"Licence\"", header);
        }
        if (HWND list = page_control(window, components_list)) {
            components_seen = true;
            const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
            check(!(style & WS_HSCROLL), "the components page shows its choices whole, without a horizontal scroll bar");
            break;
        }
        const std::string before = header;
        PostMessageW(GetDlgItem(window, next_button), BM_CLICK, 0, 0);
        wait_for([&] { return text_of(GetDlgItem(window, header_title)) != before; }, 10s);
    }
    check(licence_seen, "the licence page was shown");
    check(components_seen, "the components page was reached");

    TerminateProcess(installer.hProcess, 0);
    WaitForSingleObject(installer.hProcess, 10000);
    CloseHandle(installer.hThread);
    CloseHandle(installer.hProcess);
    return rnxmark::testing::checks_summary();
}
