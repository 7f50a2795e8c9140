// A file kept open by someone else, as a text viewer keeps the file it
// shows: it reads, and lets others read and write meanwhile.
#pragma once

#include <filesystem>
#include <memory>

namespace rnxmark::testing {

class held_open {
public:
    // Throws when the file cannot be opened.
    explicit held_open(const std::filesystem::path& path);
    ~held_open();
    held_open(const held_open&) = delete;
    held_open& operator=(const held_open&) = delete;

private:
    struct handle;
    std::unique_ptr<handle> handle_;
};

}  // namespace rnxmark::testing
