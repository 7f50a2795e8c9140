// Ended from outside while it writes (the Task Manager, TerminateProcess, a
// crash), the command line leaves no file but the input and the older ones:
// the files it was writing are marked for deletion until they are whole,
// and the system removes them with the process.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "held_open.h"
#include "recording_log.h"
#include "run.h"
#include "temp_folder.h"

namespace rnxmark {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::temp_folder;
using testing::write_file;

// The program as Windows names it: a path of the build machine's own (Wine
// runs the tests) is on drive Z:.
std::wstring program() {
    std::string path = RNXMARK_BINARY;
    if (path.starts_with("/")) path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return fs::path(path).wstring();
}

// About 100 MB of epochs, with a mark after each tenth: a run writes each
// file long enough to be caught at it.
const std::string& large_input() {
    static const std::string text = [] {
        std::string block;
        for (int i = 0; i < 20000; ++i) {
            char line[80];
            std::snprintf(line, sizeof line, "> 2019 06 12 %02d %02d %02d.0000000  0  1\r\n", i / 3600, i / 60 % 60,
                          i % 60);
            block += line;
            block += "G01" + std::string(100, 'x') + "\r\n";
            if (i % 10 == 0) {
                std::snprintf(line, sizeof line, "> 2019 06 12 %02d %02d %02d.5000000  5  0\r\n", i / 3600,
                              i / 60 % 60, i % 60);
                block += line;
            }
        }
        std::string all = "H1\r\nH2\r\nH3\r\n";
        while (all.size() < 100'000'000) all += block;
        return all;
    }();
    return text;
}

bool has_temporary(const temp_folder& dir) {
    for (const std::string& name : dir.names())
        if (name.starts_with(".rnxmark-")) return true;
    return false;
}

// A hidden file with bytes in it: the run is writing it, so it is marked
// for deletion (between its creation and the mark, a kill leaves the empty
// file for the next run to remove, as the test below shows).
bool writes_temporary(const temp_folder& dir) {
    for (const std::string& name : dir.names()) {
        std::error_code error;
        if (name.starts_with(".rnxmark-") && fs::file_size(dir / name, error) > 0 && !error) return true;
    }
    return false;
}

PROCESS_INFORMATION start(const fs::path& input) {
    std::wstring command = L"\"" + program() + L"\" -q -t 100 \"" + input.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process))
        ADD_FAILURE() << "cannot start the program: error " << GetLastError();
    return process;
}

TEST(terminated_run, leaves_only_the_input_and_the_older_files) {
    for (const bool during_output : {false, true}) {
        SCOPED_TRACE(during_output ? "during the output" : "during the backup");
        bool done = false;
        for (int round = 0; round < 10 && !done; ++round) {
            temp_folder dir;
            write_file(dir / "site.obs", large_input());
            write_file(dir / "site_100ms_offset.obs", "older output");
            write_file(dir / "site_backup.obs", "older backup");
            const PROCESS_INFORMATION process = start(dir / "site.obs");
            ASSERT_NE(process.hProcess, nullptr);
            const auto reached = [&] {
                if (!writes_temporary(dir)) return false;
                return !during_output || fs::file_size(dir / "site_backup.obs") == large_input().size();
            };
            bool ended = false;
            while (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
                if (!reached()) continue;
                TerminateProcess(process.hProcess, 9);
                WaitForSingleObject(process.hProcess, INFINITE);
                ended = true;
            }
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
            // The system removes a file marked for deletion as the last
            // handle goes, which may come a moment after the process.
            for (int wait = 0; wait < 50 && has_temporary(dir); ++wait) Sleep(100);
            // A run that put its file in place before it was ended says
            // nothing: it is tried again.
            const bool untouched = during_output ? read_file(dir / "site_100ms_offset.obs") == "older output"
                                                 : read_file(dir / "site_backup.obs") == "older backup";
            if (!ended || !untouched) continue;
            done = true;
            EXPECT_EQ(dir.names(), (std::vector<std::string>{"site.obs", "site_100ms_offset.obs", "site_backup.obs"}));
            EXPECT_EQ(read_file(dir / "site_100ms_offset.obs"), "older output");
            const std::string backup = read_file(dir / "site_backup.obs");
            EXPECT_TRUE(during_output ? backup == large_input() : backup == "older backup");
        }
        EXPECT_TRUE(done) << "the run was never ended while writing";
    }
}

// What a run killed before it could mark its file leaves, the next run in
// the folder removes; a hidden file that a process holds stays.
TEST(terminated_run, leftovers_are_removed_by_the_next_run_and_those_held_kept) {
    temp_folder dir;
    write_file(dir / "site.obs", large_input().substr(0, 100'000));
    for (const char* name : {".rnxmark-0123abcd.tmp", ".rnxmark-89abcdef.tmp", ".rnxmark-notours.tmp"})
        write_file(dir / name, "leftover");
    {
        const testing::held_open held(dir / ".rnxmark-89abcdef.tmp");
        testing::recording_log log;
        ASSERT_EQ(run({(dir / "site.obs").string(), {100}}, log), run_outcome::written);
    }
    EXPECT_EQ(dir.names(), (std::vector<std::string>{".rnxmark-89abcdef.tmp", ".rnxmark-notours.tmp", "site.obs",
                                                     "site_100ms_offset.obs", "site_backup.obs"}));
}

}  // namespace
}  // namespace rnxmark
