/*
 * Draws the outer widget's frame with the style's line-edit panel, while QPlainTextEdit still
 * paints the text on its viewport.
 */
#include "qt_text_area.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace rnxmark {

bool qt_text_area::event(QEvent* event) {
    if (event->type() != QEvent::Paint) return QPlainTextEdit::event(event);
    QPainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    option.rect = rect();
    option.lineWidth = frameWidth();
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (isReadOnly()) option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    // The base class must not get this event too, or its own frame would cover this one.
    return true;
}

}  // namespace rnxmark
