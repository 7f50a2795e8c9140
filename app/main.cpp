// rnxmark-gui [PATH...]: the operator's window, with the paths in the path box
// when given (for a file manager's "open with", which may pass several).
#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/platform.h"
#include "qt_application.h"
#include "qt_window.h"
#include "stop_signals.h"

int main(int argc, char** argv) {
    // First thing: a stop signal before the handler would end the process
    // without a word.
    rnxmark::catch_stop_signals();
    rnxmark::platform::settle_standard_streams();
    // The window has no menu to show its version in; a terminal asks here.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("rnxmark-gui " RNXMARK_VERSION);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::puts("Usage: rnxmark-gui [PATH...]\n"
                  "       rnxmark-gui --help | --version\n\n"
                  "Opens the rnxmark window, with the paths in its path box when given.\n"
                  "The command line for batches is rnxmark (rnxmark --help).\n\n"
                  "Options:\n"
                  "  --help     show this help\n"
                  "  --version  show the version");
        return 0;
    }
    QApplication app(argc, argv);
    rnxmark::name_the_qt_application();
    rnxmark::qt_window window;
    rnxmark::close_on_stop_signals(&window, [&window] { window.logic().close_root(); });
    const QStringList arguments = QCoreApplication::arguments();
    std::vector<std::string> paths;
    for (qsizetype i = 1; i < arguments.size(); ++i) paths.push_back(arguments.at(i).toStdString());
    window.logic().paths_given(paths);
    window.show();
    return app.exec();
}
