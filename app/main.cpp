// rnxmark-gui [PATH]: the operator's window, with PATH in the path box when
// given (for a file manager's "open with").
#include <QApplication>
#include <QPlainTextEdit>

#include "main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    rnxmark::main_window window;
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1)
        window.findChild<QPlainTextEdit*>(QStringLiteral("output_gps"))->setPlainText(arguments.at(1));
    window.show();
    return app.exec();
}
