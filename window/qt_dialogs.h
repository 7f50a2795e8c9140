// The Qt window's modal dialogs, replaceable so that tests can answer them.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace rnxmark {

struct qt_dialogs {
    // The file-open dialog, in which several files can be selected; no
    // file when the operator cancels.
    std::function<QStringList(QWidget* parent)> open_files;
    // A modal box with an OK button, returning when it is dismissed.
    std::function<void(QWidget* parent, const QString& title, const QString& text)> warning;
    std::function<void(QWidget* parent, const QString& title, const QString& text)> error;
    // The folder dialog, opening at `start`; an empty text when the
    // operator cancels.
    std::function<QString(QWidget* parent, const QString& start)> folder;
};

// Qt's own dialogs, as the operator sees them.
qt_dialogs standard_qt_dialogs();

}  // namespace rnxmark
