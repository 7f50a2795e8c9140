// A whole run on arbitrary bytes: it finishes or fails with a message, never
// crashes; copying the lines as they stand and rewriting them line by line
// give the same bytes, and those the plain in-memory passes give; the input
// is untouched and no temporary file stays behind.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform.h"
#include "reference_passes.h"
#include "run.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The output's bytes, or the error without the folder's name; `written`
// says which.
std::string one_run(const fs::path& dir, const std::string& input, rnxmark::run_settings s, bool copy,
                    bool& written) {
    written = false;
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "site.obs";
    std::ofstream(file, std::ios::binary) << input;
    s.log_file = file.string();
    rnxmark::silent_log log;
    std::string result = "none";
    try {
        if (rnxmark::run(s, log, {copy}) == rnxmark::run_outcome::written) {
            result = "written, but no output";
            for (const auto& e : fs::directory_iterator(dir))
                if (e.path().filename().string().find("ms_offset") != std::string::npos) {
                    result = slurp(e.path());
                    written = true;
                }
        }
    } catch (const rnxmark::run_error& e) {
        result = e.what();
        result.erase(0, result.find(": "));
    }
    if (slurp(file) != input) std::abort();
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with(".")) std::abort();  // a temporary file stayed
    return result;
}

}  // namespace

// Both runs of an input must write the same header notes.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SOURCE_DATE_EPOCH", "1780300800", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    rnxmark::run_settings s;
    s.offset = static_cast<std::int8_t>(data[0]) * 37;
    s.duplicate = data[1] & 1;
    s.offset2 = static_cast<std::int8_t>(data[1]) * 53;
    const std::string input(reinterpret_cast<const char*>(data) + 2, size - 2);
    const fs::path dir = fs::temp_directory_path() / ("rnxmark-fuzz-run-" + std::to_string(::getpid()));
    // Gone after each input: a fuzzing session ends by exiting from within
    // the fuzzer, where nothing of ours would clean up.
    const struct removal {
        const fs::path& dir;
        ~removal() { fs::remove_all(dir); }
    } remove_dir{dir};
    bool written = false;
    const std::string copied = one_run(dir, input, s, true, written);
    const std::string rewritten = one_run(dir, input, s, false, written);
    if (copied != rewritten) {
        std::fprintf(stderr, "copying gave:\n%s\nrewriting gave:\n%s\n", copied.c_str(), rewritten.c_str());
        std::abort();
    }
    // What was written is what the passes written plainly give.
    if (!written) return 0;
    const rnxmark::testing::reference_result expected =
        rnxmark::testing::reference_run(input, s, std::string(rnxmark::platform::native_line_end()));
    if (expected.failed || expected.outcome != rnxmark::run_outcome::written || copied != expected.output) {
        std::fprintf(stderr, "the run gave:\n%s\nthe passes give:\n%s\n", copied.c_str(), expected.output.c_str());
        std::abort();
    }
    return 0;
}
