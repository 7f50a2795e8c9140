#include "photos/report_facts.h"

#include <utility>

#include "files/platform.h"
#include "photos/html_text.h"

namespace rnxmark {
namespace {

using fact = std::pair<const char*, std::string>;  // a label, its value as HTML

std::string facts_list(const std::vector<fact>& facts) {
    std::string html = "<dl class=\"facts\">";
    for (const auto& [label, value] : facts) html += joined("<div><dt>", label, "</dt><dd>", value, "</dd></div>");
    return html + "</dl>\n";
}

// The name without its folders: what a tab has room for.
std::string file_name(const std::string& file) {
    return platform::utf8_from_path(platform::path_from_utf8(file).filename());
}

// The output's name, or why there is none: a page must never leave a crew
// guessing whether a file beside it is what it shows.
std::string output_fact(const marks_report& report) {
    if (!report.run.output.empty()) return html_text(report.run.output);
    if (report.run.check) return "none: a check writes nothing";
    if (!report.mend_refused.empty()) return "none: the mend was refused, nothing was written for this file";
    if (!report.photos) return "none: no valid time mark, nothing was written for this file";
    return "none written";
}

std::string milliseconds(std::int64_t ms) { return std::to_string(ms) + " ms"; }

fact version_fact() { return {"rnxmark", RNXMARK_VERSION}; }

}  // namespace

std::string report_title(const std::vector<marks_list_part>& parts) {
    if (parts.empty()) return "Flight report";
    std::string title = html_text(file_name(parts.front().file));
    if (parts.size() > 1) title += joined(" and ", std::to_string(parts.size() - 1), parts.size() > 2 ? " more files" : " more file");
    return title + " \xC2\xB7 Flight report";
}

std::string file_facts_html(const marks_list_part& part, bool whole_run) {
    const run_facts& run = part.report->run;
    std::vector<fact> facts{
        {"input", html_text(part.file)},
        {"output", output_fact(*part.report)},
        {"time offset", milliseconds(run.offset_ms)},
        {"duplicate marks", run.duplicate_ms ? "at " + milliseconds(*run.duplicate_ms) : "none"},
        {"mend", run.mend ? "asked" : "not asked"},
    };
    if (whole_run) {
        if (!run.when.empty()) facts.emplace_back("run", html_text(run.when));
        facts.push_back(version_fact());
    }
    return facts_list(facts);
}

std::string run_facts_html(const std::vector<marks_list_part>& parts) {
    // The times are "YYYY-MM-DD hh:mm:ss": their order is the text's.
    std::string first, last;
    for (const marks_list_part& part : parts) {
        const std::string& when = part.report->run.when;
        if (when.empty()) continue;
        if (first.empty() || when < first) first = when;
        if (last.empty() || when > last) last = when;
    }
    std::vector<fact> facts{{"files", std::to_string(parts.size())}};
    if (!first.empty()) facts.emplace_back("run", html_text(first == last ? first : joined(first, " to ", last)));
    facts.push_back(version_fact());
    return facts_list(facts);
}

}  // namespace rnxmark
