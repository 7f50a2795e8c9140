// Bytes in memory as a run reads and writes them, so that the reads, the
// merge and whole runs are tried without a file system, thousands of times
// a second; files stay for what is about files (faults, names, signals).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "files/byte_sink.h"
#include "files/byte_source.h"
#include "run.h"
#include "run_core.h"

namespace rnxmark::testing {

class memory_source final : public byte_source {
public:
    explicit memory_source(std::string bytes, std::filesystem::path path = "site.obs")
        : bytes_(std::move(bytes)), size_(bytes_.size()), path_(std::move(path)) {}

    const std::filesystem::path& path() const override { return path_; }
    std::uint64_t size() const override { return size_; }
    std::size_t read_at(std::uint64_t offset, char* into, std::size_t size) const override;
    void check_unchanged() const override {
        if (changed_) changed();
    }

    // Another process writing into the file during a run: what the reads
    // see from now on, and the run will know it changed.
    void change_to(std::string bytes) {
        bytes_ = std::move(bytes);
        changed_ = true;
    }

private:
    std::string bytes_;
    std::uint64_t size_;
    std::filesystem::path path_;
    bool changed_ = false;
};

class memory_sink final : public byte_sink {
public:
    std::string bytes;

    void write(std::string_view more) override { bytes.append(more); }
    void copy(const byte_source& from, std::uint64_t offset, std::uint64_t length) override;
};

// A whole run on bytes in memory, with no backup: what a run of a file
// holding `input` writes as its output and its log. Its offsets and its
// mend are refused as a run refuses them; what the file is, is not looked at.
struct memory_run {
    std::optional<run_outcome> outcome;  // none: the run failed
    std::string error;                   // its message, when it failed
    std::string output;                  // the output, once put in place
};
memory_run run_in_memory(const std::string& input, const run_settings& settings, run_log& log,
                         const run_options& options = {});

}  // namespace rnxmark::testing
