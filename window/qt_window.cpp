#include "qt_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "qt_path_box.h"
#include "qt_text_area.h"
#include "window_texts.h"

namespace rnxmark {
namespace {

QString from_utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The layout was drawn in Tk: sizes count characters ('0') and lines of the
// field's own font, fonts are the default family at a size in points, and
// padding is pixels outside the field on each side. Every size below comes
// from the font and the style in force, so it holds at any display scale.
QFont font_of(int points, bool bold = false) {
    QFont font;  // the toolkit's default family
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

int chars_wide(const QWidget* w, int chars) {
    return static_cast<int>(std::ceil(QFontMetricsF(w->font()).horizontalAdvance(QLatin1Char('0')) * chars));
}

// Places the field in a holder whose margins are Tk's padx and pady.
QWidget* padded(QWidget* field, int x, int y, Qt::Alignment align = Qt::AlignLeft) {
    auto* holder = new QWidget;
    auto* box = new QHBoxLayout(holder);
    box->setContentsMargins(x, y, x, y);
    box->setSpacing(0);
    box->addWidget(field, 1, align);
    return holder;
}

QLabel* label(std::string_view text, int points) {
    auto* l = new QLabel(from_utf8(text));
    l->setFont(font_of(points));
    return l;
}

// A plain text area at least `chars` wide and `lines` high, without wrapping.
template <typename area_type, typename... hooks>
area_type* text_area(int chars, int lines, hooks&&... h) {
    auto* area = new area_type(std::forward<hooks>(h)...);
    area->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));  // as Tk's text areas
    area->setLineWrapMode(QPlainTextEdit::NoWrap);
    area->setTabChangesFocus(true);
    area->ensurePolished();  // the style's frame, not the default one
    const int frame = 2 * area->frameWidth();
    const int margin = 2 * static_cast<int>(std::ceil(area->document()->documentMargin()));
    const int line = static_cast<int>(std::ceil(QFontMetricsF(area->font()).lineSpacing()));
    area->setMinimumSize(chars_wide(area, chars) + frame + margin + area->cursorWidth(),
                         line * lines + frame + margin);
    return area;
}

QLineEdit* number_entry(std::string_view initial) {
    auto* entry = new QLineEdit(from_utf8(initial));
    entry->setAlignment(Qt::AlignRight);
    entry->ensurePolished();
    QStyleOptionFrame option;
    option.initFrom(entry);
    option.lineWidth = entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, entry);
    const QSize text(chars_wide(entry, 18), entry->fontMetrics().height());
    entry->setFixedWidth(entry->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, entry).width());
    return entry;
}

// Tk's text colour for the enabled button; disabled, the style draws it as
// it draws any disabled button.
QPushButton* button(std::string_view text, int chars, const QFont& font, const QColor& colour) {
    auto* b = new QPushButton(from_utf8(text));
    b->setFont(font);
    if (colour.isValid()) {
        QPalette palette = b->palette();
        palette.setColor(QPalette::Active, QPalette::ButtonText, colour);
        palette.setColor(QPalette::Inactive, QPalette::ButtonText, colour);
        b->setPalette(palette);
    }
    b->ensurePolished();
    // The style's margins around Tk's width, without the minimum width that
    // styles give dialog buttons.
    QStyleOptionButton option;
    option.initFrom(b);
    const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, b);
    const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, b);
    b->setFixedWidth(chars_wide(b, chars) + 2 * (margin + frame));
    return b;
}

}  // namespace

qt_window::qt_window(window_dialogs dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(std::move(dialogs)), logic_(*this) {
    setWindowTitle(from_utf8(window_texts::title));
    setAcceptDrops(true);

    auto* grid = new QGridLayout(this);
    // Below the buttons, room as on the other sides, now that the log grows.
    grid->setContentsMargins(0, 0, 0, 10);
    grid->setSpacing(0);
    // The rows and columns are Tk's. Tk gives a column only the width of the
    // fields in it and spreads a field that spans columns over them; Qt's
    // grid also widens the empty columns such a field spans. So a column in
    // which no field starts is folded into the one before it, which leaves
    // every field where Tk puts it.
    const auto qt_column = [](int tk_column) {
        constexpr int field_starts[] = {1, 4, 6, 10, 11};
        return static_cast<int>(std::count_if(std::begin(field_starts), std::end(field_starts),
                                              [&](int start) { return start <= tk_column; }));
    };
    const auto place = [&](QWidget* w, int row, int column, int span = 1,
                           Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        const int first = qt_column(column);
        grid->addWidget(w, row, first, 1, qt_column(column + span - 1) - first + 1, align);
    };
    const Qt::Alignment fill = {};

    place(padded(label(window_texts::file_label, 10), 10, 5), 1, 1, 2);

    output_gps_ = text_area<qt_path_box>(58, 1, path_box_hooks{
        [this] { logic_.process(); },
        [this](std::string_view text) { return logic_.pasted_path(text); },
        [this](std::string_view text) { logic_.path_dropped(text); },
        [this] { logic_.path_focused(); },
    });
    output_gps_->setObjectName(QStringLiteral("output_gps"));
    // One line: never a scroll bar, and no line below the first to scroll to.
    output_gps_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    output_gps_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    output_gps_->setMaximumHeight(output_gps_->minimumHeight());
    output_gps_->setPlainText(from_utf8(window_texts::initial_path));
    place(padded(output_gps_, 10, 0, fill), 4, 1, 9, fill);
    place(padded(label(" ", 12), 10, 5), 4, 10);
    choose_ = button(window_texts::choose_button, 3, font(), QColor());
    choose_->setObjectName(QStringLiteral("choose_pos"));
    place(choose_, 4, 11);

    place(padded(label(window_texts::offset_label, 9), 10, 5), 6, 1, 3);
    entry_t_ = number_entry(window_texts::initial_offset);
    entry_t_->setObjectName(QStringLiteral("entry_t"));
    place(entry_t_, 6, 4);

    dupl_tm__chk_ = new QCheckBox(from_utf8(window_texts::duplicate_check));
    dupl_tm__chk_->setObjectName(QStringLiteral("dupl_tm__chk"));
    dupl_tm__chk_->setChecked(window_texts::initial_duplicate);
    place(padded(dupl_tm__chk_, 5, 5), 7, 1, 3);
    entry_t2_ = number_entry(window_texts::initial_offset2);
    entry_t2_->setObjectName(QStringLiteral("entry_t2"));
    place(entry_t2_, 7, 4);

    place(label(" ", 12), 8, 1);

    processing_ = text_area<qt_text_area>(66, 5);
    processing_->setObjectName(QStringLiteral("processing"));
    // Scroll bars when the text needs them: a run's lines and a long error
    // line can always be read whole.
    processing_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    processing_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette log_palette = processing_->palette();
    log_palette.setColor(QPalette::Base, QColor(0xd9, 0xd9, 0xd9));  // Tk's gray85
    processing_->setPalette(log_palette);
    processing_->setPlainText(from_utf8(window_texts::initial_log));
    place(padded(processing_, 10, 0, fill), 17, 1, 12, fill);

    place(label(" ", 10), 19, 1, 12);

    execute_ = button(window_texts::execute_button, 10, font_of(10, true), Qt::black);
    execute_->setObjectName(QStringLiteral("execute"));
    execute_->setDefault(true);
    place(execute_, 100, 4, 2);
    exit_ = button(window_texts::exit_button, 10, font_of(10), QColor(0xbe, 0xbe, 0xbe));  // Tk's grey
    exit_->setObjectName(QStringLiteral("exit"));
    place(exit_, 100, 6, 2);

    // A larger window gives the path box and the log the extra width (the
    // last column they share) and the log the extra height.
    grid->setColumnStretch(qt_column(9), 1);
    grid->setRowStretch(17, 1);

    connect(choose_, &QPushButton::clicked, this, [this] { logic_.choose_pos(); });
    connect(execute_, &QPushButton::clicked, this, [this] { logic_.process(); });
    connect(exit_, &QPushButton::clicked, this, [this] { logic_.close_root(); });

    // 580 x 350 at 100%; Qt scales it with the display, and a larger font
    // than Tk's never clips a field.
    execute_->setFocus(Qt::OtherFocusReason);
    resize(QSize(window_texts::initial_width, window_texts::initial_height).expandedTo(minimumSizeHint()));
}

std::string qt_window::path_text() const { return output_gps_->toPlainText().toStdString(); }
std::string qt_window::offset_text() const { return entry_t_->text().toStdString(); }
std::string qt_window::offset2_text() const { return entry_t2_->text().toStdString(); }
bool qt_window::duplicate_checked() const { return dupl_tm__chk_->isChecked(); }

void qt_window::set_path_text(std::string_view text) {
    output_gps_->setPlainText(from_utf8(text));
    output_gps_->moveCursor(QTextCursor::End);
}

void qt_window::select_all_path() { output_gps_->selectAll(); }

void qt_window::set_field_states(const field_states& states) {
    execute_->setEnabled(states.execute);
    choose_->setEnabled(states.choose);
    output_gps_->setReadOnly(!states.path_editable);
    entry_t_->setReadOnly(!states.offsets_editable);
    entry_t2_->setReadOnly(!states.offsets_editable);
    dupl_tm__chk_->setEnabled(states.duplicate);
    processing_->setReadOnly(!states.log_editable);
}

void qt_window::focus_execute() { execute_->setFocus(Qt::OtherFocusReason); }

void qt_window::log_clear() { processing_->clear(); }

void qt_window::log_append(std::string_view text) {
    QTextCursor end(processing_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(from_utf8(text));
}

void qt_window::log_replace_last_line(std::string_view text) {
    QTextCursor last(processing_->document());
    last.movePosition(QTextCursor::End);
    last.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    last.insertText(from_utf8(text));
}

void qt_window::log_show_end() {
    // Qt shows or hides a scroll bar in a queued call; a line that has just
    // made the horizontal one appear takes room from the height only then.
    QCoreApplication::sendPostedEvents(processing_, QEvent::MetaCall);
    QScrollBar* bar = processing_->verticalScrollBar();
    bar->setValue(bar->maximum());
    processing_->horizontalScrollBar()->setValue(0);
}

std::string qt_window::choose_file() { return dialogs_.open_file(this).toStdString(); }

void qt_window::show_box(box_kind kind, std::string_view title, std::string_view text) {
    const auto& box = kind == box_kind::warning ? dialogs_.warning : dialogs_.error;
    box(this, from_utf8(title), from_utf8(text));
}

void qt_window::pump_events() { QCoreApplication::processEvents(); }

void qt_window::close_window() { close(); }

void qt_window::closeEvent(QCloseEvent* event) {
    if (logic_.may_close())
        event->accept();
    else
        event->ignore();
}

// Enter presses the focused button; elsewhere (the entries and the check
// button pass it on) it presses Execute, the default button, as in a dialog.
// Qt does this only inside dialogs.
void qt_window::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return QWidget::keyPressEvent(event);
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    QPushButton* pressed = focused ? focused : execute_;
    if (pressed->isEnabled()) pressed->click();
}

void qt_window::dragEnterEvent(QDragEnterEvent* event) { accept_path_drag(event); }

void qt_window::dropEvent(QDropEvent* event) {
    if (const auto path = take_dropped_path(event)) logic_.path_dropped(*path);
}

}  // namespace rnxmark
