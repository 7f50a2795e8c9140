// What happens around a run on a real file system must never cost the
// operator an older backup or output, nor the input: a log stream that is
// one of the run's files, an input written while it is copied, an input
// emptied by the shell, a folder swapped for a link while the run goes on,
// a folder that may be written but not listed, a stop that comes once the
// run is done, and the hidden files of killed runs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <thread>

#include "exif_photo.h"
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

const std::string site =
    "H1\nH2\nH3\n> 2019 06 12 10 15 30.0000000  0  1\nG01 a\n"
    "> 2019 06 12 10 15 30.1000000  5  0\n> 2019 06 12 10 15 30.2000000  0  1\nG01 b\n";
// Its mark goes after the last epoch: the run warns on standard error.
const std::string site_with_warning = site + "> 2019 06 12 10 15 31.0000000  5  0\n";

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

int wait_for(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The command line in a child, `streams` setting up its standard streams.
pid_t start_cli(const std::vector<std::string>& args, const std::function<void()>& streams) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
        streams();
        std::vector<char*> argv{const_cast<char*>(RNXMARK_BINARY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(RNXMARK_BINARY, argv.data());
        _exit(127);
    }
    return pid;
}

void redirect(int fd, const fs::path& file, int flags) {
    const int opened = ::open(file.c_str(), flags, 0644);
    if (opened < 0) _exit(101);
    ::dup2(opened, fd);
    ::close(opened);
}

// A folder with the input and an older backup and output.
struct older_files {
    temp_folder dir;
    fs::path input = dir / "site.obs";
    fs::path backup = dir / "site_backup.obs";
    fs::path output = dir / "site_100ms_offset.obs";

    explicit older_files(const std::string& text = site) {
        write_file(input, text);
        write_file(backup, "older backup");
        write_file(output, "older output");
    }

    void expect_older_files() const {
        EXPECT_EQ(read_file(backup), "older backup");
        EXPECT_EQ(read_file(output), "older output");
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"site.obs", "site_100ms_offset.obs", "site_backup.obs"}));
    }
};

// The shell's redirections onto a file of the batch: `>> F`, `1<> F`, `> F`,
// onto the input, the backup or the output of the run, the image log beside
// the input, another run's output (the unmended twin of a mended run's), or a
// photo of the --photos folder (a JPEG, or the raw beside it).
struct stream_case {
    const char* name;
    int fd;            // 1 or 2
    const char* file;  // "input", "backup", "output", "image log", "photo" or "raw"
    int flags;
    std::string said;  // on the other stream, before the file's name
    bool replaced;     // the run writes that file itself
    std::vector<std::string> args{};  // besides -t 100 and the input; "CARD" is the photos folder
};

void PrintTo(const stream_case& c, std::ostream* os) { *os << c.name; }

class log_stream_test : public ::testing::TestWithParam<stream_case> {};

TEST_P(log_stream_test, that_is_a_file_of_the_batch_is_refused_before_anything_is_written) {
    const stream_case& c = GetParam();
    older_files f(site_with_warning);
    write_file(f.dir / "site.MRK", "an image log, never read by a refused run\n");
    temp_folder logs, photos;
    testing::write_card(photos / "card", {1.0, 2.0, 3.0});
    const fs::path shots = photos / "card" / "DCIM" / "100MSDCF";
    const std::string file = c.file;
    const fs::path target = file == "input"       ? f.input
                            : file == "backup"    ? f.backup
                            : file == "output"    ? f.output
                            : file == "image log" ? f.dir / "site.MRK"
                            : file == "photo"     ? shots / "DSC00001.JPG"
                                                  : shots / "DSC00001.ARW";
    const std::string before = read_file(target);
    std::vector<std::string> args{"-t", "100"};
    for (const std::string& arg : c.args) args.push_back(arg == "CARD" ? (photos / "card").string() : arg);
    args.push_back(f.input.string());
    const fs::path other = logs / "other.txt";
    const int code = wait_for(start_cli(args, [&] {
        redirect(c.fd, target, c.flags);
        redirect(c.fd == 1 ? 2 : 1, other, O_WRONLY | O_CREAT | O_TRUNC);
    }));
    EXPECT_EQ(code, 2);
    const bool photo = file == "photo" || file == "raw";
    EXPECT_EQ(read_file(other), "rnxmark: error: " + std::string(c.fd == 1 ? "standard output" : "standard error") +
                                    " is " + c.said + quoted(target) + (photo ? " of the --photos folder" : "") + ": " +
                                    (c.replaced ? "the run would replace it while writing its log into it"
                                                : "the run would write its log into it") +
                                    "; nothing was written\n");
    // What the shell itself did to the file stays; the run added nothing.
    EXPECT_EQ(read_file(target), (c.flags & O_TRUNC) ? "" : before);
    EXPECT_EQ(read_file(f.input), file == "input" ? read_file(target) : site_with_warning);
    EXPECT_EQ(read_file(f.backup), file == "backup" ? read_file(target) : "older backup");
    EXPECT_EQ(read_file(f.output), file == "output" ? read_file(target) : "older output");
    EXPECT_EQ(f.dir.names().size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    redirections, log_stream_test,
    ::testing::Values(
        stream_case{"output_appended_to_the_input", 1, "input", O_WRONLY | O_APPEND, "the input file ", false},
        stream_case{"output_read_write_on_the_input", 1, "input", O_RDWR, "the input file ", false},
        stream_case{"output_truncating_the_input", 1, "input", O_WRONLY | O_TRUNC, "the input file ", false},
        stream_case{"error_appended_to_the_input", 2, "input", O_WRONLY | O_APPEND, "the input file ", false},
        stream_case{"output_appended_to_the_backup", 1, "backup", O_WRONLY | O_APPEND, "the backup file ", true},
        stream_case{"error_appended_to_the_output", 2, "output", O_WRONLY | O_APPEND, "the output file ", true},
        stream_case{"error_appended_to_the_image_log", 2, "image log", O_WRONLY | O_APPEND, "the image log ", false},
        stream_case{"output_appended_to_the_unmended_output_of_a_mend", 1, "output", O_WRONLY | O_APPEND,
                    "an output file of another run ", false, {"--mend", "--photos", "CARD"}},
        stream_case{"output_appended_to_a_photo", 1, "photo", O_WRONLY | O_APPEND, "the photo ", false,
                    {"--photos", "CARD"}},
        stream_case{"error_appended_to_the_raw_beside_a_jpeg", 2, "raw", O_WRONLY | O_APPEND, "the photo ", false,
                    {"--check", "--photos", "CARD"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(log_stream, both_on_the_input_write_nothing_at_all) {
    older_files f(site_with_warning);
    const int code = wait_for(start_cli({"-t", "100", f.input.string()}, [&] {
        redirect(1, f.input, O_WRONLY | O_APPEND);
        ::dup2(1, 2);
    }));
    EXPECT_EQ(code, 2);
    EXPECT_EQ(read_file(f.input), site_with_warning);
    f.expect_older_files();
}

TEST(backup, of_an_input_written_during_the_copy_is_not_kept) {
    older_files f;
    recording_log log;
    run_options options;
    options.backup_copied = [&] {
        std::FILE* appended = std::fopen(f.input.c_str(), "a");
        std::fputs("G01 written meanwhile\n", appended);
        std::fclose(appended);
    };
    try {
        run({f.input.string(), {100}}, log, options);
        ADD_FAILURE() << "a run over a changing input must fail";
    } catch (const run_error& e) {
        EXPECT_EQ(std::string(e.what()), "cannot read " + quoted(f.input) + ": the file changed during the run");
    }
    f.expect_older_files();
}

TEST(empty_input, keeps_an_earlier_backup_that_holds_something) {
    older_files f("");
    recording_log log;
    try {
        run({f.input.string(), {100}}, log);
        ADD_FAILURE() << "an empty input must not replace a backup";
    } catch (const run_error& e) {
        EXPECT_EQ(std::string(e.what()), "cannot process " + quoted(f.input) + ": the file is empty, and the earlier backup " +
                                             quoted(f.backup) + " is kept; nothing was written");
    }
    EXPECT_EQ(log.text, "");
    f.expect_older_files();

    // Without a backup, or over an empty one, it is warned about as ever,
    // and its empty backup written.
    for (const bool empty_backup : {false, true}) {
        temp_folder dir;
        write_file(dir / "site.obs", "");
        if (empty_backup) write_file(dir / "site_backup.obs", "");
        recording_log plain;
        EXPECT_EQ(run({(dir / "site.obs").string(), {100}}, plain), run_outcome::no_events);
        EXPECT_EQ(plain.warnings, std::vector<std::string>{"no valid events found in observation file"});
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"site.obs", "site_backup.obs"}));
    }
}

// The folder is renamed once the run has checked it, and a link to another
// folder put in its place: the files go where the input is, and the other
// folder gets nothing.
TEST(folder, swapped_for_a_link_after_the_checks_is_not_followed) {
    temp_folder top;
    fs::create_directory(top / "flight");
    fs::create_directory(top / "elsewhere");
    write_file(top / "flight" / "site.obs", site);
    recording_log log;
    run_options options;
    options.after_checks = [&] {
        fs::rename(top / "flight", top / "moved");
        fs::create_directory_symlink(top / "elsewhere", top / "flight");
    };
    ASSERT_EQ(run({(top / "flight" / "site.obs").string(), {100}}, log, options), run_outcome::written);
    EXPECT_EQ(names_in(top / "moved"),
              (std::vector<std::string>{"site.obs", "site_100ms_offset.obs", "site_backup.obs"}));
    EXPECT_EQ(read_file(top / "moved" / "site_backup.obs"), site);
    EXPECT_TRUE(fs::is_empty(top / "elsewhere"));
}

// A drop box: others may put files in, not list them. The run writes both
// files and says that the folder could not be flushed, without calling
// them unwritten. Root reads any folder, so it runs as nobody then.
TEST(folder, that_may_be_written_but_not_listed_gets_both_files) {
    temp_folder top;
    const fs::path box = top / "box";
    fs::create_directory(box);
    write_file(box / "site.obs", site);
    const bool as_root = geteuid() == 0;
    constexpr uid_t nobody = 65534;
    if (as_root) {
        ASSERT_EQ(::chown(box.c_str(), nobody, nobody), 0);
        ::chmod((box / "site.obs").c_str(), 0644);
    }
    ::chmod(top.path().c_str(), 0755);
    ::chmod(box.c_str(), 0333);
    temp_folder logs;
    ::chmod(logs.path().c_str(), 0777);
    const fs::path err = logs / "err.txt";
    const int code = wait_for(start_cli({"-q", "-t", "100", (box / "site.obs").string()}, [&] {
        redirect(2, err, O_WRONLY | O_CREAT | O_TRUNC);
        if (as_root && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(102);
    }));
    ::chmod(box.c_str(), 0755);
    EXPECT_EQ(code, 0) << read_file(err);
    EXPECT_EQ(read_file(err), "rnxmark: warning: " + quoted(box / "site.obs") + ": the folder " + quoted(box) +
                                  " could not be flushed (Permission denied): the new names of the backup and the "
                                  "output may not survive a power cut\n");
    EXPECT_EQ(read_file(box / "site_backup.obs"), site);
    EXPECT_TRUE(fs::exists(box / "site_100ms_offset.obs"));
}

// A stop that arrives once the output has its name ends nothing: the run is
// done. The run is held in its last write of the log (to a pipe with no
// room for it) until its output is there, and stopped then.
TEST(late_stop, after_the_output_is_named_does_not_fail_the_run) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        temp_folder dir;
        write_file(dir / "site.obs", site);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        const int room = ::fcntl(ends[1], F_GETPIPE_SZ);
        ASSERT_GT(room, 0);
        // The log's last lines come once the output is named; all before
        // them fits, they do not.
        const std::string log_before_last_line =
            "processing started\nloading RINEX file, please be patient\ntime marks, valid: 1, invalid: 0\n"
            "time offset [ms]: 100\nmoving events: 100%\nwriting output file\n";
        const std::string filler(static_cast<std::size_t>(room) - log_before_last_line.size(), '.');
        ASSERT_EQ(::write(ends[1], filler.data(), filler.size()), static_cast<ssize_t>(filler.size()));
        const pid_t pid = start_cli({"-t", "100", (dir / "site.obs").string()}, [&] {
            ::dup2(ends[1], 1);
            ::close(ends[0]);
        });
        ::close(ends[1]);
        while (!fs::exists(dir / "site_100ms_offset.obs")) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::kill(pid, signal);
        std::string said;
        char block[4096];
        for (ssize_t n; (n = ::read(ends[0], block, sizeof block)) > 0;) said.append(block, static_cast<std::size_t>(n));
        ::close(ends[0]);
        EXPECT_EQ(wait_for(pid), 0);
        EXPECT_NE(said.find("processing finished\n"), std::string::npos) << said.substr(filler.size());
    }
}

bool holds_lock(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) ::close(fd);
    return !free;
}

// Hidden files that a killed run left are removed by the next run in the
// folder; one that a running process holds is not, nor any other file.
TEST(leftovers, of_killed_runs_are_removed_and_those_in_use_kept) {
    temp_folder dir;
    write_file(dir / "site.obs", site);
    for (const char* name : {".rnxmark-0123abcd.tmp", ".rnxmark-89abcdef.tmp", ".rnxmark-notours.tmp",
                             ".rnxmark-0123abcd.tmp.keep"})
        write_file(dir / name, "leftover");
    const int held = ::open((dir / ".rnxmark-89abcdef.tmp").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    ASSERT_TRUE(holds_lock(dir / ".rnxmark-89abcdef.tmp"));
    recording_log log;
    ASSERT_EQ(run({(dir / "site.obs").string(), {100}}, log), run_outcome::written);
    ::close(held);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{".rnxmark-0123abcd.tmp.keep", ".rnxmark-89abcdef.tmp",
                                                     ".rnxmark-notours.tmp", "site.obs", "site_100ms_offset.obs",
                                                     "site_backup.obs"}));
}

}  // namespace
}  // namespace rnxmark
