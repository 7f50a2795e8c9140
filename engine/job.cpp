#include "job.h"

#include <exception>
#include <filesystem>
#include <utility>

#include "files/output_file.h"
#include "files/platform.h"
#include "files/run_paths.h"
#include "photos/flight_report.h"
#include "photos/flights_tally.h"
#include "photos/marks_csv.h"
#include "photos/photo_check.h"
#include "photos/photo_folder.h"
#include "run.h"

namespace rnxmark {
namespace {

std::filesystem::path path_of(const std::string& utf8) { return platform::path_from_utf8(utf8); }

// A large folder on a slow card takes a while: a stop is seen meanwhile,
// by the flag or by the log's refresh.
std::optional<photo_folder> read_photos(const job_request& request, job_log& log) {
    if (request.photos_folder.empty()) return std::nullopt;
    photo_folder photos = read_photo_folder(path_of(request.photos_folder),
                                            {.stop = {request.stop}, .progress = [&](std::size_t, std::size_t) {
                                                 if (!log.refresh()) throw run_stopped();
                                             }});
    log.about(request.photos_folder);
    if (const std::optional<std::string> note = photo_folder_note(photos)) log.report(*note);
    for (const std::string& line : photo_folder_lines(photos)) log.append(line + "\n");
    return photos;
}

// The job's own list and report, created before the first backup: one that
// cannot be written would otherwise fail after every output was.
void create(const std::string& name, std::optional<output_file>& file) {
    if (!name.empty()) file.emplace(path_of(name), 0666);
}

file_outcome outcome_of(run_outcome outcome) {
    return outcome == run_outcome::written ? file_outcome::written : file_outcome::no_events;
}

file_outcome outcome_of(check_outcome outcome) {
    switch (outcome) {
        case check_outcome::agrees: return file_outcome::agrees;
        case check_outcome::disagrees: return file_outcome::disagrees;
        case check_outcome::no_events: return file_outcome::no_events;
    }
    return file_outcome::failed;
}

// One file's run or check; what went wrong is its outcome, not a throw.
file_result run_one(const run_settings& settings, const job_request& request, const photo_folder* photos,
                    marks_report& report, job_log& log) {
    file_result result{settings.log_file};
    run_options options;
    options.stop = request.stop;
    options.photos = photos;
    options.report = &report;
    try {
        result.outcome = request.check_only ? outcome_of(check(settings, log, options))
                                            : outcome_of(run(settings, log, options));
    } catch (const run_stopped& e) {
        result.outcome = file_outcome::stopped;
        result.reason = quoted(path_of(settings.log_file)) + ": " + e.what();
    } catch (const mend_refused& e) {
        result.reason = e.what();
        result.refused_mend = e;
    } catch (const run_error& e) {
        // The engine's errors name the file.
        result.reason = e.what();
    } catch (const std::exception& e) {
        result.reason = quoted(path_of(settings.log_file)) + ": " + e.what();
    }
    return result;
}

// A refused mend wrote nothing, but what its check found is what the list
// and the report are for.
bool worth_reporting(const file_result& result, const marks_report& report) {
    if (result.outcome == file_outcome::stopped) return false;
    return result.outcome != file_outcome::failed || !report.mend_refused.empty();
}

// The list and the report of one file, beside it; their paths on the log,
// so that the operator can find them.
void write_beside(const std::string& file, const marks_report& report, const photo_folder& photos, job_log& log) {
    const std::filesystem::path input = path_of(file);
    const std::filesystem::path list = marks_list_path(input);
    write_whole(list, marks_csv_text({{file, &report}}, &photos));
    log.append("marks list: " + quoted(list) + "\n");
    const std::filesystem::path page = report_path(input);
    write_whole(page, flight_report_html({{file, &report}}, photos));
    log.append("report: " + quoted(page) + "\n");
}

void count(batch_counts& counts, file_outcome outcome) {
    switch (outcome) {
        case file_outcome::written:
        case file_outcome::agrees: ++counts.written; break;
        case file_outcome::no_events:
        case file_outcome::disagrees: ++counts.without_marks; break;
        case file_outcome::failed:
        case file_outcome::stopped: ++counts.failed; break;
    }
}

bool stop_asked(const job_request& request) { return request.stop && request.stop->load(); }

// Writes the job's list or report, which it created at its start; false
// once a failure is told and marked on the result.
bool write_job_output(output_file& file, const std::string& text, job_result& result, job_log& log) {
    try {
        write_whole(file, text);
        return true;
    } catch (const run_error& e) {
        log.failed(e.what());
        result.outputs_failed = true;
        return false;
    }
}

}  // namespace

job_result run_job(const job_request& request, job_log& log) {
    std::optional<output_file> list, page;
    create(request.marks_list, list);
    create(request.report, page);
    const std::optional<photo_folder> photos = read_photos(request, log);
    const photo_folder* matched = photos ? &*photos : nullptr;
    for (const std::string& line : left_out_lines(request.files)) log.append(line + "\n");

    const std::vector<std::string>& files = request.files.to_run;
    job_result result;
    result.counts.files = static_cast<int>(files.size());
    flights_tally flights;
    std::vector<std::pair<std::string, marks_report>> reports;  // for the job's list and report
    for (std::size_t i = 0; i < files.size(); ++i) {
        run_settings settings = request.settings;
        settings.log_file = files[i];
        marks_report report;
        file_result done{files[i]};
        try {
            log.about(files[i]);
            log.file_begins(i, files.size(), files[i]);
            done = run_one(settings, request, matched, report, log);
            if (photos && request.beside_each_input && worth_reporting(done, report))
                write_beside(files[i], report, *photos, log);
        } catch (const run_stopped& e) {
            done.outcome = file_outcome::stopped;
            done.reason = quoted(path_of(files[i])) + ": " + e.what();
        } catch (const run_error& e) {
            // The run itself was written; what failed was its list or report.
            done.outcome = file_outcome::failed;
            done.reason = e.what();
        }
        flights.add(report);
        if ((list || page) && worth_reporting(done, report)) reports.emplace_back(files[i], std::move(report));
        count(result.counts, done.outcome);
        log.file_ends(done, settings);
        result.files.push_back(std::move(done));
        // A stop ends the job, but a file whose output has its name is
        // done: a stop that comes after that does not undo its outcome.
        if (result.files.back().outcome == file_outcome::stopped || (stop_asked(request) && i + 1 < files.size())) {
            result.stopped = true;
            return result;
        }
    }

    std::vector<marks_list_part> parts;
    for (const auto& [file, report] : reports) parts.push_back({file, &report});
    if (list) write_job_output(*list, marks_csv_text(parts, matched), result, log);
    // There is no report without photos: the front ends refuse one.
    if (page && write_job_output(*page, flight_report_html(parts, *photos), result, log))
        log.append("report: " + quoted(path_of(request.report)) + "\n");
    if (photos) result.outside_line = flights.outside_line(*photos);
    return result;
}

}  // namespace rnxmark
