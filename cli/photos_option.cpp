/*
 * Carries the photo work of a command line from reading the folder, through opening the list and
 * the page, to filling them from the finished reports. A run_error in any of these steps becomes a
 * message on err and a plain result: an empty optional, false or an exit code. Reading and opening
 * have to come before the first file runs, since their messages promise that nothing was written.
 */
#include "photos_option.h"

#include "command_line.h"
#include "console.h"
#include "photos/flight_report.h"
#include "photos/marks_csv.h"
#include "files/platform.h"
#include "run_error.h"

namespace rnxmark {

std::optional<photo_folder> photos_or_error(const std::string& folder, terminal_log& log, std::FILE* err) {
    std::optional<photo_folder> photos;
    try {
        // The reader is handed the console's stop request, so a signal during a long read ends in
        // the catch below, like an unreadable folder.
        photos = read_photo_folder(platform::path_from_utf8(folder), {.stop = {&console::stop_request()}});
    } catch (const run_error& e) {
        console::write(err, std::string("rnxmark: error: ") + e.what() + "; nothing was written\n");
        return std::nullopt;
    }
    // report() puts the log's current file into its warning, so the folder has to be set before
    // the note is told. The note shows even in quiet mode; the lines appended after it do not.
    log.set_file(folder);
    if (const std::optional<std::string> note = photo_folder_note(*photos)) log.report(*note);
    for (const std::string& line : photo_folder_lines(*photos)) log.append(line + "\n");
    return photos;
}

namespace {

// Each part points at a report inside the caller's vector, which must outlive the parts unchanged.
// The loop binds by reference for the same reason: pointers to copies would dangle.
std::vector<marks_list_part> parts_of(const std::vector<std::pair<std::string, marks_report>>& reports) {
    std::vector<marks_list_part> parts;
    for (const auto& [file, report] : reports) parts.push_back({file, &report});
    return parts;
}

// A failure to write the list or the page is a failed run, told on err.
int write_or_fail(output_file& output, const std::string& text, std::FILE* err) {
    try {
        write_whole(output, text);
    } catch (const run_error& e) {
        console::write(err, std::string("rnxmark: error: ") + e.what() + "\n");
        return exit_failed;
    }
    return exit_done;
}

}  // namespace

bool open_batch_output(const std::string& name, std::optional<output_file>& output, std::FILE* err) {
    try {
        // When the constructor throws, the optional is left empty.
        output.emplace(platform::path_from_utf8(name), 0666);
        return true;
    } catch (const run_error& e) {
        console::write(err, std::string("rnxmark: error: ") + e.what() + "; nothing was written\n");
        return false;
    }
}

int write_marks_list(output_file& list, const std::vector<std::pair<std::string, marks_report>>& reports,
                     const std::optional<photo_folder>& photos, std::FILE* err) {
    // A list can be made without photos; a null pointer then stands for the folder.
    return write_or_fail(list, marks_csv_text(parts_of(reports), photos ? &*photos : nullptr), err);
}

int write_report_page(output_file& page, const std::string& name, const std::vector<std::pair<std::string, marks_report>>& reports,
                      const photo_folder& photos, terminal_log& log, std::FILE* err) {
    const int code = write_or_fail(page, flight_report_html(parts_of(reports), photos), err);
    // The page is named only once it is written; after a failure err has already told why.
    if (code == exit_done) log.append("report: " + quoted(platform::path_from_utf8(name)) + "\n");
    return code;
}

}  // namespace rnxmark
