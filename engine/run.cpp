#include "run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>

#include "header_note.h"
#include "chunk_reader.h"
#include "input_kind.h"
#include "copy_plan.h"
#include "line_scan.h"
#include "output_file.h"
#include "platform.h"
#include "run_findings.h"
#include "run_paths.h"
#include "time_marks.h"

namespace rnxmark {
namespace {

namespace fs = std::filesystem;

std::string name_of(const fs::path& path) { return platform::utf8_from_path(path); }

[[noreturn]] void changed_during_run(const fs::path& input) {
    throw run_error("cannot read " + name_of(input) + ": the file changed during the run");
}

// What we check the input against after the second read, to be sure that
// both reads saw the same file.
struct file_identity {
    std::uintmax_t size = 0;
    fs::file_time_type written{};
    friend bool operator==(const file_identity&, const file_identity&) = default;
};

file_identity identify(const fs::path& input) {
    std::error_code ec;
    file_identity id;
    id.size = fs::file_size(input, ec);
    if (!ec) id.written = fs::last_write_time(input, ec);
    if (ec) throw run_error("cannot read " + name_of(input) + ": " + ec.message());
    return id;
}

void check_input(const fs::path& input) {
    std::error_code ec;
    const fs::file_status status = fs::status(input, ec);
    if (ec && status.type() != fs::file_type::not_found)
        throw run_error("cannot read " + name_of(input) + ": " + ec.message());
    if (status.type() == fs::file_type::not_found)
        throw run_error("cannot read " + name_of(input) + ": " +
                        std::make_error_code(std::errc::no_such_file_or_directory).message());
    if (status.type() == fs::file_type::directory)
        throw run_error("cannot read " + name_of(input) + ": " +
                        std::make_error_code(std::errc::is_a_directory).message());
}

// Counts the lines before byte `offset`: only for a message, so it may read
// the file once more.
std::uint64_t line_number_at(const fs::path& input, std::uint64_t offset) {
    chunk_reader reader(input, false);
    std::uint64_t line = 1;
    std::string_view chunk;
    while (reader.next(chunk)) {
        for (std::size_t pos = 0; pos < chunk.size();) {
            if (reader.chunk_offset() + pos >= offset) return line;
            pos += first_line(chunk.substr(pos)).next;
            ++line;
        }
    }
    return line;
}

[[noreturn]] void bad_time(const fs::path& input, std::uint64_t offset, const std::exception& e) {
    throw run_error("cannot read " + name_of(input) + ": line " +
                    std::to_string(line_number_at(input, offset)) + ": " + e.what());
}

struct first_read {
    extracted_marks marks;
    run_findings findings;
    int head_lines = 0;  // up to three
    std::uint64_t bytes = 0;
    std::optional<copy_plan> plan;
};

// Pass 1 over the whole file, keeping only the marks and the plan for the
// second read.
first_read read_marks(const fs::path& input, const run_settings& s, bool plan_copy) {
    first_read result;
    copy_planner planner(s.offset, s.duplicate, s.offset2);
    chunk_reader reader(input, true);
    std::string_view chunk;
    bool ends_with_line_end = true;
    while (reader.next(chunk)) {
        if (std::memchr(chunk.data(), '\r', chunk.size())) planner.line_end_other_than_lf();
        ends_with_line_end = chunk.back() == '\n';
        scan_chunk(chunk, result.head_lines, [](std::string_view) {}, [&](const found_line& found) {
            const std::uint64_t at = reader.chunk_offset() + found.at;
            try {
                const line_kind kind = extract_time_marks(found.line.text, s.duplicate, s.offset2, result.marks);
                result.findings.line_seen(at, found.line.text, kind);
                if (kind == line_kind::other) {
                    planner.kept_line(at, found.line.text);
                } else {
                    planner.dropped_line(at, at + found.line.next);
                    if (kind == line_kind::valid_mark) planner.valid_mark(found.line.text);
                }
            } catch (const epoch_time_error& e) {
                bad_time(input, at, e);
            }
            if (found.head_index == head_lines - 1) planner.notes_after(at + found.line.next);
        });
    }
    result.bytes = reader.bytes_read();
    if (plan_copy) result.plan = planner.finish(result.bytes, ends_with_line_end);
    return result;
}

// The second read when the first has planned it: the file goes to the output
// through the kernel, range by range, and only the notes and the marks are
// written by us. Ties at one place: notes, then marks, then a dropped line.
void copy_through(const copy_plan& plan, const fs::path& input, const std::vector<timed_mark>& marks,
                  const std::vector<std::string>& notes, run_log& log, output_file& out) {
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(platform::open_for_reading(input), std::fclose);
    if (!in) throw run_error("cannot read " + name_of(input) + ": " + std::strerror(errno ? errno : EIO));

    merge_time_marks merge(marks, log, out);
    constexpr std::uint64_t never = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t pos = 0;
    std::size_t next_drop = 0;
    bool notes_given = false;
    for (;;) {
        const std::uint64_t notes_at = notes_given ? never : plan.notes_at;
        const std::uint64_t mark_at = merge.placed() < marks.size()
                                          ? plan.anchors[marks[merge.placed()].index]
                                          : never;
        const std::uint64_t drop_at = next_drop < plan.drops.size() ? plan.drops[next_drop].begin : never;
        const std::uint64_t target = std::min({notes_at, mark_at, drop_at, plan.size});
        if (target < pos) changed_during_run(input);
        out.copy_range(in.get(), input, pos, target - pos, target == plan.size && !plan.ends_with_line_end);
        pos = target;
        if (notes_at == pos) {
            for (const std::string& note : notes) out.write_line(note, true);
            notes_given = true;
        } else if (mark_at == pos) {
            merge.place_next();
        } else if (drop_at == pos) {
            pos = plan.drops[next_drop++].end;
        } else {
            break;  // the end of the file, with everything placed
        }
    }
    merge.finish();
}

// The second read as the passes describe it: every line that may matter is
// looked at again, and the rest streams through.
void scan_through(const fs::path& input, const first_read& first, const std::vector<timed_mark>& marks,
                  const std::vector<std::string>& notes, run_log& log, output_file& out) {
    chunk_reader reader(input, false);
    extracted_marks seen;
    int heads_seen = 0;
    bool notes_given = false;
    merge_time_marks merge(marks, log, out);
    const auto give_notes = [&] {
        for (const std::string& note : notes) merge.kept_line(note, true);
        notes_given = true;
    };
    std::string_view chunk;
    while (reader.next(chunk)) {
        scan_chunk(
            chunk, heads_seen, [&](std::string_view lines) { merge.kept_lines(lines); },
            [&](const found_line& found) {
                switch (classify_line(found.line.text)) {
                    case line_kind::other:
                        try {
                            merge.kept_line(found.line.text, found.line.has_end);
                        } catch (const epoch_time_error& e) {
                            bad_time(input, reader.chunk_offset() + found.at, e);
                        }
                        break;
                    case line_kind::invalid_mark: ++seen.itm; break;
                    case line_kind::valid_mark: ++seen.valid; break;
                    case line_kind::invalid_mark_comment: break;
                }
                if (found.head_index == head_lines - 1) give_notes();
            });
    }
    if (!notes_given) give_notes();
    merge.finish();
    if (reader.bytes_read() != first.bytes || seen.valid != first.marks.valid || seen.itm != first.marks.itm)
        changed_during_run(input);
}

std::vector<std::string> header_notes(const run_settings& s, int lines) {
    const std::string when = note_time_text();
    std::vector<std::string> notes{header_note(manipulation_prefix, s.offset, when)};
    if (s.duplicate) {
        // Each note is inserted as the fourth line in turn, so the later one
        // stands above; a short file gets them appended in the order made.
        std::string dup = header_note(duplication_prefix, s.offset2, when);
        if (lines >= head_lines)
            notes.insert(notes.begin(), std::move(dup));
        else
            notes.push_back(std::move(dup));
    }
    return notes;
}

}  // namespace

std::string log_file_from_text(std::string_view text) {
    std::string path;
    path.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(path),
                 [](char c) { return c != '\n' && c != '\r'; });
    return path;
}

run_outcome run(const run_settings& s, run_log& log, const run_options& options) {
    if (s.log_file.empty() || s.log_file == path_placeholder) {
        log.show_warning("please select observation file");
        log.clear();
        return run_outcome::no_file;
    }
    const fs::path input = platform::path_from_utf8(s.log_file);
    check_input(input);
    check_input_kind(input);
    if (!is_accepted_name(input))
        throw run_error("cannot process " + quoted_path(input) + ": " + std::string(accepted_names_text));
    const fs::path output = output_path(input, s.offset, s.duplicate, s.offset2);

    copy_file_atomically(input, backup_path(input));

    log.append("loading RINEX file, please be patient\n");
    if (!log.refresh()) throw run_stopped();

    const file_identity before = identify(input);
    first_read first = read_marks(input, s, options.copy_through_kernel);
    const std::vector<std::string> notes = header_notes(s, first.head_lines);

    if (first.marks.events.empty()) {
        log.show_warning("no valid events found in observation file");
        log.clear();
        return run_outcome::no_events;
    }
    log.append("time marks, valid: " + std::to_string(first.marks.events.size()) +
               ", invalid: " + std::to_string(first.marks.itm) + "\n");

    std::vector<timed_mark> marks;
    try {
        marks = order_time_marks(shift_time_marks(first.marks.events, s.offset));
    } catch (const epoch_time_error& e) {
        throw run_error("cannot shift the time marks of " + name_of(input) + ": " + e.what());
    }
    first.marks.events.clear();
    first.marks.events.shrink_to_fit();

    if (s.offset != 0) log.append("time offset [ms]: " + std::to_string(s.offset) + "\n");
    if (s.duplicate)
        log.append("duplicating time marks, offset [ms]: " + std::to_string(s.offset2) + "\n");

    output_file out(output);
    if (options.copied) *options.copied = first.plan.has_value();
    if (first.plan) {
        copy_through(*first.plan, input, marks, notes, log, out);
    } else {
        scan_through(input, first, marks, notes, log, out);
    }
    if (identify(input) != before) changed_during_run(input);

    log.append("\nwriting output file\n");
    out.commit();
    const auto line_number = [&](std::uint64_t at) { return line_number_at(input, at); };
    for (const std::string& line : first.findings.lines(marks, s.offset, s.duplicate, s.offset2, line_number))
        log.report(line);
    log.append("processing finished\n");
    log.show_end();
    return run_outcome::written;
}

}  // namespace rnxmark
