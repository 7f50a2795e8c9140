/*
 * Builds the Qt window's modal dialogs from Qt's static functions, each of which blocks until the
 * operator answers. The file dialog starts at the file system's root, with its filters rebuilt on
 * each call; the folder dialog starts where its caller says.
 */
#include "qt_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include "file_dialog_filters.h"
#include "window_texts.h"

namespace rnxmark {
namespace {

// The root of the file system: "/" here (Qt's own answer per platform).
QString drive_root() { return QDir::rootPath(); }

// "obs files (*.obs);;...;;all files (*.*)", as Qt takes the filters.
QString filter_text() {
    QStringList filters;
    for (const file_filter& filter : observation_file_filters()) {
        QStringList patterns;
        for (const std::string& pattern : filter.patterns) patterns << QString::fromStdString(pattern);
        // Blanks join the patterns of one filter and ";;" separates filters, so the label "logs"
        // with *.a and *.b becomes "logs (*.a *.b)".
        filters << QString::fromStdString(filter.label) + QStringLiteral(" (") + patterns.join(u' ') +
                       QStringLiteral(")");
    }
    return filters.join(QStringLiteral(";;"));
}

}  // namespace

qt_dialogs standard_qt_dialogs() {
    // The order must follow the fields of qt_dialogs: warning and error have the same type, so
    // swapping them would still compile.
    return {
        [](QWidget* parent) {
            return QFileDialog::getOpenFileNames(parent, QStringLiteral("..."), drive_root(), filter_text());
        },
        [](QWidget* parent, const QString& title, const QString& text) {
            QMessageBox::information(parent, title, text);
        },
        [](QWidget* parent, const QString& title, const QString& text) {
            QMessageBox::critical(parent, title, text);
        },
        [](QWidget* parent, const QString& start) {
            return QFileDialog::getExistingDirectory(
                parent, QString::fromUtf8(window_texts::folder_dialog_title.data(),
                                          static_cast<qsizetype>(window_texts::folder_dialog_title.size())),
                start);
        },
    };
}

}  // namespace rnxmark
