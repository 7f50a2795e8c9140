#include "log_streams.h"

#include "console.h"
#include "files/platform.h"
#include "run_error.h"
#include "files/run_paths.h"

namespace rnxmark {
namespace {

struct role_of_file {
    std::filesystem::path path;
    const char* role;
    const char* damage;
};

std::vector<role_of_file> files_of_run(const std::string& file, const run_settings& s) {
    const std::filesystem::path input = platform::path_from_utf8(file);
    return {{input, "the input file", "the run would write its log into it"},
            {backup_path(input), "the backup file", "the run would replace it while writing its log into it"},
            {output_path(input, s.offset, s.duplicate, s.offset2, s.mend), "the output file",
             "the run would replace it while writing its log into it"}};
}

}  // namespace

std::string log_stream_refusal(const std::vector<std::string>& files, const run_settings& settings,
                               const std::vector<log_stream>& streams, std::FILE*& safe) {
    std::string refusal;
    std::vector<bool> unsafe(streams.size(), false);
    for (const std::string& file : files) {
        for (const role_of_file& f : files_of_run(file, settings)) {
            for (std::size_t i = 0; i < streams.size(); ++i) {
                if (unsafe[i] || !platform::is_same_file(console::file_of(streams[i].stream), f.path)) continue;
                unsafe[i] = true;
                if (refusal.empty())
                    refusal = std::string(streams[i].name) + " is " + f.role + " " + quoted(f.path) + ": " + f.damage;
            }
        }
    }
    safe = nullptr;
    for (std::size_t i = 0; i < streams.size() && !refusal.empty(); ++i)
        if (!unsafe[i]) {
            safe = streams[i].stream;
            break;
        }
    return refusal;
}

}  // namespace rnxmark
