#include "main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>
#include <iterator>
#include <optional>

#include "offset_text.h"
#include "run.h"
#include "window_log.h"

namespace rnxmark {
namespace {

// The layout was drawn in Tk: sizes count characters ('0') and lines of the
// field's own font, fonts are the default family at a size in points, and
// padding is pixels outside the field on each side.
QFont font_of(int points, bool bold = false) {
    QFont font;  // the toolkit's default family
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

int chars_wide(const QWidget* w, int chars) {
    return QFontMetrics(w->font()).horizontalAdvance(QLatin1Char('0')) * chars;
}

// Places the field in a holder whose margins are Tk's padx and pady.
QWidget* padded(QWidget* field, int x, int y) {
    auto* holder = new QWidget;
    auto* box = new QHBoxLayout(holder);
    box->setContentsMargins(x, y, x, y);
    box->setSpacing(0);
    box->addWidget(field, 0, Qt::AlignLeft);
    return holder;
}

QLabel* label(const QString& text, int points) {
    auto* l = new QLabel(text);
    l->setFont(font_of(points));
    return l;
}

// A plain text area sized in characters and lines, without wrapping.
QPlainTextEdit* text_area(int chars, int lines) {
    auto* area = new QPlainTextEdit;
    area->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));  // as Tk's text areas
    area->setLineWrapMode(QPlainTextEdit::NoWrap);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setTabChangesFocus(true);
    const QFontMetrics metrics(area->font());
    const int frame = 2 * area->frameWidth();
    const int margin = 2 * static_cast<int>(area->document()->documentMargin());
    area->setFixedSize(chars_wide(area, chars) + frame + margin,
                       metrics.lineSpacing() * lines + frame + margin);
    return area;
}

QLineEdit* number_entry(const QString& initial) {
    auto* entry = new QLineEdit(initial);
    entry->setAlignment(Qt::AlignRight);
    entry->setFixedWidth(chars_wide(entry, 18) + 2 * entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4);
    return entry;
}

QPushButton* button(const QString& text, int chars, const QFont& font, const QColor& colour) {
    auto* b = new QPushButton(text);
    b->setFont(font);
    QPalette palette = b->palette();
    palette.setColor(QPalette::ButtonText, colour);
    b->setPalette(palette);
    b->setFixedWidth(chars_wide(b, chars) + 12);
    return b;
}

const QString initial_log = QStringLiteral(
    "Processing steps:\n"
    "1. load a copy of the RINEX file\n"
    "2. find all events and apply the time offset\n"
    "3. move the events within the RINEX file\n"
    "4. save the manipulated file content to a new file\n");

}  // namespace

main_window::main_window(window_dialogs dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(std::move(dialogs)) {
    setWindowTitle(QStringLiteral("RINEX file manipulation tool"));
    resize(580, 350);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    const auto west = Qt::AlignLeft | Qt::AlignVCenter;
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
    const auto place = [&](QWidget* w, int row, int column, int span = 1) {
        const int first = qt_column(column);
        grid->addWidget(w, row, first, 1, qt_column(column + span - 1) - first + 1, west);
    };

    place(padded(label(QStringLiteral("RINEX file"), 10), 10, 5), 1, 1, 2);

    output_gps_ = text_area(58, 1);
    output_gps_->setObjectName(QStringLiteral("output_gps"));
    output_gps_->setPlainText(QString::fromUtf8(path_placeholder.data(),
                                                static_cast<qsizetype>(path_placeholder.size())));
    place(padded(output_gps_, 10, 0), 4, 1, 9);
    place(padded(label(QStringLiteral(" "), 12), 10, 5), 4, 10);
    choose_ = button(QStringLiteral("..."), 3, font(), palette().color(QPalette::ButtonText));
    choose_->setObjectName(QStringLiteral("choose_pos"));
    place(choose_, 4, 11);

    place(padded(label(QStringLiteral("time offset [ms]  "), 9), 10, 5), 6, 1, 3);
    entry_t_ = number_entry(QStringLiteral("0"));
    entry_t_->setObjectName(QStringLiteral("entry_t"));
    place(entry_t_, 6, 4);

    dupl_tm__chk_ = new QCheckBox(QStringLiteral("duplicate time mark, time offset [ms]"));
    dupl_tm__chk_->setObjectName(QStringLiteral("dupl_tm__chk"));
    place(padded(dupl_tm__chk_, 5, 5), 7, 1, 3);
    entry_t2_ = number_entry(QStringLiteral("250"));
    entry_t2_->setObjectName(QStringLiteral("entry_t2"));
    place(entry_t2_, 7, 4);

    place(label(QStringLiteral(" "), 12), 8, 1);

    processing_ = text_area(66, 5);
    processing_->setObjectName(QStringLiteral("processing"));
    QPalette log_palette = processing_->palette();
    log_palette.setColor(QPalette::Base, QColor(0xd9, 0xd9, 0xd9));  // Tk's gray85
    processing_->setPalette(log_palette);
    processing_->setPlainText(initial_log);
    place(padded(processing_, 10, 0), 17, 1, 12);

    place(label(QStringLiteral(" "), 10), 19, 1, 12);

    execute_ = button(QStringLiteral("Execute"), 10, font_of(10, true), Qt::black);
    execute_->setObjectName(QStringLiteral("execute"));
    place(execute_, 100, 4, 2);
    exit_ = button(QStringLiteral("Exit"), 10, font_of(10), QColor(0xbe, 0xbe, 0xbe));  // Tk's grey
    exit_->setObjectName(QStringLiteral("exit"));
    place(exit_, 100, 6, 2);

    // Tk's grid keeps its content in the top left corner of a larger window.
    grid->setRowStretch(101, 1);
    grid->setColumnStretch(qt_column(12) + 1, 1);

    connect(choose_, &QPushButton::clicked, this, &main_window::choose_pos);
    connect(execute_, &QPushButton::clicked, this, &main_window::process);
    connect(exit_, &QPushButton::clicked, this, &main_window::close_root);
}

void main_window::choose_pos() {
    const QString chosen = dialogs_.open_file(this);
    output_gps_->clear();
    output_gps_->setPlainText(chosen);
}

void main_window::set_running(bool running) {
    running_ = running;
    execute_->setEnabled(!running);
    choose_->setEnabled(!running);
    output_gps_->setReadOnly(running);
    entry_t_->setReadOnly(running);
    entry_t2_->setReadOnly(running);
    dupl_tm__chk_->setEnabled(!running);
}

void main_window::stop_with(const QString& reason) {
    QString line = QStringLiteral("run stopped: ") + reason + QLatin1Char('\n');
    const QString log = processing_->toPlainText();
    if (!log.isEmpty() && !log.endsWith(QLatin1Char('\n'))) line.prepend(QLatin1Char('\n'));
    QTextCursor end(processing_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(line);
    dialogs_.error(this, QStringLiteral("Error"), reason);
}

void main_window::process() {
    if (running_) return;
    set_running(true);
    stop_requested_ = false;
    window_log log(processing_, this, dialogs_, [this] { return !stop_requested_; });

    log.clear();
    log.append("processing started\n");
    const bool go_on = log.refresh();

    std::optional<QString> failure;
    if (go_on) {
        const std::string path = output_gps_->toPlainText().toStdString();
        const std::string offset_text = entry_t_->text().toStdString();
        const std::string offset2_text = entry_t2_->text().toStdString();
        const std::optional<std::int64_t> offset = parse_offset(offset_text);
        const std::optional<std::int64_t> offset2 = parse_offset(offset2_text);
        if (!offset) {
            failure = QStringLiteral("the time offset entry holds no number: \"%1\"").arg(entry_t_->text());
        } else if (!offset2) {
            failure = QStringLiteral("the duplicate time offset entry holds no number: \"%1\"")
                          .arg(entry_t2_->text());
        } else {
            const run_settings settings{log_file_from_text(path), *offset, dupl_tm__chk_->isChecked(),
                                        *offset2};
            try {
                run(settings, log);
            } catch (const run_stopped&) {
                // Asked for by Exit or the window's close button: we close below.
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
        }
    }
    set_running(false);
    if (stop_requested_) {
        close();
        return;
    }
    if (failure) stop_with(*failure);
}

void main_window::close_root() { close(); }

void main_window::closeEvent(QCloseEvent* event) {
    if (running_) {
        // The run stops at its next refresh point, cleans up, and closes us then.
        stop_requested_ = true;
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace rnxmark
