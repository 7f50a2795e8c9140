// SIGTERM and SIGHUP are taken like Exit: during a run, in this process;
// and rnxmark-gui itself, idle, ends normally on them instead of being killed.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "marks_file.h"
#include "qt_window.h"
#include "stop_signals.h"
#include "stopped_run.h"
#include "temp_folder.h"

extern char** environ;

namespace rnxmark {
namespace {

using testing::marks_file;
using testing::temp_folder;
using testing::write_file;

TEST(stop_signals, sigterm_during_a_run_stops_it_and_closes_the_window) {
    temp_folder dir;
    write_file(dir / "site.obs", marks_file(500));
    const auto box = [](QWidget*, const QString&, const QString& text) { ADD_FAILURE() << text.toStdString(); };
    catch_stop_signals();
    qt_window window(qt_dialogs{[](QWidget*) { return QStringList(); }, box, box, [](QWidget*, const QString&) { return QString(); }});
    close_on_stop_signals(&window, [&window] { window.logic().close_root(); });
    window.show();
    window.logic().path_given((dir / "site.obs").string());
    // Raised once the run has begun; the window hears of it at its next
    // pump, which the run's next log line brings at once, before any
    // output is written.
    QTimer signal_once;
    QObject::connect(&signal_once, &QTimer::timeout, [&] {
        if (!window.findChild<QPlainTextEdit*>(QStringLiteral("processing"))->toPlainText().contains("loading RINEX file"))
            return;
        signal_once.stop();
        std::raise(SIGTERM);
    });
    signal_once.start(0);
    window.logic().process();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(left_input_and_whole_backup_or_none(dir, "site.obs", marks_file(500)));
}

// A request that comes before the window is made is kept: the window
// closes as soon as its event loop runs.
TEST(stop_signals, a_sigterm_before_the_window_is_there_closes_it_once_it_is) {
    catch_stop_signals();
    std::raise(SIGTERM);
    const auto box = [](QWidget*, const QString&, const QString& text) { ADD_FAILURE() << text.toStdString(); };
    qt_window window(qt_dialogs{[](QWidget*) { return QStringList(); }, box, box, [](QWidget*, const QString&) { return QString(); }});
    close_on_stop_signals(&window, [&window] { window.logic().close_root(); });
    window.show();
    for (int i = 0; i < 100 && window.isVisible(); ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(window.isVisible());
}

// Whether the process has a handler for the signal yet (Linux's /proc).
bool catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// Starts rnxmark-gui off screen with the given file actions for its
// standard streams, and waits until it handles `signal`.
pid_t start_gui(const posix_spawn_file_actions_t* streams, int signal) {
    const char* argv[] = {RNXMARK_GUI, "-platform", "offscreen", nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, RNXMARK_GUI, streams, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!catches(pid, signal) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return pid;
}

void expect_normal_end(pid_t pid) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}

// Ctrl-C in the terminal that started it, too; and a signal sent again
// while it closes changes nothing.
TEST(stop_signals, rnxmark_gui_ends_normally_on_sigterm_sighup_and_sigint) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        const pid_t pid = start_gui(nullptr, signal);
        ASSERT_GT(pid, 0);
        ::kill(pid, signal);
        ::kill(pid, signal);
        expect_normal_end(pid);
    }
}

// Started without standard streams, it opens the null device on them
// before anything else can take their numbers.
TEST(stop_signals, rnxmark_gui_started_without_standard_streams_has_them_on_the_null_device) {
    posix_spawn_file_actions_t closed;
    posix_spawn_file_actions_init(&closed);
    for (int fd = 0; fd <= 2; ++fd) posix_spawn_file_actions_addclose(&closed, fd);
    const pid_t pid = start_gui(&closed, SIGTERM);
    posix_spawn_file_actions_destroy(&closed);
    ASSERT_GT(pid, 0);
    for (int fd = 0; fd <= 2; ++fd) {
        const std::filesystem::path link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
        std::error_code none;
        EXPECT_EQ(std::filesystem::read_symlink(link, none), "/dev/null") << fd;
    }
    ::kill(pid, SIGTERM);
    expect_normal_end(pid);
}

}  // namespace
}  // namespace rnxmark
