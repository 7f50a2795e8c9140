#include "qt_path_box.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

namespace rnxmark {
namespace {

QString from_utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A local file's path, else plain text.
QString text_of(const QMimeData* source) {
    if (source->hasUrls()) {
        for (const QUrl& url : source->urls())
            if (url.isLocalFile()) return url.toLocalFile();
    }
    return source->text();
}

bool carries_text(const QMimeData* source) { return source->hasUrls() || source->hasText(); }

}  // namespace

void accept_path_drag(QDropEvent* event) {
    if (carries_text(event->mimeData())) event->acceptProposedAction();
}

std::optional<dropped_paths> take_dropped_paths(QDropEvent* event) {
    const QMimeData* source = event->mimeData();
    if (!carries_text(source)) return std::nullopt;
    event->acceptProposedAction();
    dropped_paths paths;
    for (const QUrl& url : source->urls())
        if (url.isLocalFile()) paths.files.push_back(url.toLocalFile().toStdString());
    if (paths.files.empty()) paths.text = source->text().toStdString();
    return paths;
}

qt_path_box::qt_path_box(path_box_hooks hooks) : hooks_(std::move(hooks)) {}

void qt_path_box::keyPressEvent(QKeyEvent* event) {
    // A one-line field: Enter runs, as it would in any entry.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        hooks_.enter();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool qt_path_box::canInsertFromMimeData(const QMimeData* source) const { return carries_text(source); }

// Every paste comes here: the keys, the context menu and X11's middle button.
void qt_path_box::insertFromMimeData(const QMimeData* source) {
    insertPlainText(from_utf8(hooks_.pasted(text_of(source).toStdString())));
}

void qt_path_box::dragEnterEvent(QDragEnterEvent* event) { accept_path_drag(event); }
void qt_path_box::dragMoveEvent(QDragMoveEvent* event) { accept_path_drag(event); }

// A dropped file is a whole path: it replaces the text, wherever it lands.
void qt_path_box::dropEvent(QDropEvent* event) {
    if (const auto paths = take_dropped_paths(event)) hooks_.dropped(*paths);
}

void qt_path_box::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    hooks_.focused();
    // The click that gave the focus would put the caret down and lose the selection.
    keep_selection_on_press_ = event->reason() == Qt::MouseFocusReason && textCursor().hasSelection();
}

void qt_path_box::mousePressEvent(QMouseEvent* event) {
    if (keep_selection_on_press_) {
        keep_selection_on_press_ = false;
        event->accept();
        return;
    }
    QPlainTextEdit::mousePressEvent(event);
}

}  // namespace rnxmark
