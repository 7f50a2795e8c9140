// phase_times FILE: how long each phase of a run takes on FILE, each on its
// own, as the run does them: the backup, the first read, the first read
// beside the backup on a second thread, and the second read both ways
// (copying the lines as they stand, and rewriting them line by line). The
// copies go beside FILE and are removed.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "first_read.h"
#include "output_file.h"
#include "second_read.h"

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
        const rnxmark::input_file input(file);
        rnxmark::run_settings s;
        s.offset = 100;
        s.duplicate = true;
        s.offset2 = 250;

        const double backup = seconds_of([&] { rnxmark::copy_file_atomically(input, copy); });
        fs::remove(copy);
        rnxmark::output_plan plan;
        const double first = seconds_of([&] { plan = rnxmark::read_first(input, s, nullptr); });
        const double both = seconds_of([&] {
            std::thread backup_thread([&] { rnxmark::copy_file_atomically(input, copy); });
            plan = rnxmark::read_first(input, s, nullptr);
            backup_thread.join();
        });
        fs::remove(copy);
        const auto marks = rnxmark::order_time_marks(plan.events_off);
        double second[2] = {};
        for (const auto way : {rnxmark::byte_moving::copy, rnxmark::byte_moving::rewrite}) {
            rnxmark::silent_log log;
            second[way == rnxmark::byte_moving::rewrite] = seconds_of([&] {
                rnxmark::output_file out(copy, 0644);
                rnxmark::merge_time_marks(input, plan, marks, {"note"}, way, out, log, nullptr);
                out.commit();
            });
            fs::remove(copy);
        }
        std::printf("backup %.3f s, first read %.3f s, both on two threads %.3f s, "
                    "second read copying %.3f s, rewriting %.3f s (%zu marks)\n",
                    backup, first, both, second[0], second[1], marks.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "phase_times: %s\n", e.what());
        fs::remove(copy);
        return 1;
    }
    return 0;
}
