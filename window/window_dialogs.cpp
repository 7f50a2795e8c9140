#include "window_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStorageInfo>

namespace rnxmark {
namespace {

// The root of the drive we run from: "/" here, "C:/" and the like on Windows.
QString drive_root() {
#ifdef Q_OS_WIN
    return QStorageInfo(QDir::currentPath()).rootPath();
#else
    return QStringLiteral("/");
#endif
}

}  // namespace

window_dialogs qt_dialogs() {
    return {
        [](QWidget* parent) {
            return QFileDialog::getOpenFileName(parent, QStringLiteral("..."), drive_root(),
                                                QStringLiteral("obs files (*.obs);;all files (*.*)"));
        },
        [](QWidget* parent, const QString& title, const QString& text) {
            QMessageBox::information(parent, title, text);
        },
        [](QWidget* parent, const QString& title, const QString& text) {
            QMessageBox::critical(parent, title, text);
        },
    };
}

}  // namespace rnxmark
