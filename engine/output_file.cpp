/*
 * Writes a file under a pending entry in the target folder and names it only in commit(). Small
 * writes gather in a buffer, while large ones and ranges copied from an input go straight to the
 * file, after the buffer is flushed so that the bytes keep their order. The write methods share
 * missing_end_, which records that the last line still needs an end before anything else follows.
 * The first failure is thrown as an error naming the file, and the destructor discards what is
 * still pending.
 */
#include "output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "chunk_reader.h"

namespace rnxmark {
namespace {

constexpr std::size_t buffer_size = std::size_t{1} << 20;
constexpr std::size_t direct_write_size = std::size_t{64} << 10;
// Copies go in pieces of this size, so that a stop is seen soon.
constexpr std::uint64_t copy_piece = std::uint64_t{64} << 20;

}  // namespace

platform::error_code copy_file_atomically(const input_file& from, const platform::file_identity& expected,
                          const std::filesystem::path& to, stop_request stop, const std::function<void()>& copied) {
    output_file copy(from.folder(), to, from.permissions(), stop);
    // Asking for no more than the file holds matters: a request past a
    // file-size limit fails even when there is nothing left to copy.
    copy.copy_range(from, 0, expected.size, false);
    if (copied) copied();
    // Has to come after the last byte is copied and before the name is given: a throw here leaves
    // the copy unnamed, and its destructor discards it.
    from.check_unchanged(expected);
    copy.commit();
    return copy.folder_flush();
}

output_file::output_file(const platform::folder& in, const std::filesystem::path& path, std::uint32_t permissions,
                         stop_request stop)
    : folder_(in), path_(path), stop_(stop), buffer_(buffer_size) {
    if (const platform::error_code e = platform::create_pending(folder_, permissions, pending_)) fail(e);
}

output_file::output_file(const std::filesystem::path& path, std::uint32_t permissions, stop_request stop)
    : folder_(own_folder_), path_(path), stop_(stop), buffer_(buffer_size) {
    // folder_ already refers to own_folder_, which has to be opened before the pending file can be
    // created in it.
    if (const platform::error_code e = platform::open_folder(platform::folder_of(path), own_folder_)) fail(e);
    if (const platform::error_code e = platform::create_pending(folder_, permissions, pending_)) fail(e);
}

output_file::~output_file() { platform::discard_pending(pending_, folder_); }

void output_file::fail(platform::error_code error) const {
    throw cannot_write(path_, platform::error_text(error ? error : EIO));
}

void output_file::flush_buffer() {
    if (used_ == 0) return;
    if (const platform::error_code e = platform::write_all(file(), buffer_.data(), used_)) fail(e);
    used_ = 0;
}

void output_file::put(std::string_view bytes) {
    // Large runs go out as they are, without a copy through the buffer.
    if (bytes.size() >= direct_write_size) {
        flush_buffer();
        if (const platform::error_code e = platform::write_all(file(), bytes.data(), bytes.size())) fail(e);
        return;
    }
    // The bytes are fewer than direct_write_size here, so they fit in the larger buffer once it is
    // flushed.
    if (bytes.size() > buffer_.size() - used_) flush_buffer();
    std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

void output_file::write_line(std::string_view text, bool has_end) {
    // On a platform with LF ends, "A" without its end and then "B" with one give "A\nB\n"; a file
    // whose last line has no end keeps it that way.
    if (missing_end_) put(platform::native_line_end());
    put(text);
    if (has_end) put(platform::native_line_end());
    missing_end_ = !has_end;
}

void output_file::write_bytes(std::string_view lines, bool line_goes_on) {
    if (lines.empty()) return;
    if (missing_end_) put(platform::native_line_end());
    // Runs between line ends go out as they are; each line end, whatever it
    // was, becomes the platform's own.
    const std::string_view end = platform::native_line_end();
    const char* p = lines.data();
    const char* const stop = p + lines.size();
    const char* next_cr = static_cast<const char*>(std::memchr(p, '\r', lines.size()));
    const char* next_lf = static_cast<const char*>(std::memchr(p, '\n', lines.size()));
    while (p < stop) {
        // Each search is repeated only once p has passed its last hit. A null result stays null,
        // so the rest is not scanned again for a byte it does not hold.
        if (next_cr && next_cr < p) next_cr = static_cast<const char*>(std::memchr(p, '\r', stop - p));
        if (next_lf && next_lf < p) next_lf = static_cast<const char*>(std::memchr(p, '\n', stop - p));
        const char* at = next_cr && (!next_lf || next_cr < next_lf) ? next_cr : next_lf;
        if (!at) {
            put(std::string_view(p, static_cast<std::size_t>(stop - p)));
            missing_end_ = !line_goes_on;
            return;
        }
        // A run that already ends as ours do goes out with its end in one piece.
        const std::size_t run = static_cast<std::size_t>(at - p);
        // A CR in the last position counts as a lone one, so a CR LF must not be split between two
        // calls: the LF would come out as a second line end.
        const bool cr_lf = *at == '\r' && at + 1 < stop && at[1] == '\n';
        const std::size_t end_length = cr_lf ? 2 : 1;
        // With LF as the platform's end, "a\r\nb" goes out as "a", "\n" and "b", and the open last
        // line sets missing_end_ unless it goes on.
        if (std::string_view(at, end_length) == end) {
            put(std::string_view(p, run + end_length));
        } else {
            put(std::string_view(p, run));
            put(end);
        }
        p = at + end_length;
    }
    missing_end_ = false;
}

void output_file::write_as_they_stand(std::string_view lines, bool line_goes_on) {
    if (lines.empty()) return;
    if (missing_end_) put(platform::native_line_end());
    put(lines);
    missing_end_ = !line_goes_on && lines.back() != '\n';
}

void output_file::copy_range(const input_file& from, std::uint64_t offset, std::uint64_t length,
                             bool ends_open) {
    if (length == 0) return;
    if (missing_end_) put(platform::native_line_end());
    // Empty now, the write buffer carries a copy the kernel can't make.
    flush_buffer();
    while (length > 0) {
        stop_.check();
        // A length of 150 MiB goes as pieces of 64, 64 and 22 MiB, with a look at the stop before
        // each.
        const std::uint64_t piece = std::min(length, copy_piece);
        const platform::copy_result result = platform::copy_range(from.handle(), offset, piece, file(), buffer_);
        if (result.error == ENODATA) from.changed();
        // The side that failed decides which path the error names, the input's or this file's.
        if (result.error != 0 && result.reading) throw cannot_read(from.path(), platform::error_text(result.error));
        if (result.error != 0) fail(result.error);
        offset += piece;
        length -= piece;
    }
    missing_end_ = ends_open;
}

void output_file::commit() {
    flush_buffer();
    // The last look at the stop: a stop seen here still leaves the file unnamed, and an older file
    // of that name untouched.
    stop_.check();
    if (const platform::error_code e = platform::name_pending(pending_, folder_, path_.filename())) fail(e);
}

}  // namespace rnxmark
