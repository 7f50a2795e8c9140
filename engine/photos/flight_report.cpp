/*
 * Builds the report page as one string, from top to bottom. Each part's report is first turned
 * into flight_findings, and these are summed into a total whose verdict is the worst of them. The
 * head, the verdict box and the count tiles are drawn from that total, then each flight gets its
 * own section with charts and table. The small helpers return finished HTML fragments that their
 * callers only append, so a tag opened in one append has to be closed by a later one. The flights
 * stay in the order of the parts, because both lists are read by the same index.
 */
#include "photos/flight_report.h"

#include <algorithm>
#include <array>

#include "files/platform.h"
#include "photos/flight_charts.h"
#include "photos/flight_findings.h"
#include "photos/html_text.h"
#include "photos/report_facts.h"
#include "photos/report_style.h"
#include "rinex/time_text.h"

namespace rnxmark {
namespace {

// A table this long is still read; past it the page would only grow, and
// the marks list has every mark and photo.
constexpr std::size_t table_rows_at_most = 2000;

// Three styles stand for six verdicts: marks without photos to check them by look like a
// disagreement, and the three cases where nothing could be matched look unknown. The return after
// the switch covers a value outside the enumerators.
const char* verdict_class(flight_verdict v) {
    switch (v) {
        case flight_verdict::agree: return "v-agree";
        case flight_verdict::disagree:
        case flight_verdict::unchecked: return "v-disagree";
        case flight_verdict::no_marks:
        case flight_verdict::no_match:
        case flight_verdict::clock_undecided: return "v-unknown";
    }
    return "v-unknown";
}

// `kind` is a second CSS class and must not be null, as its first character is read: "bad" gives
// class "count bad", "" leaves "count" alone. `name` and `small` go in unescaped, so pass only
// text made here.
std::string count_tile(const char* name, std::size_t n, const char* kind, const std::string& small = {}) {
    return std::string("<div class=\"count") + (*kind ? " " : "") + kind + "\"><span>" + name + "</span><b>" +
           std::to_string(n) + "</b>" + (small.empty() ? "" : "<small>" + small + "</small>") + "</div>";
}

std::string swatch(const char* colour) { return std::string("<span class=\"sw\" style=\"background:") + colour + "\"></span>"; }

// The order here is the order of the counts in the legend and in the verdict box, problems before
// changes. A kind left out of this list would still have its rows in the table but would vanish
// from those counts.
constexpr std::array all_kinds{finding_kind::mark_without_photo, finding_kind::photo_without_mark,
                               finding_kind::double_trigger,     finding_kind::lost_pulse,
                               finding_kind::undecided,          finding_kind::made,
                               finding_kind::left_out};

// How many of a kind: "lost pulse: 2", or nothing when there are none.
std::vector<std::string> kind_count(std::size_t n, finding_kind kind) {
    // A list of none or one lets callers loop over the result, so a kind that did not occur adds
    // neither text nor a separator.
    if (n == 0) return {};
    return {std::string(finding_name(kind)) + ": " + std::to_string(n)};
}

std::size_t count_of_kind(const std::vector<finding>& found, finding_kind kind) {
    return static_cast<std::size_t>(
        std::count_if(found.begin(), found.end(), [&](const finding& f) { return f.kind == kind; }));
}

// The kinds these flights have, each with how many.
std::vector<std::string> kind_counts(const std::vector<flight_findings>& flights, finding_kind kind) {
    std::size_t n = 0;
    // Only the findings after a mend are counted here; before_mend_line counts found_before on its
    // own.
    for (const flight_findings& flight : flights) n += count_of_kind(flight.findings, kind);
    return kind_count(n, kind);
}

// What a mend's check found in the input before it, as the verdict says it.
std::string before_mend_line(const flight_findings& flight) {
    // Either list is enough to show the line. With log lines but no findings it reads "0
    // problems", and the kinds and their colon are left out.
    if (flight.lines_before.empty() && flight.found_before.empty()) return {};
    std::string kinds;
    for (const finding_kind kind : all_kinds)
        for (const std::string& count : kind_count(count_of_kind(flight.found_before, kind), kind))
            kinds += (kinds.empty() ? "" : " \xC2\xB7 ") + count;
    const std::size_t n = flight.found_before.size();
    return "<p>Before the mend the input had " + std::to_string(n) + (n == 1 ? " problem" : " problems") +
           (kinds.empty() ? "" : ": " + kinds) + ".</p>";
}

std::string legend(const flight_findings& flight) {
    std::string html = "<div class=\"legend\"><span>" + swatch("#51657d") + "mark</span>";
    // A flight without lanes has no photos drawn, so the legend names no photo colour.
    if (!flight.lanes.empty()) html += "<span>" + swatch("#9aa9ba") + "photo</span>";
    for (const finding_kind kind : all_kinds)
        for (const std::string& count : kind_counts({flight}, kind))
            html += "<span>" + swatch(finding_colour(kind)) + count + "</span>";
    return html + "</div>\n";
}

// Under the verdict: how many of each kind, the problems first.
std::string kinds_line(const std::vector<flight_findings>& flights) {
    std::string line;
    for (const finding_kind kind : all_kinds)
        for (const std::string& count : kind_counts(flights, kind)) line += (line.empty() ? "" : " \xC2\xB7 ") + count;
    return line.empty() ? line : "<p>" + line + "</p>";
}

std::string gps_time_text(const finding& f) {
    // A finding without a mark's own time, such as a photo that has no mark, is shown at its place
    // on the timeline, microseconds counted from the start of epoch_time.
    return f.mark_time ? time_text(*f.mark_time) : time_text(epoch_time{std::chrono::microseconds{f.at_us}});
}

std::string findings_table(const flight_findings& flight, const photo_folder& folder) {
    if (flight.findings.empty()) return "<p class=\"note\">None.</p>\n";
    // One lane needs no camera column. The header and each row test the same flag; if they
    // differed, the notes would slide under the wrong heading.
    const bool rig = flight.lanes.size() > 1;
    std::string html = "<div class=\"table\"><table><thead><tr><th>what</th><th>mark</th><th>GPS time</th><th>photo</th>";
    if (rig) html += "<th>camera</th>";
    html += "<th>note</th></tr></thead><tbody>\n";
    std::size_t rows = 0;
    for (const finding& f : flight.findings) {
        // The count goes up before the test, so exactly the first 2000 rows are written. With 2003
        // findings the loop ends at the 2001st, and the note below the table says 3 more.
        if (++rows > table_rows_at_most) break;
        html += "<tr><td class=\"k\">" + swatch(finding_colour(f.kind)) + finding_name(f.kind) + "</td><td class=\"n\">" +
                f.mark_text + "</td><td class=\"n\">" + gps_time_text(f) +
                "</td><td class=\"p\">";
        // The photos of an undecided mark are alternatives, of which one may be its own; those of
        // other kinds belong to the finding together.
        const char* between = f.kind == finding_kind::undecided ? " or " : ", ";
        // These are indexes into folder.photos, read without a bounds check, so the folder must be
        // the one the findings were made from.
        for (std::size_t i = 0; i < f.photos.size(); ++i)
            html += (i > 0 ? between : "") + html_text(folder.photos[f.photos[i]].name);
        html += "</td>";
        if (rig) html += "<td>" + html_text(f.camera) + "</td>";
        html += "<td>" + html_text(f.note) + "</td></tr>\n";
    }
    html += "</tbody></table></div>\n";
    if (flight.findings.size() > table_rows_at_most)
        html += "<p class=\"note\">&hellip; and " + std::to_string(flight.findings.size() - table_rows_at_most) +
                " more, not listed here.</p>\n";
    return html;
}

// A chart keeps a width where its text is read: a narrow window scrolls it.
std::string chart(const std::string& svg) { return "<div class=\"chart\">" + svg + "</div>\n"; }

// Only the lines are escaped; `tag` and `cls` are written as given. An empty `cls` leaves the
// attribute out, and no lines give an empty string.
std::string lines_html(const std::vector<std::string>& lines, const char* tag, const char* cls) {
    std::string html;
    for (const std::string& line : lines)
        html += std::string("<") + tag + (*cls ? std::string(" class=\"") + cls + "\"" : "") + ">" + html_text(line) +
                "</" + tag + ">";
    return html;
}

std::string section_html(const marks_list_part& part, const flight_findings& flight, const photo_folder& folder,
                         bool several) {
    std::string html = "<section>\n";
    // With a single file the top of the page already holds its name, facts, verdict and reasons,
    // so the section starts at the log lines.
    if (several) {
        html += "<h2>" + html_text(part.file) + "</h2>\n" + file_facts_html(part, false);
        html += std::string("<div class=\"verdict ") + verdict_class(flight.verdict) + "\"><strong>" +
                html_text(verdict_text(flight)) + "</strong>" + lines_html(flight.reasons, "p", "") +
                before_mend_line(flight) + "</div>\n";
    }
    // After a mend the log's lines are said of the output and of the input
    // apart, each numbering the marks as it holds them.
    const bool mended = !flight.lines_before.empty();
    if (!flight.check_lines.empty()) {
        // The heading is needed only when the input's list follows, to tell the two apart.
        if (mended) html += "<h3>The output, as written</h3>\n";
        html += "<ul class=\"log\">" + lines_html(flight.check_lines, "li", "") + "</ul>\n";
    }
    if (mended)
        html += "<h3>The input, before the mend</h3>\n<p class=\"note\">What the check found in the input; its marks "
                "numbered as the input holds them.</p>\n<ul class=\"log\">" +
                lines_html(flight.lines_before, "li", "") + "</ul>\n";
    const std::string timeline = timeline_svg(flight, folder);
    // A chart that comes back empty takes its heading, note and legend with it.
    if (!timeline.empty()) {
        html += "<h3>Timeline</h3>\n<p class=\"note\">GPS time. Each photo stands at its camera time less the camera "
                "clock offset the check found; hover over a coloured tick for its mark and photo.</p>\n";
        html += legend(flight) + chart(timeline);
    }
    const std::string intervals = intervals_svg(flight);
    if (!intervals.empty()) {
        html += "<h3>Intervals</h3>\n<p class=\"note\"><span style=\"color:#2f5d8a\">&#9472;</span> the interval from "
                "each of the file's marks to the next, in the marks' order; <span style=\"color:#f0a030\">"
                "&#9476;</span> the local interval (the median of its neighbours). A lost pulse steps up to two "
                "intervals, a double trigger drops to zero, a pause (a line turn) is shaded.</p>\n";
        html += chart(intervals);
    }
    html += "<h3>Problems and changes</h3>\n";
    if (flight.numbered_as_written && !flight.findings.empty())
        html += "<p class=\"note\">Marks are numbered as the output holds them, made ones among them; a mark the "
                "output does not hold by its number in the input.</p>\n";
    html += findings_table(flight, folder);
    return html + "</section>\n";
}

}  // namespace

// Each part's report must be set, as it is dereferenced unchecked.
std::string flight_report_html(const std::vector<marks_list_part>& parts, const photo_folder& folder) {
    std::vector<flight_findings> flights;
    for (const marks_list_part& part : parts) flights.push_back(find_flight_findings(*part.report, folder));
    const bool several = parts.size() > 1;
    flight_findings total;
    // The sum has to start from the mildest verdict, as only a worse one replaces it. Starting
    // from the default, no_marks, would keep a page of agreeing flights marked as unknown.
    total.verdict = flight_verdict::agree;
    std::string first_day;
    for (const flight_findings& f : flights) {
        total.photos += f.photos;
        total.marks += f.marks;
        total.input_marks += f.input_marks;
        total.invalid += f.invalid;
        total.matched += f.matched;
        total.problems += f.problems;
        total.changes += f.changes;
        if (worse(f.verdict, total.verdict)) total.verdict = f.verdict;
        // The day comes from the first file, in the order given, that has a timed mark, which need
        // not be the earliest flight. Its marks ascend, so the front one is its first.
        if (first_day.empty() && !f.marks_us.empty())
            first_day = time_text(epoch_time{std::chrono::microseconds{f.marks_us.front()}}).substr(0, 10);
    }
    // Without flights the loop above never ran, and the total would still say agree.
    if (flights.empty()) total.verdict = flight_verdict::no_marks;  // drawn as what could not be checked

    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<title>" + report_title(parts) + "</title>\n<style>" + report_style() +
                       "</style>\n</head>\n<body>\n<main>\n<h1>Flight report</h1>\n";
    std::string sub;
    for (const marks_list_part& part : parts) sub += (sub.empty() ? "" : ", ") + html_text(part.file);
    if (!first_day.empty()) sub += " &middot; " + first_day;
    sub += " &middot; photos: " + html_text(platform::utf8_from_path(folder.path));
    html += "<p class=\"sub\">" + sub + "</p>\n";
    if (several) html += run_facts_html(parts);
    else if (!parts.empty()) html += file_facts_html(parts.front(), true);

    html += std::string("<div class=\"verdict ") + verdict_class(total.verdict) + "\"><strong>";
    // Each branch closes the strong element opened above; the div stays open until the counts of
    // kinds are appended after the branches.
    if (flights.empty()) {
        html += "No flight to show: no file was read</strong>";
    } else if (!several) {
        html += html_text(verdict_text(flights.front())) + "</strong>" + lines_html(flights.front().reasons, "p", "") +
                before_mend_line(flights.front());
    } else {
        // Only a full agreement counts: of three flights that agree, disagree and are unchecked,
        // the line says "1 of 3".
        std::size_t agreeing = 0;
        for (const flight_findings& f : flights) agreeing += f.verdict == flight_verdict::agree ? 1 : 0;
        html += std::to_string(agreeing) + " of " + std::to_string(flights.size()) + " flights agree with their photos</strong>";
        for (std::size_t i = 0; i < flights.size(); ++i)
            html += "<p>" + html_text(parts[i].file) + ": " + html_text(verdict_text(flights[i])) + "</p>";
    }
    html += kinds_line(flights) + "</div>\n<div class=\"counts\">";
    html += count_tile("photos", total.photos, "");
    // After a mend, the marks the output holds; the input's beside them.
    std::string marks_note;
    // The note reads on from the tile's number. 118 marks from an input of 120, with 2 invalid,
    // give "120 in the input, and 2 invalid"; with equal counts just "and 2 invalid".
    if (total.input_marks != total.marks) marks_note = std::to_string(total.input_marks) + " in the input";
    if (total.invalid > 0)
        marks_note += (marks_note.empty() ? "and " : ", and ") + std::to_string(total.invalid) + " invalid";
    html += count_tile("time marks", total.marks, "", marks_note);
    html += count_tile("matched", total.matched, "");
    html += count_tile("problems", total.problems, total.problems > 0 ? "bad" : "");
    html += count_tile("changes", total.changes, total.changes > 0 ? "changed" : "");
    html += "</div>\n";
    // A single flight gets its section too; `several` only decides whether it repeats the file's
    // name, facts and verdict.
    for (std::size_t i = 0; i < flights.size(); ++i) html += section_html(parts[i], flights[i], folder, several);
    html += "<footer>Written by rnxmark. The page needs no network and no script.</footer>\n</main>\n</body>\n</html>\n";
    return html;
}

}  // namespace rnxmark
