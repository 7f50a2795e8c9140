// phase_times FILE: how long each phase of a run takes on FILE, each on its
// own, as the run does them: the backup, the first read, and the second read
// both ways (copying the lines as they stand, and rewriting them line by
// line); then both reads (copying, the output written behind the first
// read) with the backup beside them on a second thread, as a run has them. The copies go beside FILE and are removed.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "files/file_source.h"
#include "rinex/first_read.h"
#include "files/output_file.h"
#include "run.h"
#include "rinex/second_read.h"
#include "rinex/trailing_output.h"

namespace {

using clock_type = std::chrono::steady_clock;

template <typename F>
double seconds_of(F&& f) {
    const auto start = clock_type::now();
    f();
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: phase_times FILE\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path file = argv[1];
    const fs::path copy = file.parent_path() / "phase_times.copy";
    try {
        const rnxmark::input_file file_read(file);
        const rnxmark::file_source input(file_read, file_read.identity());
        rnxmark::run_settings s;
        s.shift = {100, 250};

        const double backup = seconds_of([&] { rnxmark::copy_file_atomically(input, copy); });
        fs::remove(copy);
        rnxmark::output_plan plan;
        const double first = seconds_of([&] { plan = rnxmark::read_first(input, s, nullptr); });
        const auto second_read = [&](rnxmark::byte_moving way, const fs::path& to) {
            rnxmark::silent_log log;
            rnxmark::output_file out(to, 0644);
            const std::vector<std::string> notes{"note"};
            rnxmark::merge_time_marks({input, plan, notes}, way, out, log, nullptr);
            out.commit();
        };
        double second[2] = {};
        for (const auto way : {rnxmark::byte_moving::copy, rnxmark::byte_moving::rewrite}) {
            second[way == rnxmark::byte_moving::rewrite] = seconds_of([&] { second_read(way, copy); });
            fs::remove(copy);
        }
        const fs::path output = file.parent_path() / "phase_times.output";
        bool trailed = false;
        const double together = seconds_of([&] {
            std::thread backup_thread([&] { rnxmark::copy_file_atomically(input, copy); });
            rnxmark::silent_log log;
            rnxmark::output_file out(output, 0644);
            const std::vector<std::string> notes{"note"};
            rnxmark::trailing_output behind(input, s, notes, out, nullptr, rnxmark::run_options{}.trail_margin_ms);
            plan = rnxmark::read_first(input, s, nullptr, {},
                                       [&](const rnxmark::first_read_point& p) { behind.seen(p); });
            trailed = behind.finish({input, plan, notes}, rnxmark::byte_moving::copy, log);
            if (trailed) out.commit();
            backup_thread.join();
            if (!trailed) second_read(rnxmark::byte_moving::copy, output);
        });
        fs::remove(copy);
        fs::remove(output);
        std::printf("backup %.3f s, first read %.3f s, second read copying %.3f s, rewriting %.3f s; "
                    "both reads beside the backup, the output %s %.3f s (%zu marks)\n",
                    backup, first, second[0], second[1], trailed ? "behind the first read" : "after it", together,
                    plan.marks.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "phase_times: %s\n", e.what());
        fs::remove(copy);
        fs::remove(file.parent_path() / "phase_times.output");
        return 1;
    }
    return 0;
}
