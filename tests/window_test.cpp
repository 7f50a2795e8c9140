// The window, headless: defaults, Execute's runs and their boxes, and Exit
// during a run. Dialogs are answered by the test, never by a person.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "marks_file.h"
#include "qt_window.h"
#include "run_error.h"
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
    QString file_to_choose;
    std::function<void()> during_box = [] {};
    qt_window window{window_dialogs{
        [this](QWidget*) { return file_to_choose; },
        [this](QWidget*, const QString& title, const QString& text) { boxes.push_back({title, text}); during_box(); },
        [this](QWidget*, const QString& title, const QString& text) { boxes.push_back({title, text}); },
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
};

TEST(main_window, starts_with_its_defaults) {
    fixture f;
    EXPECT_EQ(f.window.windowTitle(), "RINEX file manipulation tool");
    f.window.show();
    EXPECT_EQ(f.window.size(), QSize(580, 350));  // the content fits: Qt doesn't widen it
    EXPECT_EQ(f.path_box()->toPlainText(), "please select RINEX file");
    EXPECT_EQ(f.log()->toPlainText(),
              "Processing steps:\n1. load a copy of the RINEX file\n"
              "2. find all events and apply the time offset\n3. move the events within the RINEX file\n"
              "4. save the manipulated file content to a new file\n");
    EXPECT_EQ(f.field<QLineEdit>("entry_t")->text(), "0");
    EXPECT_EQ(f.field<QLineEdit>("entry_t2")->text(), "250");
    EXPECT_FALSE(f.field<QCheckBox>("dupl_tm__chk")->isChecked());
    EXPECT_EQ(f.field<QLineEdit>("entry_t")->alignment() & Qt::AlignRight, Qt::AlignRight);
}

TEST(main_window, without_a_file_warns_and_writes_nothing) {
    fixture f;
    f.execute();  // the placeholder
    f.file_to_choose = QString();
    f.field<QPushButton>("choose_pos")->click();  // cancelled
    EXPECT_EQ(f.path_box()->toPlainText(), "");
    f.execute();
    ASSERT_EQ(f.boxes.size(), 2u);
    for (const box& b : f.boxes) {
        EXPECT_EQ(b.title, "Warning");
        EXPECT_EQ(b.text, "please select observation file");
    }
    EXPECT_EQ(f.log()->toPlainText(), "");
}

TEST(main_window, runs_the_chosen_file_with_the_log_live) {
    temp_folder dir;
    write_file(dir / "site.obs", marks_file(8));
    fixture f;
    f.file_to_choose = QString::fromStdString((dir / "site.obs").string());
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
    EXPECT_EQ(f.log_lines(), (QStringList{"processing started", "loading RINEX file, please be patient",
                                          "time marks, valid: 8, invalid: 0", "time offset [ms]: 100",
                                          "moving events: 100%", "writing output file",
                                          "time marks after the last epoch: 1, the first at "
                                          "2019-06-12 10:00:07.6000000, written at the end of the file",
                                          "processing finished"}));
    EXPECT_TRUE(std::filesystem::exists(dir / "site_100ms_offset.obs"));
    ASSERT_FALSE(execute_enabled.empty());
    for (bool enabled : execute_enabled) EXPECT_FALSE(enabled);
    EXPECT_TRUE(f.field<QPushButton>("execute")->isEnabled());
    // The progress line is rewritten in place: the log never grows by a line per mark.
    ASSERT_FALSE(log_line_count.empty());
    EXPECT_LE(*std::max_element(log_line_count.begin(), log_line_count.end()), 6);
}

TEST(main_window, the_path_box_text_reaches_the_run_unchanged_but_line_breaks) {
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
    EXPECT_TRUE(f.boxes[0].text.contains("site.obs "));
}

TEST(main_window, a_failed_run_shows_an_error_box_and_keeps_the_log) {
    temp_folder dir;
    fixture f;
    f.set_path(dir / "missing.obs");
    f.execute();
    const QString reason =
        QString::fromStdString("cannot read " + quoted(dir / "missing.obs") + ": No such file or directory");
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].title, "Error");
    EXPECT_EQ(f.boxes[0].text, reason);
    EXPECT_EQ(f.log_lines(), (QStringList{"processing started", "run stopped: " + reason}));

    f.field<QLineEdit>("entry_t")->setText(QStringLiteral("abc"));
    f.execute();
    ASSERT_EQ(f.boxes.size(), 2u);
    EXPECT_EQ(f.boxes[1].text, "the time offset entry holds no number: \"abc\"");
    EXPECT_TRUE(dir.names().empty());
}

TEST(main_window, exit_during_a_run_stops_it_and_leaves_no_output) {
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
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"site.obs", "site_backup.obs"}));
    EXPECT_EQ(read_file(dir / "site.obs"), marks_file(50));
}

}  // namespace
}  // namespace rnxmark

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    setenv("TZ", "UTC", 1);
    setenv("SOURCE_DATE_EPOCH", "1780300800", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
