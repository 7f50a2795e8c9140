// The Qt window, off screen: defaults, Execute's runs and their boxes, Exit
// during a run, and the operator's keys, mouse, paste and drop through
// QTest. Dialogs are answered by the test, never by a person.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include "marks_file.h"
#include "qt_application.h"
#include "qt_window.h"
#include "stopped_run.h"
#include "temp_folder.h"

namespace rnxmark {
namespace {

using testing::marks_file;
using testing::read_file;
using testing::temp_folder;
using testing::write_file;

struct box {
    QString title;
    QString text;
};

// A window whose dialogs record what they were asked and answer as told.
struct fixture {
    std::vector<box> boxes;
    QStringList files_to_choose;
    QString folder_to_choose;
    QStringList folder_dialog_starts;
    std::function<void()> during_box = [] {};
    qt_window window{qt_dialogs{
        [this](QWidget*) { return files_to_choose; },
        [this](QWidget*, const QString& title, const QString& text) { boxes.push_back({title, text}); during_box(); },
        [this](QWidget*, const QString& title, const QString& text) { boxes.push_back({title, text}); },
        [this](QWidget*, const QString& start) {
            folder_dialog_starts << start;
            return folder_to_choose;
        },
    }};

    template <typename T>
    T* field(const char* name) {
        T* f = window.findChild<T*>(QString::fromLatin1(name));
        if (!f) ADD_FAILURE() << "no field " << name;
        return f;
    }
    QPlainTextEdit* path_box() { return field<QPlainTextEdit>("output_gps"); }
    QPlainTextEdit* log() { return field<QPlainTextEdit>("processing"); }
    void set_path(const std::filesystem::path& p) { path_box()->setPlainText(QString::fromStdString(p.string())); }
    void execute() { field<QPushButton>("execute")->click(); }
    QStringList log_lines() { return log()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    QPushButton* button(const char* name) { return field<QPushButton>(name); }
    QLabel* label(const QString& text) {
        for (QLabel* l : window.findChildren<QLabel*>())
            if (l->text() == text) return l;
        ADD_FAILURE() << "no label " << text.toStdString();
        return nullptr;
    }

    // Shown and active, so that keys and clicks reach it as an operator's do.
    void show_active() {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window)) ADD_FAILURE() << "the window never became active";
    }
    void click_into_path_box(QPoint at = QPoint(5, 5)) {
        QTest::mouseClick(path_box()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    void paste_into_path_box(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(path_box(), QKeySequence::Paste);
    }
    // What the operator sees in the path box: its first line at the top.
    bool path_box_shows_its_text() {
        return path_box()->document()->blockCount() == 1 && path_box()->verticalScrollBar()->value() == 0 &&
               path_box()->cursorForPosition(QPoint(3, 3)).blockNumber() == 0;
    }
};

// The optional photos folder row, between the path and the offsets: empty
// at first, saying what it is for in grey, filled by its own "...".
TEST(qt_window, the_photos_folder_row_starts_empty_and_its_button_fills_it) {
    fixture f;
    f.window.show();
    QLineEdit* box = f.field<QLineEdit>("photos_folder");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(box->placeholderText(), "check the marks against the photos");
    // Labelled right above it, in line with it, as the path box is.
    QLabel* label = f.label(QStringLiteral("photos folder (optional)"));
    ASSERT_NE(label, nullptr);
    const auto at = [&](QWidget* w) { return w->mapTo(&f.window, QPoint(0, 0)); };
    EXPECT_EQ(at(label).x(), at(box).x());
    EXPECT_LE(at(label).y() + label->height(), at(box).y());
    EXPECT_GE(at(label).y(), at(f.path_box()).y() + f.path_box()->height());
    const auto top_of = [&](QWidget* w) { return w->mapTo(&f.window, QPoint(0, 0)).y(); };
    EXPECT_GT(top_of(box), top_of(f.path_box()));
    EXPECT_LT(top_of(box), top_of(f.field<QLineEdit>("entry_t")));
    EXPECT_EQ(f.button("choose_photos")->text(), "...");

    f.set_path("/data/flight/f.obs");
    f.folder_to_choose = QStringLiteral("/data/card");
    f.button("choose_photos")->click();
    EXPECT_EQ(f.folder_dialog_starts, QStringList{QStringLiteral("/data/flight")});
    EXPECT_EQ(box->text(), "/data/card");
    f.folder_to_choose.clear();  // cancelled: the box keeps its folder
    f.button("choose_photos")->click();
    EXPECT_EQ(box->text(), "/data/card");
}

// The mend check button, right under the photos folder box and in line with
// it: off at first, usable only while the box names a folder, whether typed
// in, chosen with its "..." or typed away again.
TEST(qt_window, the_mend_check_button_is_usable_only_with_a_photos_folder) {
    fixture f;
    f.show_active();
    QLineEdit* box = f.field<QLineEdit>("photos_folder");
    auto* mend = f.field<QCheckBox>("mend_marks");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(mend, nullptr);
    EXPECT_EQ(mend->text(), "mend marks to match the photos");
    EXPECT_FALSE(mend->isChecked());
    EXPECT_FALSE(mend->isEnabled());
    const auto at = [&](QWidget* w) { return w->mapTo(&f.window, QPoint(0, 0)); };
    EXPECT_GE(at(mend).y(), at(box).y() + box->height());
    EXPECT_LE(at(mend).y() + mend->height(), at(f.field<QLineEdit>("entry_t")).y());
    EXPECT_EQ(at(mend).x(), at(box).x());

    QTest::keyClicks(box, QStringLiteral("/data/card"));
    EXPECT_TRUE(mend->isEnabled());
    QTest::mouseClick(mend, Qt::LeftButton, Qt::NoModifier, QPoint(mend->height() / 2, mend->height() / 2));
    EXPECT_TRUE(f.window.checked(field_id::mend));
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(box->text(), "");
    EXPECT_FALSE(mend->isEnabled());
    EXPECT_FALSE(mend->isChecked());  // no folder, no mend: greyed and clear

    f.folder_to_choose = QStringLiteral("/data/card");
    f.button("choose_photos")->click();
    EXPECT_TRUE(mend->isEnabled());
    EXPECT_FALSE(mend->isChecked());  // a folder given again asks for no mend until ticked
}

// The desktop ties the window to its launcher by the desktop file's name.
TEST(qt_application, is_named_after_its_desktop_file_and_shows_the_programs_icon) {
    name_the_qt_application();
    EXPECT_EQ(QCoreApplication::applicationName(), desktop_name);  // WM_CLASS's class on X11
    EXPECT_EQ(QGuiApplication::desktopFileName(), desktop_name);   // the app ID on Wayland
    EXPECT_FALSE(QGuiApplication::windowIcon().pixmap(64, 64).isNull());
    const std::string desktop_file =
        read_file(std::filesystem::path(RNXMARK_DESKTOP_FOLDER) / (std::string(desktop_name) + ".desktop"));
    for (const char* key : {"Icon=", "StartupWMClass="}) {
        // Appended piece by piece: GCC 12 warns wrongly about "\n" + std::string.
        std::string line = "\n";
        line.append(key).append(desktop_name).append("\n");
        EXPECT_NE(desktop_file.find(line), std::string::npos) << key;
    }
    EXPECT_NE(desktop_file.find("\nExec=rnxmark-gui "), std::string::npos);
}

TEST(qt_window, starts_with_its_defaults) {
    fixture f;
    EXPECT_EQ(f.window.windowTitle(), "RINEX file manipulation tool");
    f.window.show();
    EXPECT_EQ(f.window.size(), QSize(580, 400));  // the content fits: Qt doesn't widen it
    EXPECT_EQ(f.path_box()->toPlainText(), "please select RINEX file");
    EXPECT_EQ(f.log()->toPlainText(),
              "Processing steps:\n1. load a copy of the RINEX file\n"
              "2. find all events and apply the time offset\n3. move the events within the RINEX file\n"
              "4. save the manipulated file content to a new file\n"
              "5. with photos: check the marks, write a marks list and a report\n"
              "6. with mend ticked: also save one mark per photo (_mended.obs)\n");
    EXPECT_EQ(f.field<QLineEdit>("entry_t")->text(), "0");
    EXPECT_EQ(f.field<QLineEdit>("entry_t2")->text(), "250");
    EXPECT_FALSE(f.field<QCheckBox>("dupl_tm__chk")->isChecked());
    EXPECT_EQ(f.field<QLineEdit>("entry_t")->alignment() & Qt::AlignRight, Qt::AlignRight);
}

TEST(qt_window, runs_the_chosen_file_with_the_log_live) {
    temp_folder dir;
    write_file(dir / "site.obs", marks_file(8));
    fixture f;
    f.files_to_choose = {QString::fromStdString((dir / "site.obs").string())};
    f.field<QPushButton>("choose_pos")->click();
    f.field<QLineEdit>("entry_t")->setText(QStringLiteral("100"));

    // Sampled at the run's refresh points.
    std::vector<bool> execute_enabled;
    std::vector<qsizetype> log_line_count;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!f.window.logic().running()) return;
        execute_enabled.push_back(f.field<QPushButton>("execute")->isEnabled());
        log_line_count.push_back(f.log()->document()->blockCount());
    });
    probe.start(0);
    f.execute();
    probe.stop();

    EXPECT_TRUE(f.boxes.empty());
    // The panel carries out the log's operations: the texts are the logic's
    // (window_logic_tests), the progress line is rewritten in place here.
    EXPECT_EQ(f.log_lines().filter(QStringLiteral("moving events")), QStringList{"moving events: 100%"});
    EXPECT_EQ(f.log_lines().front(), "processing started");
    // The log ends with where the results went.
    EXPECT_EQ(f.log_lines().back(), QString::fromStdString("output: " + quoted(dir / "site_100ms_offset.obs")));
    EXPECT_TRUE(std::filesystem::exists(dir / "site_100ms_offset.obs"));
    ASSERT_FALSE(execute_enabled.empty());
    for (bool enabled : execute_enabled) EXPECT_FALSE(enabled);
    EXPECT_TRUE(f.field<QPushButton>("execute")->isEnabled());
    // The progress line is rewritten in place: the log never grows by a line per mark.
    ASSERT_FALSE(log_line_count.empty());
    EXPECT_LE(*std::max_element(log_line_count.begin(), log_line_count.end()), 6);
}

TEST(qt_window, the_path_box_text_reaches_the_run_unchanged_but_line_breaks) {
    temp_folder dir;
    write_file(dir / "site.obs", marks_file(2));
    fixture f;
    f.path_box()->setPlainText(QString::fromStdString((dir / "site.obs").string()) + "\n");
    f.field<QCheckBox>("dupl_tm__chk")->setChecked(true);
    f.execute();
    EXPECT_TRUE(std::filesystem::exists(dir / "site_0ms_offset_dpl_tm_250ms_offset.obs"));

    f.path_box()->setPlainText(QString::fromStdString((dir / "site.obs").string()) + " ");
    f.execute();
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].title, "Error");
    // typed with a blank at its end, kept, and shown quoted so that the blank can be seen
    EXPECT_TRUE(f.boxes[0].text.contains("site.obs \"")) << f.boxes[0].text.toStdString();
}

TEST(qt_window, exit_during_a_run_stops_it_and_leaves_no_output) {
    temp_folder dir;
    write_file(dir / "site.obs", marks_file(50));
    fixture f;
    f.window.show();
    f.set_path(dir / "site.obs");
    QTimer press_exit;
    QObject::connect(&press_exit, &QTimer::timeout, [&] {
        if (f.log()->toPlainText().contains("moving events")) {
            f.field<QPushButton>("exit")->click();
            press_exit.stop();
        }
    });
    press_exit.start(0);
    f.execute();
    EXPECT_FALSE(f.window.isVisible());
    EXPECT_TRUE(f.boxes.empty());
    EXPECT_TRUE(left_input_and_whole_backup_or_none(dir, "site.obs", marks_file(50)));
}

}  // namespace
}  // namespace rnxmark


namespace rnxmark {
namespace {

// The path box once went blank for good after Enter and a pasted line break.
TEST(qt_window_keys, the_path_box_never_holds_a_line_break_and_enter_runs) {
    temp_folder dir;
    write_file(dir / "site.obs", marks_file(3));
    const QString site = QString::fromStdString((dir / "site.obs").string());
    fixture f;
    f.show_active();
    f.window.logic().path_given(site.toStdString());
    f.click_into_path_box(QPoint(f.path_box()->viewport()->width() - 2, 5));
    QTest::keyClick(f.path_box(), Qt::Key_Return);  // runs
    EXPECT_EQ(f.path_box()->toPlainText(), site);
    EXPECT_EQ(f.log_lines().back(), QString::fromStdString("output: " + quoted(dir / "site_0ms_offset.obs")));
    EXPECT_TRUE(std::filesystem::exists(dir / "site_0ms_offset.obs"));
    QTest::keyClick(f.path_box(), Qt::Key_Enter);  // the keypad's too
    EXPECT_EQ(f.path_box()->toPlainText(), site);

    f.path_box()->setFocus();
    f.paste_into_path_box(QStringLiteral("/data/x.obs\n"));
    EXPECT_FALSE(f.path_box()->toPlainText().contains(QLatin1Char('\n')));
    QTest::keyClick(f.path_box(), Qt::Key_Backspace);
    QTest::keyClick(f.path_box(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f.path_box(), QStringLiteral("/data/typed.obs"));
    EXPECT_EQ(f.path_box()->toPlainText(), "/data/typed.obs");
    EXPECT_TRUE(f.path_box_shows_its_text());
}

// Quoted and blank-padded paths, pasted as operators copy them.
TEST(qt_window_keys, pasted_paths_lose_quotes_and_blanks_typed_ones_stay) {
    fixture f;
    f.show_active();
    f.window.logic().path_given("");
    f.path_box()->setFocus();
    f.paste_into_path_box(QStringLiteral(" \"C:\\gnss\\site.obs\"\r\n"));
    EXPECT_EQ(f.path_box()->toPlainText(), "C:\\gnss\\site.obs");

    f.window.logic().path_given("");
    QTest::keyClicks(f.path_box(), QStringLiteral(" \"/data/site.obs\" "));
    EXPECT_EQ(f.path_box()->toPlainText(), " \"/data/site.obs\" ");
}

// The placeholder once was real text that a paste or typing went after.
TEST(qt_window_keys, focusing_the_placeholder_selects_it_so_typing_or_pasting_replaces_it) {
    fixture f;
    f.show_active();
    f.click_into_path_box(QPoint(f.path_box()->viewport()->width() / 2, 5));
    f.paste_into_path_box(QStringLiteral("/data/site.obs"));
    EXPECT_EQ(f.path_box()->toPlainText(), "/data/site.obs");

    f.window.logic().path_given("please select RINEX file");
    f.button("execute")->setFocus();
    f.path_box()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f.path_box(), QStringLiteral("/data/tabbed.obs"));
    EXPECT_EQ(f.path_box()->toPlainText(), "/data/tabbed.obs");

    f.window.logic().path_given("please select RINEX file");
    f.button("execute")->setFocus();
    f.click_into_path_box(QPoint(f.path_box()->viewport()->width() - 2, 5));
    QTest::keyClicks(f.path_box(), QStringLiteral("/data/typed.obs"));
    EXPECT_EQ(f.path_box()->toPlainText(), "/data/typed.obs");

    // A real path is not selected on focus: the click puts the caret.
    f.button("execute")->setFocus();
    f.click_into_path_box(QPoint(f.path_box()->viewport()->width() - 2, 5));
    EXPECT_FALSE(f.path_box()->textCursor().hasSelection());

    f.window.logic().path_given("please select RINEX file");
    QTest::mouseClick(f.button("execute"), Qt::LeftButton);
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].text, "please select observation file");
}

// Disabled buttons once looked enabled, and after a run the focus sat on Exit.
TEST(qt_window_keys, disabled_buttons_look_disabled_in_every_style) {
    const QString style_before = QApplication::style()->name();
    for (const QString& style : QStyleFactory::keys()) {
        QApplication::setStyle(style);
        fixture f;
        // (Exit's text is grey when enabled, as it was drawn; Exit is never disabled.)
        for (const char* name : {"execute", "choose_pos"}) {
            const QPalette p = f.button(name)->palette();
            EXPECT_NE(p.color(QPalette::Disabled, QPalette::ButtonText), p.color(QPalette::Active, QPalette::ButtonText))
                << name << " in " << style.toStdString();
        }
        // and drawn so: the disabled button's picture differs from the enabled one's
        f.window.show();
        const QImage enabled = f.button("execute")->grab().toImage();
        f.button("execute")->setEnabled(false);
        EXPECT_NE(f.button("execute")->grab().toImage(), enabled) << style.toStdString();
    }
    QApplication::setStyle(style_before);
}

TEST(qt_window_keys, after_a_run_the_focus_is_on_execute_and_enter_presses_the_focused_button) {
    fixture f;
    f.show_active();
    QTest::mouseClick(f.button("execute"), Qt::LeftButton);  // the placeholder: a warning
    ASSERT_EQ(f.boxes.size(), 1u);
    ASSERT_EQ(QApplication::focusWidget(), f.button("execute"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // once closed the program
    EXPECT_TRUE(f.window.isVisible());
    EXPECT_EQ(f.boxes.size(), 2u);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(f.boxes.size(), 3u);
    f.files_to_choose = {QStringLiteral("/data/chosen.obs")};
    f.button("choose_pos")->setFocus();
    QTest::keyClick(f.button("choose_pos"), Qt::Key_Return);
    EXPECT_EQ(f.path_box()->toPlainText(), "/data/chosen.obs");

    // Execute is the default button: Enter in an offset entry runs.
    EXPECT_TRUE(f.button("execute")->isDefault());
    f.window.logic().path_given("");
    f.field<QLineEdit>("entry_t")->setFocus();
    QTest::keyClick(f.field<QLineEdit>("entry_t"), Qt::Key_Return);
    EXPECT_EQ(f.boxes.size(), 4u);
}

// The log once hid a run's lines and cut long error lines.
TEST(qt_window_keys, the_log_scrolls_to_its_end_and_long_lines_can_be_read) {
    temp_folder dir;
    write_file(dir / "site.obs", marks_file(3));
    fixture f;
    f.show_active();
    f.window.resize(f.window.minimumSizeHint());  // the log five lines high
    f.window.logic().path_given((dir / "site.obs").string());
    f.field<QLineEdit>("entry_t")->setText(QStringLiteral("100"));
    f.field<QCheckBox>("dupl_tm__chk")->setChecked(true);
    QTest::mouseClick(f.button("execute"), Qt::LeftButton);  // eight lines
    QApplication::processEvents();
    QScrollBar* down = f.log()->verticalScrollBar();
    EXPECT_TRUE(down->isVisible());
    EXPECT_GT(down->maximum(), 0);
    EXPECT_EQ(down->value(), down->maximum());
    const QRect last = f.log()->cursorRect(QTextCursor(f.log()->document()->lastBlock()));
    EXPECT_TRUE(f.log()->viewport()->rect().contains(last)) << "the end of the log is out of sight";

    const std::string long_name = std::string(150, 'n') + ".obs";
    f.window.logic().path_given((dir / long_name).string());
    QTest::mouseClick(f.button("execute"), Qt::LeftButton);
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].title, "Error");
    QApplication::processEvents();
    QScrollBar* across = f.log()->horizontalScrollBar();
    EXPECT_TRUE(across->isVisible());
    EXPECT_GT(across->maximum(), 0);
}

// Enlarging the window once left every field at its top left. The "..."
// buttons end where the log does, as far from the right edge as the fields
// start from the left one, at either size.
TEST(qt_window_layout, a_larger_window_gives_the_path_box_and_the_log_the_room) {
    fixture f;
    f.window.show();
    QApplication::processEvents();
    // Fields sit in holders that pad them: their places in the window.
    const auto left = [&](QWidget* w) { return w->mapTo(&f.window, QPoint(0, 0)).x(); };
    const auto right = [&](QWidget* w) { return left(w) + w->width(); };
    const auto expect_margins = [&] {
        for (const char* name : {"choose_pos", "choose_photos"}) {
            EXPECT_EQ(right(f.button(name)), right(f.log())) << name;
            EXPECT_EQ(f.window.width() - right(f.button(name)), left(f.log())) << name;
        }
    };
    expect_margins();
    const QSize path = f.path_box()->size(), log = f.log()->size(), execute = f.button("execute")->size();
    const int choose_gap = left(f.button("choose_pos")) - right(f.path_box());
    f.window.resize(f.window.size() + QSize(300, 200));
    QApplication::processEvents();
    EXPECT_EQ(f.path_box()->width(), path.width() + 300);
    EXPECT_EQ(f.path_box()->height(), path.height());
    EXPECT_EQ(f.log()->width(), log.width() + 300);
    EXPECT_EQ(f.log()->height(), log.height() + 200);
    EXPECT_EQ(f.button("execute")->size(), execute);
    EXPECT_EQ(left(f.button("choose_pos")) - right(f.path_box()), choose_gap);
    expect_margins();
}

TEST(qt_window_drop, a_dropped_file_replaces_the_path_box_text) {
    fixture f;
    f.show_active();
    const auto drop_on = [](QWidget* target, const QMimeData& data) {
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return enter.isAccepted() && drop.isAccepted();
    };
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/my site.obs"))});
    EXPECT_TRUE(drop_on(&f.window, file));
    EXPECT_EQ(f.path_box()->toPlainText(), "/data/my site.obs");

    QMimeData text;
    text.setText(QStringLiteral("\"/data/other.obs\"\n"));
    EXPECT_TRUE(drop_on(f.path_box()->viewport(), text));
    EXPECT_EQ(f.path_box()->toPlainText(), "/data/other.obs");

    // Several files, on the window or on the path box: all of them, listed.
    QMimeData two;
    two.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/a.obs")), QUrl::fromLocalFile(QStringLiteral("/data/my b.obs"))});
    EXPECT_TRUE(drop_on(&f.window, two));
    EXPECT_EQ(f.path_box()->toPlainText(), "\"/data/a.obs\" \"/data/my b.obs\"");
    f.window.logic().path_given("");
    EXPECT_TRUE(drop_on(f.path_box()->viewport(), two));
    EXPECT_EQ(f.path_box()->toPlainText(), "\"/data/a.obs\" \"/data/my b.obs\"");
}

// Qt's own file dialog, answered by typing two names as an operator would
// after selecting them: Execute then runs both.
TEST(qt_window_dialog, several_files_chosen_are_all_run) {
    temp_folder dir;
    write_file(dir / "a.obs", marks_file(2));
    write_file(dir / "b.obs", marks_file(2));
    qt_window window;  // with Qt's own dialogs
    window.show();
    bool several_allowed = false;
    QStringList boxes;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                boxes << box->text();
                box->accept();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
                several_allowed = dialog->fileMode() == QFileDialog::ExistingFiles;
                dialog->setDirectory(QString::fromStdString(dir.path().string()));
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (!name) return dialog->reject();
                name->setText(QStringLiteral("\"a.obs\" \"b.obs\""));
                QTest::keyClick(name, Qt::Key_Return);
            }
        }
    });
    answer.start(10);
    window.findChild<QPushButton*>(QStringLiteral("choose_pos"))->click();
    EXPECT_TRUE(several_allowed);
    const auto* path_box = window.findChild<QPlainTextEdit*>(QStringLiteral("output_gps"));
    EXPECT_EQ(path_box->toPlainText(), QStringLiteral("\"%1\" \"%2\"")
                                           .arg(QString::fromStdString((dir / "a.obs").string()),
                                                QString::fromStdString((dir / "b.obs").string())));

    window.findChild<QPushButton*>(QStringLiteral("execute"))->click();
    answer.stop();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
    const QString log = window.findChild<QPlainTextEdit*>(QStringLiteral("processing"))->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("file 2 of 2: "))) << log.toStdString();
    EXPECT_TRUE(log.endsWith(QStringLiteral("files: 2, written: 2, without valid marks: 0, failed: 0\n"))) << log.toStdString();
    EXPECT_TRUE(std::filesystem::exists(dir / "a_0ms_offset.obs"));
    EXPECT_TRUE(std::filesystem::exists(dir / "b_0ms_offset.obs"));
}

}  // namespace
}  // namespace rnxmark
