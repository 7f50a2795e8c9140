/*
 * Compares the file behind each log stream with the files the batch touches and words a refusal
 * from the first match. One pass marks every stream as usable or not; a short second pass then
 * picks the stream on which the caller can tell the reason.
 */
#include "log_streams.h"

#include "console.h"
#include "files/platform.h"
#include "photos/photo_folder.h"
#include "run_error.h"

namespace rnxmark {

std::string log_stream_refusal(const output_batch& batch, std::FILE*& safe) {
    const std::vector<log_stream>& streams = batch.streams;
    std::string refusal;
    std::vector<bool> unsafe(streams.size(), false);
    // Every matching stream is marked, but only the first one's reason is kept: the text names one
    // stream while the choice of `safe` still knows about the others.
    const auto refuse = [&](std::size_t i, const std::string& what, bool replaced) {
        unsafe[i] = true;
        if (refusal.empty())
            refusal = std::string(streams[i].name) + " is " + what + ": the run would " +
                      (replaced ? "replace it while writing its log into it" : "write its log into it");
    };
    const std::vector<batch_file> files = files_of_batch(batch);
    for (std::size_t i = 0; i < streams.size(); ++i) {
        const platform::native_file stream = console::file_of(streams[i].stream);
        for (const batch_file& f : files) {
            if (!platform::is_same_file(stream, f.path)) continue;
            refuse(i, std::string(f.role) + " " + quoted(f.path), f.written);
            break;
        }
        // Only a regular file can be a photo: a pipe, a device or a console
        // is not compared with each photo of the folder.
        if (unsafe[i] || batch.photos_folder.empty() || !platform::is_regular_file(stream)) continue;
        if (const std::optional<std::filesystem::path> photo =
                find_photo_file(platform::path_from_utf8(batch.photos_folder),
                                [&](const std::filesystem::path& p) { return platform::is_same_file(stream, p); }))
            refuse(i, "the photo " + quoted(*photo) + " of the --photos folder", false);
    }
    // Null also when nothing is refused, so the returned text has to be looked at first. If
    // standard output is an input file and standard error is not, `safe` becomes standard error.
    safe = nullptr;
    for (std::size_t i = 0; i < streams.size() && !refusal.empty(); ++i)
        if (!unsafe[i]) {
            safe = streams[i].stream;
            break;
        }
    return refusal;
}

}  // namespace rnxmark
