#include "qt_application.h"

#include <QGuiApplication>
#include <QIcon>

// The icon lives in this static library, which the linker would leave out
// unless something named it.
static void load_the_icon() { Q_INIT_RESOURCE(qt_icon); }

namespace rnxmark {

void name_the_qt_application() {
    load_the_icon();
    // The class part of WM_CLASS is the application's name; by default it
    // is the program's, rnxmark-gui, which no desktop file is called.
    QCoreApplication::setApplicationName(desktop_name);
    QGuiApplication::setDesktopFileName(desktop_name);
    QGuiApplication::setWindowIcon(QIcon::fromTheme(desktop_name, QIcon(":/rnxmark/rnxmark.png")));
}

}  // namespace rnxmark
