// Faults from outside the run: a disk that fills up, an input that changes
// or is replaced during the run, signals, private files and inputs that are
// no file. Each leaves the input as it was, no partial output and no
// temporary file. We run as root in CI, so a full disk is made with a
// file-size limit rather than with permissions.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "recording_log.h"
#include "run.h"
#include "run_error.h"
#include "temp_folder.h"

namespace rnxmark {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::recording_log;
using testing::temp_folder;
using testing::write_file;

std::size_t hash_of(const fs::path& file) { return std::hash<std::string>{}(read_file(file)); }

// A few MB of epochs with a mark after each tenth, larger than one block.
std::string sizeable_file() {
    std::string text = "H1\nH2\nH3\n";
    const std::string obs(100, 'x');
    for (int i = 0; i < 20000; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "> 2019 06 12 %02d %02d %02d.0000000  0  1\n", i / 3600,
                      i / 60 % 60, i % 60);
        text += line;
        text += "G01" + obs + "\n";
        if (i % 10 == 0) {
            std::snprintf(line, sizeof line, "> 2019 06 12 %02d %02d %02d.5000000  5  0\n", i / 3600,
                          i / 60 % 60, i % 60);
            text += line;
        }
    }
    return text;
}

struct child_result {
    int code;  // the exit code, or 128 + the signal that ended it
    std::string err;
};

child_result result_of(pid_t pid, const fs::path& err_file) {
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), read_file(err_file)};
}

// Starts the command line with files limited to max_bytes, as a user's
// `ulimit -f` does; what it does on a write past the limit is its own affair.
// `source_date_epoch`, when given, is put in its environment.
// `in_child`, when given, is called in the child before the program starts,
// instead of sending standard error to `err_file` (it may do that itself).
pid_t start_cli(const std::vector<std::string>& args, rlim_t max_bytes, const fs::path& err_file,
                const char* source_date_epoch = nullptr, const std::function<void()>& in_child = {}) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (source_date_epoch) setenv("SOURCE_DATE_EPOCH", source_date_epoch, 1);
        const rlimit limit{max_bytes, max_bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        if (in_child)
            in_child();
        else if (!std::freopen(err_file.c_str(), "w", stderr))
            _exit(100);
        std::vector<char*> argv{const_cast<char*>(RNXMARK_BINARY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(RNXMARK_BINARY, argv.data());
        _exit(101);
    }
    return pid;
}

child_result run_limited(const std::vector<std::string>& args, rlim_t max_bytes, const fs::path& err_file) {
    return result_of(start_cli(args, max_bytes, err_file), err_file);
}

struct disk_full_case {
    const char* name;
    double room;             // the file-size limit, as a share of the input's size
    const char* older;       // a file of an earlier run that must survive
    const char* failing;     // the file the error names
    bool backup_written;
};

void PrintTo(const disk_full_case& c, std::ostream* os) { *os << c.name; }

class disk_full_test : public ::testing::TestWithParam<disk_full_case> {};

TEST_P(disk_full_test, fails_naming_the_file_and_keeps_everything_else) {
    const disk_full_case& c = GetParam();
    temp_folder dir;
    temp_folder logs;
    const std::string input = sizeable_file();
    write_file(dir / "site.obs", input);
    write_file(dir / c.older, "older");
    const std::size_t before = hash_of(dir / "site.obs");

    const child_result r = run_limited({"-q", "-t", "100", (dir / "site.obs").string()},
                                       static_cast<rlim_t>(input.size() * c.room), logs / "err.txt");
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err, "rnxmark: error: cannot write " + quoted(dir / c.failing) + ": File too large\n");
    EXPECT_EQ(hash_of(dir / "site.obs"), before);
    EXPECT_EQ(read_file(dir / c.older), "older");
    std::vector<std::string> expected{"site.obs", c.older};
    if (c.backup_written) {
        EXPECT_EQ(read_file(dir / "site_backup.obs"), input);
        expected.push_back("site_backup.obs");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.names(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    limits, disk_full_test,
    ::testing::Values(
        // The backup fits exactly; the output, a little longer, doesn't.
        disk_full_case{"output", 1.0, "site_100ms_offset.obs", "site_100ms_offset.obs", true},
        disk_full_case{"backup", 0.5, "site_backup.obs", "site_backup.obs", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs and returns the error's text, or "" when there was none.
std::string failure_of(const run_settings& settings, run_log& log) {
    try {
        run(settings, log);
    } catch (const run_error& e) {
        return e.what();
    }
    return "";
}

// Changes the input at a point of the run: the change is seen, and the run
// fails with no output, whichever the point.
struct change_case {
    const char* name;
    std::function<void(const fs::path&)> change;
};

void PrintTo(const change_case& c, std::ostream* os) { *os << c.name; }

// A log that calls back when a line starting with `at` is appended.
struct changing_log : recording_log {
    std::string at;
    std::function<void()> then;
    void append(std::string_view t) override {
        recording_log::append(t);
        if (t.starts_with(at)) then();
    }
};

class input_change_test : public ::testing::TestWithParam<change_case> {};

TEST_P(input_change_test, fails_and_writes_no_output) {
    // After the backup and before the first read, and between the reads.
    for (const char* at : {"loading RINEX file", "time marks, valid:"}) {
        SCOPED_TRACE(at);
        temp_folder dir;
        const fs::path file = dir / "site.obs";
        write_file(file, sizeable_file());
        changing_log log;
        log.at = at;
        log.then = [&] { GetParam().change(file); };

        EXPECT_EQ(failure_of({file.string(), {100}}, log),
                  "cannot read " + quoted(file) + ": the file changed during the run");
        for (const std::string& name : dir.names())
            EXPECT_TRUE(name == "site.obs" || name == "site_backup.obs") << name;
    }
}

// Writes the text into the same file, as an editor that saves in place does.
void rewrite_in_place(const fs::path& f, const std::string& text) { write_file(f, text); }

INSTANTIATE_TEST_SUITE_P(
    changes, input_change_test,
    ::testing::Values(
        change_case{"grows", [](const fs::path& f) { rewrite_in_place(f, read_file(f) + "G01 more\n"); }},
        change_case{"same_size_other_marks",
                    [](const fs::path& f) {
                        std::string text = read_file(f);
                        const std::size_t mark = text.find("  5  0\n");
                        text.replace(mark, 7, "  0  0\n");
                        rewrite_in_place(f, text);
                    }},
        // A tool that puts the old modification time back still changes the
        // file's status time.
        change_case{"same_size_same_mtime",
                    [](const fs::path& f) {
                        const auto written = fs::last_write_time(f);
                        std::string text = read_file(f);
                        text[text.find("G01x") + 3] = 'y';
                        rewrite_in_place(f, text);
                        fs::last_write_time(f, written);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// A file put in place of the input under its name, or the input removed,
// is seen too: the run reads only the file it opened, and fails.
TEST(input_replaced, is_seen_and_fails) {
    for (const bool removed : {false, true}) {
        temp_folder dir;
        const fs::path file = dir / "site.obs";
        write_file(file, sizeable_file());
        write_file(dir / "other", "H1\nH2\nH3\n> 2019 06 12 10 15 30.1000000  5  0\n");
        changing_log log;
        log.at = "loading RINEX file";
        log.then = [&] {
            if (removed)
                fs::remove(file);
            else
                fs::rename(dir / "other", file);
        };
        EXPECT_EQ(failure_of({file.string(), {0}}, log),
                  "cannot read " + quoted(file) + ": the file changed during the run");
        EXPECT_FALSE(fs::exists(dir / "site_0ms_offset.obs"));
    }
}

// Copies of a private file stay private: the backup and the output get the
// input's permission bits, also when they replace older files.
TEST(permissions, the_copies_keep_the_inputs_bits) {
    for (const fs::perms bits : {fs::perms::owner_read | fs::perms::owner_write,
                                 fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
        temp_folder dir;
        const fs::path file = dir / "site.obs";
        write_file(file, sizeable_file());
        write_file(dir / "site_backup.obs", "older");
        fs::permissions(dir / "site_backup.obs", fs::perms::all);
        fs::permissions(file, bits);
        recording_log log;
        ASSERT_EQ(run({file.string(), {0}}, log), run_outcome::written);
        const mode_t mask = ::umask(0);
        ::umask(mask);
        const fs::perms expected = bits & ~static_cast<fs::perms>(mask);
        EXPECT_EQ(fs::status(dir / "site_backup.obs").permissions(), expected);
        EXPECT_EQ(fs::status(dir / "site_0ms_offset.obs").permissions(), expected);
    }
}

// A run meant to be reproducible must not quietly take the clock: a
// SOURCE_DATE_EPOCH that is no number of seconds, or lies beyond the year
// 9999, is a usage error before any file is touched.
TEST(source_date_epoch, that_does_not_read_is_refused) {
    temp_folder dir;
    temp_folder logs;
    write_file(dir / "site.obs", sizeable_file());
    // The value as the error shows it: a line break or an escape sequence in
    // it neither forges a line nor reaches the terminal.
    const std::pair<const char*, const char*> values[] = {
        {"abc", "abc"}, {"99999999999999999", "99999999999999999"}, {"-1", "-1"}, {"12.5", "12.5"},
        {"1\nrnxmark: error: forged\x1b[2J", "1\\nrnxmark: error: forged\\x1b[2J"}};
    for (const auto& [value, shown] : values) {
        const child_result r = result_of(
            start_cli({"-q", (dir / "site.obs").string()}, RLIM_INFINITY, logs / "err.txt", value), logs / "err.txt");
        EXPECT_EQ(r.code, 2) << value;
        EXPECT_EQ(r.err, "rnxmark: error: SOURCE_DATE_EPOCH \"" + std::string(shown) +
                             "\" is no number of seconds from 1970 to the year 9999\n");
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{"site.obs"});
    // The last second that is still a date in the year 9999 everywhere.
    const child_result r = result_of(
        start_cli({"-q", (dir / "site.obs").string()}, RLIM_INFINITY, logs / "err.txt", "253402214400"),
        logs / "err.txt");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(read_file(dir / "site_0ms_offset.obs").find("9999-12-31 00:00:00   COMMENT"), std::string::npos);
}

// Inputs that are no regular file are refused before anything is written,
// and a FIFO without a writer does not make the run wait.
TEST(not_a_regular_file, is_refused_before_the_backup) {
    temp_folder dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.obs").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero.obs");
    fs::create_directory(dir / "folder.obs");
    for (const char* name : {"fifo.obs", "zero.obs", "folder.obs"}) {
        recording_log log;
        EXPECT_EQ(failure_of({(dir / name).string(), {0}}, log),
                  "cannot read " + quoted(dir / name) + ": not a regular file");
    }
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"fifo.obs", "folder.obs", "zero.obs"}));
}

// The files the run has open for writing in `dir`: the unnamed ones (Linux
// shows them as "#INODE (deleted)") and hidden named ones alike.
bool writing_in(pid_t pid, const temp_folder& dir) {
    const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code gone;
    for (fs::directory_iterator it(fds, gone), end; !gone && it != end; it.increment(gone)) {
        std::error_code unreadable;
        const fs::path target = fs::read_symlink(it->path(), unreadable);
        if (unreadable || target.parent_path() != dir.path()) continue;
        const std::string name = target.filename().string();
        if (name.starts_with(".rnxmark-") || name.ends_with(" (deleted)")) return true;
    }
    return false;
}

bool has_temporary(const temp_folder& dir) {
    for (const std::string& name : dir.names())
        if (name.starts_with(".rnxmark-")) return true;
    return false;
}

// A file made once, large enough that a run spends a while on each file it
// writes: an instrumented build is slow enough with less.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t large_size = 40'000'000;
#else
constexpr std::size_t large_size = 150'000'000;
#endif

const fs::path& large_file() {
    static const temp_folder folder;
    static const fs::path file = [] {
        const fs::path f = folder / "large.obs";
        std::string input = sizeable_file();
        while (input.size() < large_size) input += input.substr(9);
        write_file(f, input);
        return f;
    }();
    return file;
}

// A run of the command line on a copy of the large file, beside an older
// output (and an older backup when it is held during the backup), held
// with SIGSTOP while it writes the backup or the output and then sent
// `then`, with SIGCONT.
struct held_run {
    temp_folder dir;
    temp_folder logs;
    bool during_output;
    const char* preload;  // a library that changes what the system offers the run
    pid_t pid = -1;

    explicit held_run(bool output, const char* preloaded = nullptr) : during_output(output), preload(preloaded) {
        fs::copy_file(large_file(), dir / "site.obs");
        write_file(dir / "site_100ms_offset.obs", "older output");
        if (!during_output) write_file(dir / "site_backup.obs", "older backup");
    }

    // False when the run got past that point before it could be held:
    // such a round says nothing, and is tried again.
    bool hold_and_send(const std::function<void()>& then) {
        const fs::path err = logs / "err.txt";
        pid = start_cli({"-q", "-t", "100", (dir / "site.obs").string()}, RLIM_INFINITY, err, nullptr, [&] {
            if (preload) setenv("LD_PRELOAD", preload, 1);
            if (!std::freopen(err.c_str(), "w", stderr)) _exit(100);
        });
        const auto reached = [&] {
            if (!writing_in(pid, dir)) return false;
            return !during_output || fs::exists(dir / "site_backup.obs");
        };
        while (waitpid(pid, nullptr, WNOHANG) == 0) {
            if (!reached()) continue;
            kill(pid, SIGSTOP);
            int status = 0;
            waitpid(pid, &status, WUNTRACED);
            if (!WIFSTOPPED(status)) break;  // it ended meanwhile
            const bool held = reached();    // still writing once it stands still
            then();
            kill(pid, SIGCONT);
            if (held) return true;
        }
        waitpid(pid, nullptr, 0);
        return false;
    }

    // Held after its last check for a stop, the run still puts that file
    // in place, whole: then the round says nothing either.
    bool target_untouched() const {
        return during_output ? read_file(dir / "site_100ms_offset.obs") == "older output"
                             : read_file(dir / "site_backup.obs") == "older backup";
    }

    // Only the input and the older files are there, as they were.
    void expect_nothing_new() const {
        EXPECT_FALSE(has_temporary(dir));
        EXPECT_EQ(read_file(dir / "site_100ms_offset.obs"), "older output");
        EXPECT_EQ(read_file(dir / "site_backup.obs"), during_output ? read_file(large_file()) : "older backup");
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"site.obs", "site_100ms_offset.obs", "site_backup.obs"}));
    }
};

// Each signal that asks the command line to stop, sent while the backup or
// the output is being written: no temporary file stays, older files
// survive, and the exit code names the signal.
struct stop_case {
    const char* name;
    int signal;
    bool during_output;
    bool named_files = false;
};

// The sanitizers' runtime must come first among the libraries a program
// loads, which a preloaded one would not.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool can_preload = false;
#else
constexpr bool can_preload = true;
#endif

void PrintTo(const stop_case& c, std::ostream* os) { *os << c.name; }

class stop_signal_test : public ::testing::TestWithParam<stop_case> {};

TEST_P(stop_signal_test, cleans_up_and_says_so) {
    const stop_case& c = GetParam();
    if (c.named_files && !can_preload) GTEST_SKIP() << "no library can be preloaded under the sanitizers";
    for (int round = 0; round < 10; ++round) {
        held_run run(c.during_output, c.named_files ? RNXMARK_NO_UNNAMED_FILES : nullptr);
        if (!run.hold_and_send([&] { kill(run.pid, c.signal); })) continue;
        const child_result r = result_of(run.pid, run.logs / "err.txt");
        if (!run.target_untouched()) continue;
        EXPECT_EQ(r.code, 128 + c.signal);
        EXPECT_EQ(r.err, "rnxmark: error: " + quoted(run.dir / "site.obs") + ": stopped before the end\n");
        run.expect_nothing_new();
        return;
    }
    FAIL() << "the run was never held while writing";
}

INSTANTIATE_TEST_SUITE_P(
    signals, stop_signal_test,
    ::testing::Values(stop_case{"interrupt_during_backup", SIGINT, false},
                      stop_case{"terminate_during_backup", SIGTERM, false},
                      stop_case{"hangup_during_backup", SIGHUP, false},
                      stop_case{"interrupt_during_output", SIGINT, true},
                      stop_case{"terminate_during_output", SIGTERM, true},
                      stop_case{"hangup_during_output", SIGHUP, true},
                      // Where the files being written have a name, the run
                      // removes them itself.
                      stop_case{"interrupt_during_backup_named_files", SIGINT, false, true},
                      stop_case{"interrupt_during_output_named_files", SIGINT, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A hard stop (SIGKILL, which the out-of-memory killer sends too) gives the
// run no time to clean up: the files it was writing have no name yet, and
// go with it.
TEST(killed_run, leaves_only_the_input_and_the_older_files) {
    for (const bool during_output : {false, true}) {
        SCOPED_TRACE(during_output ? "during the output" : "during the backup");
        bool done = false;
        for (int round = 0; round < 10 && !done; ++round) {
            held_run run(during_output);
            if (!run.hold_and_send([&] { kill(run.pid, SIGKILL); })) continue;
            const child_result r = result_of(run.pid, run.logs / "err.txt");
            EXPECT_EQ(r.code, 128 + SIGKILL);
            run.expect_nothing_new();
            done = true;
        }
        EXPECT_TRUE(done) << "the run was never held while writing";
    }
}

// Without /proc (a container, a chroot) an unnamed file is named through
// its descriptor where the process may (root): a hard stop leaves nothing
// then either. Where it may not, the files being written have hidden
// names, and the next run in the folder removes what a killed one left.
TEST(killed_run, without_proc_leaves_nothing_the_next_run_keeps) {
    if (!can_preload) GTEST_SKIP() << "no library can be preloaded under the sanitizers";
    for (const bool during_output : {false, true}) {
        SCOPED_TRACE(during_output ? "during the output" : "during the backup");
        bool done = false;
        for (int round = 0; round < 10 && !done; ++round) {
            held_run run(during_output, RNXMARK_NO_PROC);
            if (!run.hold_and_send([&] { kill(run.pid, SIGKILL); })) continue;
            EXPECT_EQ(result_of(run.pid, run.logs / "err.txt").code, 128 + SIGKILL);
            if (geteuid() == 0) {
                EXPECT_FALSE(has_temporary(run.dir));
            }
            const child_result next = run_limited({"-q", "-t", "100", (run.dir / "site.obs").string()}, RLIM_INFINITY,
                                                  run.logs / "next.txt");
            EXPECT_EQ(next.code, 0) << next.err;
            EXPECT_FALSE(has_temporary(run.dir));
            done = true;
        }
        EXPECT_TRUE(done) << "the run was never held while writing";
    }
}

// Ctrl-C pressed again and again while the run stops: the first one stops
// it, the others do not cut its cleanup short. It ends by itself, saying
// so, with nothing left behind.
// Where the files being written have a name, an end before the cleanup
// would leave them behind.
TEST(repeated_interrupt, does_not_cut_the_cleanup_short) {
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named files" : "unnamed files");
        if (named && !can_preload) continue;  // as the stop test says
        bool done = false;
        for (int round = 0; round < 10 && !done; ++round) {
            held_run run(true, named ? RNXMARK_NO_UNNAMED_FILES : nullptr);
            if (!run.hold_and_send([&] { kill(run.pid, SIGINT); })) continue;
            int status = 0;
            while (waitpid(run.pid, &status, WNOHANG) == 0) kill(run.pid, SIGINT);
            if (!run.target_untouched()) continue;
            done = true;
            ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
            EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
            EXPECT_EQ(read_file(run.logs / "err.txt"),
                      "rnxmark: error: " + quoted(run.dir / "site.obs") + ": stopped before the end\n");
            run.expect_nothing_new();
        }
        EXPECT_TRUE(done) << "the run was never held while writing";
    }
}

// Under a memory limit (ulimit -v), a file with more marks than fit: the run
// says so, and leaves the input and its whole backup.
TEST(memory_limit, a_run_short_of_memory_says_so) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' shadow memory cannot be mapped under a memory limit";
#endif
    temp_folder dir;
    temp_folder logs;
    std::string input = "H1\nH2\nH3\n> 2019 06 12 10 15 30.0000000  0  1\nG01 a\n";
    const std::string mark = "> 2019 06 12 10 15 30.5000000  5  0\n";
    input.reserve(input.size() + 2'000'000 * mark.size());
    for (int i = 0; i < 2'000'000; ++i) input += mark;
    write_file(dir / "site.obs", input);
    const fs::path err = logs / "err.txt";
    const pid_t pid = start_cli({"-q", (dir / "site.obs").string()}, RLIM_INFINITY, err, nullptr, [&] {
        const rlim_t bytes = 40 << 20;
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_AS, &limit);
        if (!std::freopen(err.c_str(), "w", stderr)) _exit(100);
    });
    const child_result r = result_of(pid, err);
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err, "rnxmark: error: cannot process " + quoted(dir / "site.obs") +
                         ": memory ran out (a run holds its time marks and its read and write buffers in memory)\n");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"site.obs", "site_backup.obs"}));
    EXPECT_TRUE(read_file(dir / "site_backup.obs") == input);
}

// Standard streams a run may be started with by a service manager, cron or
// another program: closed, a pipe whose reader has gone, a full disk. None
// stops, changes or fails the run: both files are written as with a
// terminal, and the exit code is the same.
struct streams_case {
    const char* name;
    std::function<void()> set_up;  // in the child, before the program starts
};

void PrintTo(const streams_case& c, std::ostream* os) { *os << c.name; }

class standard_streams_test : public ::testing::TestWithParam<streams_case> {};

TEST_P(standard_streams_test, change_nothing_in_the_run) {
    temp_folder plain;
    temp_folder odd;
    temp_folder logs;
    const std::string input = sizeable_file();
    for (const temp_folder* dir : {&plain, &odd}) {
        write_file(*dir / "site.obs", input);
        write_file(*dir / "other.obs", input.substr(0, input.size() / 2));
    }
    const auto run_in = [&](const temp_folder& dir, const std::function<void()>& streams) {
        const pid_t pid = start_cli({"-t", "100", (dir / "site.obs").string(), (dir / "other.obs").string()},
                                    RLIM_INFINITY, logs / "err.txt", "1700000000", streams);
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    };
    const int expected = run_in(plain, [] {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
    });
    ASSERT_TRUE(WIFEXITED(expected));
    const int status = run_in(odd, GetParam().set_up);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), WEXITSTATUS(expected));
    EXPECT_EQ(odd.names(), plain.names());
    for (const std::string& name : plain.names()) EXPECT_TRUE(read_file(odd / name) == read_file(plain / name)) << name;
}

// A pipe whose reading end nobody holds, as after `| head -1`.
void pipe_without_reader(int fd) {
    int ends[2];
    if (::pipe(ends) != 0) _exit(102);
    ::close(ends[0]);
    ::dup2(ends[1], fd);
}

INSTANTIATE_TEST_SUITE_P(
    streams, standard_streams_test,
    ::testing::Values(streams_case{"all_closed",
                                   [] {
                                       for (int fd = 0; fd <= 2; ++fd) ::close(fd);
                                   }},
                      streams_case{"output_and_input_closed",
                                   [] {
                                       ::close(0);
                                       ::close(1);
                                   }},
                      streams_case{"pipes_without_reader",
                                   [] {
                                       pipe_without_reader(1);
                                       pipe_without_reader(2);
                                   }},
                      streams_case{"full_disk", [] {
                                       const int full = ::open("/dev/full", O_WRONLY);
                                       ::dup2(full, 1);
                                       ::dup2(full, 2);
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rnxmark
