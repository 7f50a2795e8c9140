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

// Execute's text is black and Exit's a light grey, as the window has always
// had them; "..." keeps the style's own.
QColor button_colour(field_id id) {
    if (id == field_id::execute) return Qt::black;
    if (id == field_id::exit) return QColor(0xbe, 0xbe, 0xbe);
    return QColor();
}

// The widgets' names, by which the tests find them: for the window's
// variables and text areas their original names (output_gps, entry_t, ...),
// which those who know the window look for. The code calls them by the
// clear names of field_id.
const char* object_name(field_id id) {
    switch (id) {
        case field_id::path: return "output_gps";
        case field_id::choose: return "choose_pos";
        case field_id::photos: return "photos_folder";
        case field_id::choose_photos: return "choose_photos";
        case field_id::mend: return "mend_marks";
        case field_id::offset: return "entry_t";
        case field_id::duplicate: return "dupl_tm__chk";
        case field_id::offset2: return "entry_t2";
        case field_id::log: return "processing";
        case field_id::execute: return "execute";
        case field_id::exit: return "exit";
        default: return nullptr;
    }
}

}  // namespace

QWidget* qt_window::make_field(const window_field& f) {
    const QString text = from_utf8(f.text);
    QWidget* made = nullptr;
    switch (f.kind) {
        case field_kind::label:
            made = new QLabel(text);
            use_font(made, f.font);
            break;
        case field_kind::entry:
            if (f.id == field_id::path) {
                // A one-line text area, which takes pastes and drops as a path.
                path_box_ = new qt_path_box(path_box_hooks{
                    [this] { logic_.process(); },
                    [this](std::string_view pasted) { return logic_.pasted_path(pasted); },
                    [this](const dropped_paths& paths) { take_drop(paths); },
                    [this] { logic_.path_focused(); },
                });
                use_font(path_box_, f.font);
                size_text_area(path_box_, f.chars, f.lines);
                // One line: never a scroll bar, and no line below the first to scroll to.
                path_box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                path_box_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                path_box_->setMaximumHeight(path_box_->minimumHeight());
                path_box_->setPlainText(text);
                made = path_box_;
            } else {
                auto* entry = new QLineEdit(text);
                if (f.align == text_align::right) entry->setAlignment(Qt::AlignRight);
                use_font(entry, f.font);
                size_entry(entry, f.chars, f.stick != grid_stick::west);
                if (f.id == field_id::photos) {
                    entry->setPlaceholderText(from_utf8(window_texts::photos_hint));
                    photos_box_ = entry;
                } else {
                    (f.id == field_id::offset ? offset_entry_ : offset2_entry_) = entry;
                }
                made = entry;
            }
            break;
        case field_kind::text_area: {
            log_ = new qt_text_area;
            use_font(log_, f.font);
            size_text_area(log_, f.chars, f.lines);
            // Scroll bars when the text needs them: a run's lines and a long
            // error line can always be read whole.
            log_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            log_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            QPalette palette = log_->palette();
            palette.setColor(QPalette::Base, QColor(log_background.red, log_background.green, log_background.blue));
            log_->setPalette(palette);
            log_->setPlainText(text);
            made = log_;
            break;
        }
        case field_kind::button: {
            auto* b = new QPushButton(text);
            use_font(b, f.font);
            size_button(b, f.chars, button_colour(f.id));
            b->setDefault(f.is_default);
            if (f.id == field_id::choose) choose_ = b;
            if (f.id == field_id::choose_photos) choose_photos_ = b;
            if (f.id == field_id::execute) execute_ = b;
            if (f.id == field_id::exit) exit_ = b;
            made = b;
            break;
        }
        case field_kind::check: {
            auto* check = new QCheckBox(text);
            use_font(check, f.font);
            const bool mend = f.id == field_id::mend;
            check->setChecked(mend ? window_texts::initial_mend : window_texts::initial_duplicate);
            (mend ? mend_check_ : duplicate_check_) = check;
            made = check;
            break;
        }
    }
    if (const char* name = object_name(f.id)) made->setObjectName(QString::fromLatin1(name));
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
        QWidget* field = make_field(f);
        const bool fills = f.stick != grid_stick::west;
        const Qt::Alignment align = fills ? Qt::Alignment() : Qt::AlignLeft | Qt::AlignVCenter;
        QWidget* cell = f.pad_x || f.pad_y ? padded(field, f.pad_x, f.pad_y, fills ? Qt::Alignment() : Qt::AlignLeft)
                                           : field;
        const int first = qt_column(f.column);
        grid->addWidget(cell, f.row, first, 1, qt_column(f.column + f.span - 1) - first + 1, align);
    }
    grid->setColumnStretch(qt_column(stretch_column), 1);
    grid->setRowStretch(stretch_row, 1);

    connect(choose_, &QPushButton::clicked, this, [this] { logic_.choose_pos(); });
    connect(choose_photos_, &QPushButton::clicked, this, [this] { logic_.choose_photos(); });
    connect(photos_box_, &QLineEdit::textChanged, this, [this] { logic_.photos_changed(); });
    logic_.photos_changed();
    connect(execute_, &QPushButton::clicked, this, [this] { logic_.process(); });
    connect(exit_, &QPushButton::clicked, this, [this] { logic_.close_root(); });

    // 580 x 350 at 100%; Qt scales it with the display, and a larger font
    // never clips a field.
    execute_->setFocus(Qt::OtherFocusReason);
    resize(QSize(window_texts::initial_width, window_texts::initial_height).expandedTo(minimumSizeHint()));
}

std::string qt_window::path_text() const { return path_box_->toPlainText().toStdString(); }
std::string qt_window::offset_text() const { return offset_entry_->text().toStdString(); }
std::string qt_window::offset2_text() const { return offset2_entry_->text().toStdString(); }
bool qt_window::duplicate_checked() const { return duplicate_check_->isChecked(); }
std::string qt_window::photos_text() const { return photos_box_->text().toStdString(); }
bool qt_window::mend_checked() const { return mend_check_->isChecked(); }

void qt_window::set_path_text(std::string_view text) {
    path_box_->setPlainText(from_utf8(text));
    path_box_->moveCursor(QTextCursor::End);
}

void qt_window::set_photos_text(std::string_view text) { photos_box_->setText(from_utf8(text)); }

void qt_window::select_all_path() { path_box_->selectAll(); }

void qt_window::set_field_states(const field_states& states) {
    execute_->setEnabled(states.execute);
    choose_->setEnabled(states.choose);
    path_box_->setReadOnly(!states.path_editable);
    offset_entry_->setReadOnly(!states.offsets_editable);
    offset2_entry_->setReadOnly(!states.offsets_editable);
    duplicate_check_->setEnabled(states.duplicate);
    log_->setReadOnly(!states.log_editable);
    photos_box_->setReadOnly(!states.photos_editable);
    choose_photos_->setEnabled(states.choose_photos);
    mend_check_->setEnabled(states.mend);
}

void qt_window::focus_execute() { execute_->setFocus(Qt::OtherFocusReason); }

void qt_window::log_clear() { log_->clear(); }

void qt_window::log_append(std::string_view text) {
    QTextCursor end(log_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(from_utf8(text));
}

void qt_window::log_replace_last_line(std::string_view text) {
    QTextCursor last(log_->document());
    last.movePosition(QTextCursor::End);
    last.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    last.insertText(from_utf8(text));
}

void qt_window::log_show_end() {
    // Qt shows or hides a scroll bar in a queued call; a line that has just
    // made the horizontal one appear takes room from the height only then.
    QCoreApplication::sendPostedEvents(log_, QEvent::MetaCall);
    QScrollBar* bar = log_->verticalScrollBar();
    bar->setValue(bar->maximum());
    log_->horizontalScrollBar()->setValue(0);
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
    QPushButton* pressed = focused ? focused : execute_;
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
