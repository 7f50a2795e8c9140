// The input file as the run reads it: its bytes through the one handle the
// run opened, and its identity as it was once every check was made, which
// tells whether anyone changed it since.
#pragma once

#include "files/byte_source.h"
#include "files/input_file.h"

namespace rnxmark {

class file_source final : public byte_source {
public:
    file_source(const input_file& input, const platform::file_identity& before) : input_(input), before_(before) {}

    const std::filesystem::path& path() const override { return input_.path(); }
    std::uint64_t size() const override { return before_.size; }
    std::size_t read_at(std::uint64_t offset, char* into, std::size_t size) const override {
        return input_.read_at(offset, into, size);
    }
    void check_unchanged() const override {
        if (input_.identity() != before_) changed();
    }
    platform::native_file file() const override { return input_.handle(); }

    const input_file& input() const { return input_; }

private:
    const input_file& input_;
    platform::file_identity before_;
};

}  // namespace rnxmark
