#include "qt_window.h"

#include <QApplication>
#include <QAbstractButton>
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

#include "qt_path_box.h"
#include "qt_text_area.h"
#include "window_fields.h"
#include "window_texts.h"

namespace rnxmark {
namespace {

QString from_utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Sizes count characters ('0') and lines of the field's own font, fonts are
// the default family (or the system's fixed-pitch one) at a size in points,
// and padding is pixels outside the field on each side (window_fields.h).
// Every size below comes from the font and the style in force, so it holds
// at any display scale.
QFont font_of(int points, bool bold = false) {
    QFont font;  // the toolkit's default family
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// A field left at the window's own font inherits it.
void use_font(QWidget* w, const field_font& f) {
    if (f.family == font_family::fixed) {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        if (f.points > 0) fixed.setPointSize(f.points);
        fixed.setBold(f.bold);
        w->setFont(fixed);
    } else if (f.points > 0 || f.bold) {
        w->setFont(font_of(f.points > 0 ? f.points : QFont().pointSize(), f.bold));
    }
}

int chars_wide(const QWidget* w, int chars) {
    return static_cast<int>(std::ceil(QFontMetricsF(w->font()).horizontalAdvance(QLatin1Char('0')) * chars));
}

// Places the field in a holder whose margins are its padding.
QWidget* padded(QWidget* field, int x, int y, Qt::Alignment align = Qt::AlignLeft) {
    auto* holder = new QWidget;
    auto* box = new QHBoxLayout(holder);
    box->setContentsMargins(x, y, x, y);
    box->setSpacing(0);
    box->addWidget(field, 1, align);
    return holder;
}

// A plain text area in its font, at least `chars` wide and `lines` high,
// without wrapping.
void size_text_area(QPlainTextEdit* area, int chars, int lines) {
    area->setLineWrapMode(QPlainTextEdit::NoWrap);
    area->setTabChangesFocus(true);
    area->ensurePolished();  // the style's frame, not the default one
    const int frame = 2 * area->frameWidth();
    const int margin = 2 * static_cast<int>(std::ceil(area->document()->documentMargin()));
    const int line = static_cast<int>(std::ceil(QFontMetricsF(area->font()).lineSpacing()));
    area->setMinimumSize(chars_wide(area, chars) + frame + margin + area->cursorWidth(),
                         line * lines + frame + margin);
}

// As wide as `chars` in its font, within the style's frame; at least as
// wide when it fills its cell.
void size_entry(QLineEdit* entry, int chars, bool fills) {
    entry->ensurePolished();
    QStyleOptionFrame option;
    option.initFrom(entry);
    option.lineWidth = entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, entry);
    const QSize text(chars_wide(entry, chars), entry->fontMetrics().height());
    const int width = entry->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, entry).width();
    if (fills)
        entry->setMinimumWidth(width);
    else
        entry->setFixedWidth(width);
}

// The enabled button's text in the given colour; disabled, the style draws
// it as it draws any disabled button. The style's margins go around the
// width in characters, without the minimum width that styles give dialog
// buttons.
void size_button(QPushButton* b, int chars, const QColor& colour) {
    if (colour.isValid()) {
        QPalette palette = b->palette();
        palette.setColor(QPalette::Active, QPalette::ButtonText, colour);
        palette.setColor(QPalette::Inactive, QPalette::ButtonText, colour);
        b->setPalette(palette);
    }
    b->ensurePolished();
    QStyleOptionButton option;
    option.initFrom(b);
    const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, b);
    const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, b);
    b->setFixedWidth(chars_wide(b, chars) + 2 * (margin + frame));
}

QColor colour_of(const std::optional<rgb>& c) { return c ? QColor(c->red, c->green, c->blue) : QColor(); }

}  // namespace

QWidget* qt_window::make_field(const window_field& f) {
    const QString text = from_utf8(f.text);
    const field_id id = f.id;
    QWidget* made = nullptr;
    switch (f.kind) {
        case field_kind::label:
            made = new QLabel(text);
            use_font(made, f.font);
            break;
        case field_kind::path_box: {
            // A one-line text area, which takes pastes and drops as a path.
            auto* box = new qt_path_box(path_box_hooks{
                [this] { logic_.process(); },
                [this](std::string_view pasted) { return logic_.pasted_path(pasted); },
                [this](const dropped_paths& paths) { take_drop(paths); },
                [this] { logic_.path_focused(); },
            });
            use_font(box, f.font);
            size_text_area(box, f.chars, f.lines);
            // One line: never a scroll bar, and no line below the first to scroll to.
            box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            box->setMaximumHeight(box->minimumHeight());
            box->setPlainText(text);
            connect(box, &QPlainTextEdit::textChanged, this, [this, id] { logic_.changed(id); });
            made = box;
            break;
        }
        case field_kind::entry: {
            auto* entry = new QLineEdit(text);
            if (f.align == text_align::right) entry->setAlignment(Qt::AlignRight);
            use_font(entry, f.font);
            size_entry(entry, f.chars, f.stick != grid_stick::west);
            entry->setPlaceholderText(from_utf8(f.hint));
            connect(entry, &QLineEdit::textChanged, this, [this, id] { logic_.changed(id); });
            made = entry;
            break;
        }
        case field_kind::text_area: {
            auto* area = new qt_text_area;
            use_font(area, f.font);
            size_text_area(area, f.chars, f.lines);
            // Scroll bars when the text needs them: a run's lines and a long
            // error line can always be read whole.
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            QPalette palette = area->palette();
            palette.setColor(QPalette::Base, QColor(log_background.red, log_background.green, log_background.blue));
            area->setPalette(palette);
            area->setPlainText(text);
            made = area;
            break;
        }
        case field_kind::button: {
            auto* b = new QPushButton(text);
            use_font(b, f.font);
            size_button(b, f.chars, colour_of(f.text_colour));
            b->setDefault(f.is_default);
            connect(b, &QPushButton::clicked, this, [this, id] { logic_.pressed(id); });
            made = b;
            break;
        }
        case field_kind::check: {
            auto* check = new QCheckBox(text);
            use_font(check, f.font);
            check->setChecked(f.checked);
            connect(check, &QCheckBox::clicked, this, [this, id] { logic_.pressed(id); });
            made = check;
            break;
        }
    }
    made->setObjectName(from_utf8(f.name));
    return made;
}

qt_window::qt_window(qt_dialogs dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(std::move(dialogs)), logic_(*this) {
    setWindowTitle(from_utf8(window_texts::title));
    setAcceptDrops(true);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, bottom_margin);
    grid->setSpacing(0);
    // The grid gives a column only the width of the fields in it and spreads
    // a field that spans columns over them; Qt's grid also widens the empty
    // columns such a field spans. So a column in which no field starts is
    // folded into the one before it, which leaves every field where the grid
    // puts it.
    const std::vector<int> field_starts = columns_where_fields_start();
    const auto qt_column = [&](int column) {
        return static_cast<int>(std::count_if(field_starts.begin(), field_starts.end(),
                                              [&](int start) { return start <= column; }));
    };
    for (const window_field& f : window_fields) {
        QWidget* made = make_field(f);
        fields_[index_of(f.id)] = made;
        const bool fills = f.stick != grid_stick::west;
        const Qt::Alignment align = fills ? Qt::Alignment() : Qt::AlignLeft | Qt::AlignVCenter;
        QWidget* cell = f.pad_x || f.pad_y ? padded(made, f.pad_x, f.pad_y, fills ? Qt::Alignment() : Qt::AlignLeft)
                                           : made;
        const int first = qt_column(f.column);
        grid->addWidget(cell, f.row, first, 1, qt_column(f.column + f.span - 1) - first + 1, align);
    }
    grid->setColumnStretch(qt_column(stretch_column), 1);
    grid->setRowStretch(stretch_row, 1);
    logic_.fields_made();

    // 580 x 400 at 100%; Qt scales it with the display, and a larger font
    // never clips a field.
    field(default_button().id)->setFocus(Qt::OtherFocusReason);
    resize(QSize(window_texts::initial_width, window_texts::initial_height).expandedTo(minimumSizeHint()));
}

QPlainTextEdit* qt_window::log() const { return static_cast<QPlainTextEdit*>(field(field_id::log)); }

std::string qt_window::text(field_id id) const {
    const QWidget* w = field(id);
    if (const auto* entry = qobject_cast<const QLineEdit*>(w)) return entry->text().toStdString();
    if (const auto* area = qobject_cast<const QPlainTextEdit*>(w)) return area->toPlainText().toStdString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text().toStdString();
    if (const auto* label = qobject_cast<const QLabel*>(w)) return label->text().toStdString();
    return {};
}

bool qt_window::checked(field_id id) const {
    const auto* button = qobject_cast<const QAbstractButton*>(field(id));
    return button && button->isChecked();
}

void qt_window::set_text(field_id id, std::string_view text) {
    QWidget* w = field(id);
    if (auto* entry = qobject_cast<QLineEdit*>(w)) {
        entry->setText(from_utf8(text));  // the caret at its end
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(w)) {
        area->setPlainText(from_utf8(text));
        area->moveCursor(QTextCursor::End);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(from_utf8(text));
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(from_utf8(text));
    }
}

void qt_window::set_checked(field_id id, bool checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(field(id))) button->setChecked(checked);
}

void qt_window::set_usable(field_id id, bool usable) {
    QWidget* w = field(id);
    switch (window_field_of(id).kind) {
        case field_kind::label:
            break;
        case field_kind::entry:
            static_cast<QLineEdit*>(w)->setReadOnly(!usable);
            break;
        case field_kind::path_box:
        case field_kind::text_area:
            static_cast<QPlainTextEdit*>(w)->setReadOnly(!usable);
            break;
        case field_kind::button:
        case field_kind::check:
            w->setEnabled(usable);
            break;
    }
}

void qt_window::select_all(field_id id) {
    QWidget* w = field(id);
    if (auto* entry = qobject_cast<QLineEdit*>(w)) entry->selectAll();
    if (auto* area = qobject_cast<QPlainTextEdit*>(w)) area->selectAll();
}

void qt_window::focus(field_id id) { field(id)->setFocus(Qt::OtherFocusReason); }

void qt_window::log_clear() { log()->clear(); }

void qt_window::log_append(std::string_view text) {
    QTextCursor end(log()->document());
    end.movePosition(QTextCursor::End);
    end.insertText(from_utf8(text));
}

void qt_window::log_replace_last_line(std::string_view text) {
    QTextCursor last(log()->document());
    last.movePosition(QTextCursor::End);
    last.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    last.insertText(from_utf8(text));
}

void qt_window::log_show_end() {
    // Qt shows or hides a scroll bar in a queued call; a line that has just
    // made the horizontal one appear takes room from the height only then.
    QPlainTextEdit* panel = log();
    QCoreApplication::sendPostedEvents(panel, QEvent::MetaCall);
    QScrollBar* bar = panel->verticalScrollBar();
    bar->setValue(bar->maximum());
    panel->horizontalScrollBar()->setValue(0);
}

std::vector<std::string> qt_window::choose_files() {
    std::vector<std::string> files;
    for (const QString& file : dialogs_.open_files(this)) files.push_back(file.toStdString());
    return files;
}

std::optional<std::string> qt_window::choose_folder(std::string_view start) {
    const QString folder = dialogs_.folder(this, from_utf8(start));
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdString();
}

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
    auto* pressed = focused ? focused : static_cast<QPushButton*>(field(default_button().id));
    if (pressed->isEnabled()) pressed->click();
}

void qt_window::dragEnterEvent(QDragEnterEvent* event) { accept_path_drag(event); }

void qt_window::dropEvent(QDropEvent* event) {
    if (const auto paths = take_dropped_paths(event)) take_drop(*paths);
}

void qt_window::take_drop(const dropped_paths& paths) {
    if (paths.files.empty())
        logic_.path_dropped(paths.text);
    else
        logic_.files_dropped(paths.files);
}

}  // namespace rnxmark
