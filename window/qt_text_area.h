// A plain text area framed as an entry is, by the style in force: a text
// area's own panel loses its bottom and right lines in some styles at 125%
// and 150%, which left the path box a white strip.
#pragma once

#include <QPlainTextEdit>

namespace rnxmark {

class qt_text_area : public QPlainTextEdit {
protected:
    bool event(QEvent* event) override;
};

}  // namespace rnxmark
