// rnxmark-gui.exe [PATH]: the operator's window, with PATH in the path box
// when given (Explorer's "Open with" and a file dropped on the program's icon).
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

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
        if (count > 1) window.logic().path_given(rnxmark::utf8_from_wide(arguments[1]));
        LocalFree(arguments);
    }
    return window.run(show_command);
}
