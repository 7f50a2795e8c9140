// Reads a text file line by line in large blocks, in bounded memory: only the
// current block and a line that straddles two blocks are held.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"

namespace rnxmark {

struct text_line {
    std::string_view text;  // without its line end
    bool has_end = false;   // false only for a last line the file doesn't end
};

class line_reader {
public:
    static constexpr std::size_t default_block_size = std::size_t{1} << 20;

    // Fails with a run_error naming the file when it can't be opened.
    // check_encoding: every byte must be defined in the platform's encoding.
    line_reader(const std::filesystem::path& path, bool check_encoding,
                std::size_t block_size = default_block_size);

    // CR LF, LF and a lone CR each end a line. The view stays valid until the
    // next call. False at the end of the file.
    bool next(text_line& line);

    std::uint64_t bytes_read() const { return offset_; }

private:
    bool refill();
    [[noreturn]] void fail(const std::string& reason) const;

    struct file_closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    std::filesystem::path path_;
    std::unique_ptr<std::FILE, file_closer> file_;
    std::vector<char> block_;
    std::size_t pos_ = 0;        // next unread byte of the block
    std::size_t end_ = 0;        // bytes in the block
    std::size_t next_lf_ = 0;    // the first LF at or after pos_, or end_
    std::size_t next_cr_ = 0;    // the first CR at or after pos_, or end_
    std::uint64_t offset_ = 0;   // file bytes read so far
    std::string carry_;          // the start of a line that straddles blocks
    bool carry_returned_ = false;
    bool skip_lf_ = false;       // a CR ended the last block: an LF may follow
    bool eof_ = false;
    bool check_encoding_;
    platform::encoding_check encoding_;
};

}  // namespace rnxmark
