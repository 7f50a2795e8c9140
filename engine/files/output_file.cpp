/*
 * Builds an output in a pending file: a constructor creates it, write and copy add bytes in call
 * order, and commit gives it its name. Any throw before that leaves the destructor to discard it.
 * Failures on the output go through fail, while those on the source name the source instead.
 */
#include "files/output_file.h"

#include <algorithm>
#include <cerrno>

namespace rnxmark {
namespace {

constexpr std::size_t spare_size = std::size_t{1} << 20;
// Copies go in pieces of this size, so that a stop is seen soon.
constexpr std::uint64_t copy_piece = std::uint64_t{64} << 20;

}  // namespace

platform::error_code copy_file_atomically(const file_source& from, const std::filesystem::path& to,
                                          stop_request stop, const std::function<void()>& copied) {
    // Only the last part of `to` is used: the copy is made in the input's own folder, through the
    // handle already open.
    output_file copy(from.input().folder(), to, from.input().permissions(), stop);
    // Asking for no more than the file holds matters: a request past a
    // file-size limit fails even when there is nothing left to copy.
    copy.copy(from, 0, from.size());
    if (copied) copied();
    // Must come before commit: a throw here unwinds `copy`, so a mixed copy is never named.
    from.check_unchanged();
    copy.commit();
    return copy.folder_flush();
}

output_file::output_file(const platform::folder& in, const std::filesystem::path& path, std::uint32_t permissions,
                         stop_request stop)
    : folder_(in), path_(path), stop_(stop) {
    if (const platform::error_code e = platform::create_pending(folder_, permissions, pending_)) fail(e);
}

output_file::output_file(const std::filesystem::path& path, std::uint32_t permissions, stop_request stop)
    : folder_(own_folder_), path_(path), stop_(stop) {
    // folder_ already refers to own_folder_, which has to be opened before a pending file can be
    // created in it.
    if (const platform::error_code e = platform::open_folder(platform::folder_of(path), own_folder_)) fail(e);
    if (const platform::error_code e = platform::create_pending(folder_, permissions, pending_)) fail(e);
}

output_file::~output_file() { platform::discard_pending(pending_, folder_); }

void output_file::fail(platform::error_code error) const {
    // A zero code would give no reason, so it is reported as EIO.
    throw cannot_write(path_, platform::error_text(error ? error : EIO));
}

void output_file::write(std::string_view bytes) {
    if (const platform::error_code e = platform::write_all(file(), bytes.data(), bytes.size())) fail(e);
}

void output_file::copy(const byte_source& from, std::uint64_t offset, std::uint64_t length) {
    // Allocated at the first copy, so an output made only of writes never needs it.
    if (spare_.empty()) spare_.resize(spare_size);
    while (length > 0) {
        stop_.check();
        // 200 MiB goes as 64, 64, 64 and 8, with a stop check before each.
        const std::uint64_t piece = std::min(length, copy_piece);
        if (from.file() == platform::no_file) {
            copy_read(from, offset, piece);
        } else {
            const platform::copy_result result = platform::copy_range(from.file(), offset, piece, file(), spare_);
            // Tested before the general reading case, since kernel_copy sets `reading` with
            // ENODATA too.
            if (result.error == ENODATA) from.changed();
            if (result.error != 0 && result.reading)
                throw cannot_read(from.path(), platform::error_text(result.error));
            if (result.error != 0) fail(result.error);
        }
        offset += piece;
        length -= piece;
    }
}

void output_file::copy_read(const byte_source& from, std::uint64_t offset, std::uint64_t length) {
    while (length > 0) {
        const std::size_t n = from.read_at(offset, spare_.data(), static_cast<std::size_t>(std::min<std::uint64_t>(length, spare_.size())));
        // Without this a source that came up short would keep the loop running forever.
        if (n == 0) from.changed();
        write(std::string_view(spare_.data(), n));
        offset += n;
        length -= n;
    }
}

void output_file::commit() {
    // The last chance to stop: past this check the file is named.
    stop_.check();
    if (const platform::error_code e = platform::name_pending(pending_, folder_, path_.filename())) fail(e);
}

void write_whole(const std::filesystem::path& path, std::string_view text) {
    output_file out(path, 0666);
    write_whole(out, text);
}

void write_whole(output_file& file, std::string_view text) {
    file.write(text);
    file.commit();
}

}  // namespace rnxmark
