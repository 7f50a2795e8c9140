// window_run FILE OFFSET DUPLICATE_OFFSET: one run of the Qt window, off
// screen (or on the display that QT_QPA_PLATFORM names), as Execute does it,
// with the duplicate check button set. Prints the seconds that Execute took;
// fails when the run did not finish.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <chrono>
#include <cstdio>

#include "qt_window.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: window_run FILE OFFSET DUPLICATE_OFFSET\n");
        return 2;
    }
    const auto report_box = [](QWidget*, const QString& title, const QString& text) {
        std::fprintf(stderr, "window_run: %s: %s\n", qPrintable(title), qPrintable(text));
    };
    rnxmark::qt_window window(rnxmark::qt_dialogs{[](QWidget*) { return QStringList(); }, report_box, report_box,
                                                  [](QWidget*, const QString&) { return QString(); }});
    window.show();
    QApplication::processEvents();
    window.logic().path_given(argv[1]);
    window.findChild<QLineEdit*>(QStringLiteral("entry_t"))->setText(QString::fromLocal8Bit(argv[2]));
    window.findChild<QLineEdit*>(QStringLiteral("entry_t2"))->setText(QString::fromLocal8Bit(argv[3]));
    window.findChild<QCheckBox*>(QStringLiteral("dupl_tm__chk"))->setChecked(true);

    const auto start = std::chrono::steady_clock::now();
    window.logic().process();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

    if (!window.findChild<QPlainTextEdit*>(QStringLiteral("processing"))->toPlainText().endsWith(
            QStringLiteral("processing finished\n")))
        return 1;
    std::printf("%.3f\n", took.count());
    return 0;
}
