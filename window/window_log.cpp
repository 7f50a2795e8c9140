/*
 * Writes the run's log into a text panel through temporary cursors on its document, and lets Qt
 * handle waiting events at each refresh.
 */
#include "window_log.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace rnxmark {
namespace {

QString from_utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The panel, window and dialogs are not owned and must outlive the log.
window_log::window_log(QPlainTextEdit* panel, QWidget* window, const window_dialogs& dialogs,
                       std::function<bool()> keep_going)
    : panel_(panel), window_(window), dialogs_(dialogs), keep_going_(std::move(keep_going)) {}

void window_log::clear() { panel_->clear(); }

void window_log::append(std::string_view text) {
    QTextCursor end(panel_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(from_utf8(text));
}

void window_log::replace_last_line(std::string_view text) {
    QTextCursor last(panel_->document());
    last.movePosition(QTextCursor::End);
    // Selects back to the start of the last block, so the insert replaces it; after a closing line
    // break that block is empty and the text is simply added.
    last.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    last.insertText(from_utf8(text));
}

void window_log::show_end() {
    panel_->verticalScrollBar()->setValue(panel_->verticalScrollBar()->maximum());
}

bool window_log::refresh() {
    // Events run first, so what their handlers change already counts in keep_going_'s answer.
    QCoreApplication::processEvents();
    return keep_going_();
}

void window_log::show_warning(std::string_view message) {
    dialogs_.warning(window_, QStringLiteral("Warning"), from_utf8(message));
}

}  // namespace rnxmark
