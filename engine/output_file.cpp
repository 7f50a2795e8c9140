#include "output_file.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#include "chunk_reader.h"
#include "platform.h"
#include "run_error.h"

namespace rnxmark {
namespace {

constexpr std::size_t buffer_size = std::size_t{1} << 20;
constexpr std::size_t direct_write_size = std::size_t{64} << 10;
constexpr std::uint64_t kernel_copy_size = std::uint64_t{256} << 10;

std::string cannot_write(const std::filesystem::path& path, const std::string& reason) {
    return "cannot write " + platform::utf8_from_path(path) + ": " + reason;
}

// A new, empty file beside `path` with a name of its own, opened; the caller
// removes or renames it. Throws run_error naming `path`.
std::filesystem::path create_temporary_beside(const std::filesystem::path& path, std::FILE** opened) {
    static std::mt19937_64 random{std::random_device{}()};
    const std::string name = platform::utf8_from_path(path.filename());
    int error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            path.parent_path() /
            platform::path_from_utf8("." + name + "." + std::to_string(random() % 1000000000) + ".tmp");
        errno = 0;
        std::FILE* f = platform::create_new_file(candidate);
        if (f) {
            *opened = f;
            return candidate;
        }
        error = errno ? errno : EIO;
        if (error != EEXIST) break;
    }
    throw run_error(cannot_write(path, std::strerror(error)));
}

void rename_into_place(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    if (ec) throw run_error(cannot_write(to, ec.message()));
}

}  // namespace

void copy_file_atomically(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::FILE* copy = nullptr;
    const std::filesystem::path temporary = create_temporary_beside(to, &copy);
    const platform::copy_result result = platform::copy_contents(from, copy);
    const int closed = std::fclose(copy);
    std::error_code ec;
    if (result.error == 0 && closed == 0) {
        std::filesystem::rename(temporary, to, ec);
        if (!ec) return;
    }
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    if (result.error != 0 && result.reading)
        throw run_error("cannot read " + platform::utf8_from_path(from) + ": " +
                        std::strerror(result.error));
    throw run_error(cannot_write(to, result.error != 0 ? std::strerror(result.error)
                                     : ec ? ec.message()
                                          : std::strerror(EIO)));
}

output_file::output_file(const std::filesystem::path& path)
    : path_(path), buffer_(buffer_size) {
    temporary_ = create_temporary_beside(path, &file_);
    std::setvbuf(file_, nullptr, _IONBF, 0);
}

output_file::~output_file() {
    if (committed_) return;
    if (file_) std::fclose(file_);
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
}

void output_file::fail(int error) const {
    throw run_error(cannot_write(path_, std::strerror(error ? error : EIO)));
}

void output_file::flush_buffer() {
    if (used_ == 0) return;
    if (const int failed = platform::write_block(file_, buffer_.data(), used_)) fail(failed);
    used_ = 0;
}

void output_file::put(std::string_view bytes) {
    // Large runs go out as they are, without a copy through the buffer.
    if (bytes.size() >= direct_write_size) {
        flush_buffer();
        if (const int failed = platform::write_block(file_, bytes.data(), bytes.size())) fail(failed);
        return;
    }
    if (bytes.size() > buffer_.size() - used_) flush_buffer();
    std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

void output_file::write_line(std::string_view text, bool has_end) {
    if (missing_end_) put(platform::native_line_end());
    put(text);
    if (has_end) put(platform::native_line_end());
    missing_end_ = !has_end;
}

void output_file::write_bytes(std::string_view lines) {
    if (lines.empty()) return;
    if (platform::native_line_end() == "\n" && !std::memchr(lines.data(), '\r', lines.size())) {
        if (missing_end_) put("\n");
        put(lines);
        missing_end_ = lines.back() != '\n';
        return;
    }
    while (!lines.empty()) {
        const line_at_start line = first_line(lines);
        write_line(line.text, line.has_end);
        lines.remove_prefix(line.next);
    }
}

void output_file::copy_range(std::FILE* from, const std::filesystem::path& from_path,
                             std::uint64_t offset, std::uint64_t length, bool ends_open) {
    if (length == 0) return;
    if (missing_end_) put(platform::native_line_end());
    platform::copy_result result;
    if (length < kernel_copy_size) {
        // A kernel copy costs a system call of its own; short ranges between
        // dense marks are cheaper read straight into our buffer.
        if (length > buffer_.size() - used_) flush_buffer();
        const auto n = static_cast<std::size_t>(length);
        result = platform::read_at(from, offset, buffer_.data() + used_, n);
        if (result.error == 0) used_ += n;
    } else {
        flush_buffer();
        result = platform::copy_range(from, offset, length, file_);
    }
    if (result.error == ENODATA)
        throw run_error("cannot read " + platform::utf8_from_path(from_path) +
                        ": the file changed during the run");
    if (result.error != 0 && result.reading)
        throw run_error("cannot read " + platform::utf8_from_path(from_path) + ": " +
                        std::strerror(result.error));
    if (result.error != 0) fail(result.error);
    missing_end_ = ends_open;
}

void output_file::commit() {
    flush_buffer();
    errno = 0;
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0) fail(errno);
    rename_into_place(temporary_, path_);
    committed_ = true;
}

}  // namespace rnxmark
