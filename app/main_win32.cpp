// rnxmark-gui.exe [PATH...]: the operator's window, with the paths in the path
// box when given (Explorer's "Open with", files dropped on the program's icon).
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "files/platform.h"
#include "text_win32.h"
#include "window_win32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show_command) {
    rnxmark::platform::settle_standard_streams();
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    rnxmark::win32_window window;
    int count = 0;
    if (wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count)) {
        std::vector<std::string> paths;
        for (int i = 1; i < count; ++i) paths.push_back(rnxmark::utf8_from_wide(arguments[i]));
        window.logic().paths_given(paths);
        LocalFree(arguments);
    }
    return window.run(show_command);
}
