#include "photos_option.h"

#include "command_line.h"
#include "console.h"
#include "photos/marks_csv.h"
#include "files/platform.h"
#include "run_error.h"

namespace rnxmark {

std::optional<photo_folder> photos_or_error(const std::string& folder, terminal_log& log, std::FILE* err) {
    std::optional<photo_folder> photos;
    try {
        photos = read_photo_folder(platform::path_from_utf8(folder), {.stop = {&console::stop_request()}});
    } catch (const run_error& e) {
        console::write(err, std::string("rnxmark: error: ") + e.what() + "; nothing was written\n");
        return std::nullopt;
    }
    log.set_file(folder);
    if (const std::optional<std::string> note = photo_folder_note(*photos)) log.report(*note);
    for (const std::string& line : photo_folder_lines(*photos)) log.append(line + "\n");
    return photos;
}

bool open_marks_list(const std::string& csv, std::optional<output_file>& list, std::FILE* err) {
    try {
        list.emplace(platform::path_from_utf8(csv), 0666);
        return true;
    } catch (const run_error& e) {
        console::write(err, std::string("rnxmark: error: ") + e.what() + "; nothing was written\n");
        return false;
    }
}

int write_marks_list(output_file& list, const std::vector<std::pair<std::string, marks_report>>& reports,
                     const std::optional<photo_folder>& photos, std::FILE* err) {
    std::vector<marks_list_part> parts;
    for (const auto& [file, report] : reports) parts.push_back({file, &report});
    try {
        write_marks_csv(list, marks_csv_text(parts, photos ? &*photos : nullptr));
    } catch (const run_error& e) {
        console::write(err, std::string("rnxmark: error: ") + e.what() + "\n");
        return exit_failed;
    }
    return exit_done;
}

}  // namespace rnxmark
