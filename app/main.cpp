// rnxmark-gui [PATH]: the operator's window, with PATH in the path box when
// given (for a file manager's "open with").
#include <QApplication>

#include "platform.h"
#include "qt_window.h"
#include "stop_signals.h"

int main(int argc, char** argv) {
    rnxmark::platform::settle_standard_streams();
    QApplication app(argc, argv);
    rnxmark::qt_window window;
    rnxmark::close_on_stop_signals(&window, [&window] { window.logic().close_root(); });
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1) window.logic().path_given(arguments.at(1).toStdString());
    window.show();
    return app.exec();
}
