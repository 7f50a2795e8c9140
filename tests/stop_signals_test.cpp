// SIGTERM and SIGHUP are taken like Exit: during a run, in this process;
// and rnxmark-gui itself, idle, ends normally on them instead of being killed.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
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
    qt_window window(qt_dialogs{[](QWidget*) { return QStringList(); }, box, box});
    close_on_stop_signals(&window, [&window] { window.logic().close_root(); });
    window.show();
    window.logic().path_given((dir / "site.obs").string());
    QTimer signal_once;
    QObject::connect(&signal_once, &QTimer::timeout, [&] {
        if (!window.findChild<QPlainTextEdit*>(QStringLiteral("processing"))->toPlainText().contains("moving events"))
            return;
        signal_once.stop();
        std::raise(SIGTERM);
    });
    signal_once.start(0);
    window.logic().process();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(left_input_and_whole_backup_or_none(dir, "site.obs", marks_file(500)));
}

// Whether the process has a handler for the signal yet (Linux's /proc).
bool catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

TEST(stop_signals, rnxmark_gui_ends_normally_on_sigterm_and_sighup) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        const char* argv[] = {RNXMARK_GUI, "-platform", "offscreen", nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, RNXMARK_GUI, nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!catches(pid, signal) && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(pid, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    }
}

}  // namespace
}  // namespace rnxmark
