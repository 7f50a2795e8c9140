/*
 * Runs the program's core on a string instead of files. The run reads through memory_source and
 * writes into the memory_sink that memory_writes hands out. The bytes reach memory_run only when
 * the output is committed, so a run that never commits leaves its output empty.
 */
#include "memory_bytes.h"

#include <algorithm>
#include <cstring>

namespace rnxmark::testing {

std::size_t memory_source::read_at(std::uint64_t offset, char* into, std::size_t size) const {
    // Checked before the subtraction below, which is unsigned and would wrap for an offset past
    // the end. The length is that of the current bytes, which change_to may have made shorter than
    // size() says.
    if (offset >= bytes_.size()) return 0;
    const std::size_t n = std::min<std::uint64_t>(size, bytes_.size() - offset);
    std::memcpy(into, bytes_.data() + offset, n);
    return n;
}

void memory_sink::copy(const byte_source& from, std::uint64_t offset, std::uint64_t length) {
    char block[4096];
    while (length > 0) {
        const std::size_t n = from.read_at(offset, block, std::min<std::uint64_t>(length, sizeof block));
        // Nothing read while bytes are still due means the source ended early; going on would
        // never bring length down to zero.
        if (n == 0) from.changed();
        bytes.append(block, n);
        offset += n;
        length -= n;
    }
}

namespace {

class memory_writes final : public run_writes {
public:
    explicit memory_writes(memory_run& result) : result_(result) {}

    // Opened again, the output starts anew, as a new file does.
    byte_sink& open_output(stop_request) override {
        sink_.bytes.clear();
        return sink_;
    }
    void finish_backup() override {}
    void commit_output(run_log&) override { result_.output = std::move(sink_.bytes); }

private:
    memory_run& result_;
    memory_sink sink_;
};

}  // namespace

memory_run run_in_memory(const std::string& input, const run_settings& settings, run_log& log,
                         const run_options& options) {
    memory_run result;
    const memory_source source(input, settings.log_file.empty() ? "site.obs" : settings.log_file);
    memory_writes writes(result);
    try {
        // As a run from a file refuses its offsets and its mend, before anything is written.
        check_offsets(source.path(), settings);
        const mend_decision mend = judge_bytes(source, {}, {settings, options, log});
        // The mend judged above is handed on, so the run works from that one decision.
        result.outcome = run_bytes(source, {}, writes, {settings, options, log}, mend);
    } catch (const run_error& e) {
        result.error = e.what();
        // An error may come after the output was committed, and a failed run must show none.
        result.output.clear();
    }
    return result;
}

}  // namespace rnxmark::testing
