// Faults from outside the run: a disk that fills up, an input that vanishes
// or changes between the two reads. Each leaves the input as it was, no
// partial output and no temporary file. We run as root in CI, so a full disk
// is made with a file-size limit rather than with permissions.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "recording_log.h"
#include "run.h"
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
    int code;
    std::string err;
};

// Runs the command line with files limited to max_bytes, writes past that
// failing with EFBIG instead of killing the process.
child_result run_limited(const std::vector<std::string>& args, rlim_t max_bytes, const fs::path& err_file) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{max_bytes, max_bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        if (!std::freopen(err_file.c_str(), "w", stderr)) _exit(100);
        std::vector<char*> argv{const_cast<char*>(RNXMARK_BINARY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(RNXMARK_BINARY, argv.data());
        _exit(101);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(err_file)};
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
    EXPECT_EQ(r.err, "rnxmark: error: cannot write " + (dir / c.failing).string() + ": File too large\n");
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

// Changes the input once the first read is done: the run logs its counts
// between the two reads.
struct change_case {
    const char* name;
    std::function<void(const fs::path&)> change;
};

void PrintTo(const change_case& c, std::ostream* os) { *os << c.name; }

class input_change_test : public ::testing::TestWithParam<change_case> {};

TEST_P(input_change_test, between_the_reads_fails_and_writes_no_output) {
    temp_folder dir;
    const fs::path file = dir / "site.obs";
    write_file(file, sizeable_file());

    struct changing_log : recording_log {
        std::function<void()> on_counts;
        void append(std::string_view t) override {
            recording_log::append(t);
            if (t.starts_with("time marks, valid:")) on_counts();
        }
    } log;
    log.on_counts = [&] { GetParam().change(file); };

    std::string reason;
    try {
        run({file.string(), 100, false, 250}, log);
    } catch (const run_error& e) {
        reason = e.what();
    }
    EXPECT_TRUE(reason.starts_with("cannot read " + file.string() + ": ")) << reason;
    for (const std::string& name : dir.names())
        EXPECT_TRUE(name == "site.obs" || name == "site_backup.obs") << name;
}

INSTANTIATE_TEST_SUITE_P(
    changes, input_change_test,
    ::testing::Values(
        change_case{"vanishes", [](const fs::path& f) { fs::remove(f); }},
        change_case{"grows", [](const fs::path& f) { write_file(f, read_file(f) + "G01 more\n"); }},
        change_case{"same_size_other_marks",
                    [](const fs::path& f) {
                        std::string text = read_file(f);
                        const std::size_t mark = text.find("  5  0\n");
                        text.replace(mark, 7, "  0  0\n");
                        write_file(f, text);
                    }},
        change_case{"same_size_same_marks_later_mtime",
                    [](const fs::path& f) {
                        std::string text = read_file(f);
                        text[text.find("G01x") + 3] = 'y';
                        write_file(f, text);
                        fs::last_write_time(f, fs::last_write_time(f) + std::chrono::seconds(1));
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rnxmark
