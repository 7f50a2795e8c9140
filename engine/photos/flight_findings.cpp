/*
 * Turns a marks report and its photo folder into the findings, counts, text lines and verdict of
 * one flight. The marks' own rhythm is searched first, then the changes a mend made, then each
 * aligned camera's photos; each step appends to one shared list. That list is sorted by time
 * before photos are folded into the gaps they explain, and problems are counted only after that,
 * because the verdict rests on the count. When a check from before a mend exists, the same search
 * runs once more on the marks as they were.
 */
#include "photos/flight_findings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "rinex/mark_pattern.h"
#include "rinex/time_text.h"
#include "run_error.h"

namespace rnxmark {
namespace {

// Two decimals, so 1.234 gives "1.23 s"; snprintf cuts off text that would overrun the 32 bytes
// instead of writing past them.
std::string seconds_text(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return text;
}

// Only a count of exactly 1 takes the singular: 0 gives "0 marks".
std::string count_text(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Orders verdicts from best to worst for worse(). The numbers are spelled out so that the order
// does not hang on how the enum is declared; a new verdict needs its own case here.
int rank(flight_verdict v) {
    switch (v) {
        case flight_verdict::agree: return 0;
        case flight_verdict::unchecked: return 1;
        case flight_verdict::disagree: return 2;
        case flight_verdict::no_marks: return 3;
        case flight_verdict::no_match: return 4;
        case flight_verdict::clock_undecided: return 5;
    }
    // Reached only by a value outside the cases above, which then ranks with the worst.
    return 5;
}

// Each mark's number as the page names it: in the output when one was
// written (made marks among the file's own, in time order), else in the
// input.
struct mark_numbers {
    // True when the report names an output file; a mark without an output number is then marked as
    // the input's.
    bool as_written = false;
    std::map<std::uint64_t, std::uint64_t> written;  // input number to output number

    // output_numbers is read by position alongside report.marks, and an entry without a value is
    // left out of the map. Lookups therefore go by input number, whatever the mark's place in the
    // list.
    explicit mark_numbers(const marks_report& report) : as_written(!report.run.output.empty()) {
        const std::vector<std::optional<std::uint64_t>> numbers = output_numbers(report);
        for (std::size_t i = 0; i < numbers.size(); ++i)
            if (numbers[i]) written[report.marks[i].number] = *numbers[i];
    }
    std::optional<std::uint64_t> of(std::uint64_t number) const {
        const auto w = written.find(number);
        return w == written.end() ? std::nullopt : std::optional<std::uint64_t>(w->second);
    }
    // Sends both numbers through mark_name, so notes and the findings' mark_text name a mark the
    // same way.
    std::string name(std::uint64_t number) const { return mark_name(number, of(number), as_written); }
};

// "35 ms after mark 639"
std::string double_trigger_note(const double_trigger& d, const mark_numbers& numbers) {
    // The gap is in seconds, rounded to whole milliseconds: 0.0352 becomes 35.
    return std::to_string(std::llround(d.apart * 1000)) + " ms after mark " + numbers.name(d.previous);
}

// Common start of the findings that hang on a mark. f.mark keeps the input number, which
// find_flight_findings later turns into the page's number. Without a time at_us keeps its default,
// so callers that need a place on the timeline check the time first.
finding mark_finding(finding_kind kind, const flight_mark& m) {
    finding f;
    f.kind = kind;
    f.mark = m.number;
    f.mark_time = m.time;
    if (m.time) f.at_us = microseconds_of(*m.time);
    return f;
}

// The photo check's findings of one camera that it aligned.
void add_photo_findings(const marks_photos& camera, const std::string& name, std::size_t lane,
                        const std::vector<flight_mark>& marks, const photo_folder& folder,
                        const std::set<std::uint64_t>& doubles, std::vector<finding>& out) {
    // The entries are indexes into marks, not mark numbers, so the camera's result and the marks
    // passed in must belong together.
    for (const std::size_t m : camera.marks_without_photo) {
        // A double trigger takes no photo, and a mark left out was left
        // out for want of one: each is told as what it is.
        if (marks[m].change == mark_change::left_out || doubles.contains(marks[m].number) || !marks[m].time) continue;
        finding f = mark_finding(finding_kind::mark_without_photo, marks[m]);
        f.camera = name;
        out.push_back(std::move(f));
    }
    for (const std::size_t p : camera.photos_without_mark) {
        finding f;
        f.kind = finding_kind::photo_without_mark;
        // The camera's clock reading is moved to GPS time by this camera's own alignment, so the
        // photo can be sorted among the marks. The note below keeps the unshifted reading, which
        // is what the user finds in the photo.
        f.at_us = photo_gps_us(folder.photos[p].time, camera);
        f.photos = {p};
        f.camera = name;
        f.lane = lane;
        f.note = "taken " + time_text(folder.photos[p].time.clock) + " by the camera's clock";
        out.push_back(std::move(f));
    }
    // An undecided mark carries its candidate photos along, so one finding shows the whole choice.
    for (const undecided_mark& u : camera.undecided) {
        if (!marks[u.mark].time) continue;
        finding f = mark_finding(finding_kind::undecided, marks[u.mark]);
        f.photos = u.photos;
        f.camera = name;
        f.note = "cannot tell which photo it took";
        out.push_back(std::move(f));
    }
}

void add_pattern_findings(const mark_pattern& pattern, const std::vector<interval_point>& intervals,
                          const std::vector<flight_mark>& marks, const mark_numbers& numbers,
                          std::vector<finding>& out) {
    // Callers dereference the result without testing for end(), so each number in the pattern must
    // occur in marks. That holds because the pattern is built from copies of these same marks. The
    // originals are searched because the copies have their change reset to none, and the change is
    // needed below.
    const auto mark_numbered = [&](std::uint64_t number) {
        return std::find_if(marks.begin(), marks.end(), [&](const flight_mark& m) { return m.number == number; });
    };
    for (const double_trigger& d : pattern.doubles) {
        // A mend that left it out has dealt with it: that change says so.
        if (mark_numbered(d.mark)->change == mark_change::left_out) continue;
        finding f = mark_finding(finding_kind::double_trigger, *mark_numbered(d.mark));
        f.note = double_trigger_note(d, numbers) + ": no second shot";
        out.push_back(std::move(f));
    }
    for (const missing_marks& gap : pattern.gaps) {
        finding f = mark_finding(finding_kind::lost_pulse, *mark_numbered(gap.after));
        // The gap names only the mark before it; the mark after it is looked up in the intervals,
        // which start from the same marks.
        const auto next = std::find_if(intervals.begin(), intervals.end(),
                                       [&](const interval_point& i) { return i.from == gap.after; });
        // Both ends are in microseconds: a gap of 4.00 s after a mark at 10,000,000 runs until
        // 14,000,000. The test for made marks below and join_lost_pulse_photos both depend on this
        // end being set.
        f.until_us = f.at_us + std::llround(gap.interval * 1e6);
        // A gap that made marks fill is mended: the made marks are the changes.
        const bool filled = std::any_of(marks.begin(), marks.end(), [&](const flight_mark& m) {
            return m.change == mark_change::made && m.time && microseconds_of(*m.time) > f.at_us &&
                   microseconds_of(*m.time) < f.until_us;
        });
        if (filled) continue;
        // With marks 2.00 s apart and one lost, this reads "4.00 s to mark 13 where marks come
        // every 2.00 s: 1 mark likely missing".
        f.note = seconds_text(gap.interval) + " to mark " + (next != intervals.end() ? numbers.name(next->to) : "?") +
                 " where marks come every " + seconds_text(gap.local) + ": " +
                 count_text(static_cast<std::size_t>(gap.missing), "mark", "marks") + " likely missing";
        out.push_back(std::move(f));
    }
}

void add_changes(const marks_report& report, const mark_pattern& pattern, const mark_numbers& numbers,
                 std::vector<finding>& out) {
    // Pairs of mark index and photo index, gathered over the cameras, so that a made mark can list
    // photos from more than one of them.
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    if (report.photos)
        for (const marks_photos* camera : cameras_of(*report.photos))
            pairs.insert(pairs.end(), camera->pairs.begin(), camera->pairs.end());
    for (std::size_t i = 0; i < report.marks.size(); ++i) {
        const flight_mark& m = report.marks[i];
        if (m.change == mark_change::none || !m.time) continue;
        // Left-out marks end with continue, so what follows deals with made marks only. The
        // general note is replaced when the rhythm shows the mark as a double trigger, since that
        // is the more exact reason.
        if (m.change == mark_change::left_out) {
            finding f = mark_finding(finding_kind::left_out, m);
            f.note = "valid, but no photo took it: not written";
            if (const auto d = std::find_if(pattern.doubles.begin(), pattern.doubles.end(),
                                            [&](const double_trigger& t) { return t.mark == m.number; });
                d != pattern.doubles.end())
                f.note = "a double trigger " + double_trigger_note(*d, numbers) + ": not written";
            out.push_back(std::move(f));
            continue;
        }
        finding f = mark_finding(finding_kind::made, m);
        // The first of each pair is a position in report.marks, hence the comparison with i and
        // not with m.number.
        for (const auto& [mark, photo] : pairs)
            if (mark == i) f.photos.push_back(photo);
        f.note = "made from its photo's time";
        // The bound is in microseconds: 50,000 adds "within ±0.05 s of the pulse". The two escaped
        // bytes are the plus-minus sign in UTF-8. A bound of zero adds nothing.
        if (m.bound_us > 0)
            f.note += ", within \xC2\xB1" + seconds_text(static_cast<double>(m.bound_us) / 1e6) + " of the pulse";
        out.push_back(std::move(f));
    }
}

// A lost pulse whose shot the camera took is one fault, not two: the
// photos without a mark in its gap are its photos.
void join_lost_pulse_photos(std::vector<finding>& found) {
    // Photos are flagged first and erased after the loop, because erasing inside it would shift
    // the elements that gap refers to.
    std::vector<bool> joined(found.size());
    for (finding& gap : found) {
        if (gap.kind != finding_kind::lost_pulse) continue;
        for (std::size_t i = 0; i < found.size(); ++i) {
            const finding& p = found[i];
            // Both ends are exclusive: in a gap from 10 s to 14 s a photo at 12 s joins, while one
            // at exactly 10 s stays a finding of its own. The joined test keeps a photo from being
            // given to two gaps.
            if (joined[i] || p.kind != finding_kind::photo_without_mark || p.at_us <= gap.at_us ||
                p.at_us >= gap.until_us)
                continue;
            gap.photos.insert(gap.photos.end(), p.photos.begin(), p.photos.end());
            joined[i] = true;
        }
        if (!gap.photos.empty())
            gap.note += gap.photos.size() == 1 ? "; its photo has no mark" : "; their photos have no mark";
    }
    std::size_t i = 0;
    // The counter walks joined in step with found, so the predicate must run once for each
    // element, from front to back.
    std::erase_if(found, [&](const finding&) { return joined[i++]; });
}

// The input as it was before a mend changed it: its own marks, none
// changed, and the check of them.
marks_report input_before_mend(const marks_report& report) {
    // The fields not set here stay at their defaults. With no output named, marks keep their input
    // numbers, and with no photos_before_mend, find_flight_findings does not call itself a second
    // time.
    marks_report input;
    for (const flight_mark& m : report.marks) {
        if (m.change == mark_change::made) continue;
        input.marks.push_back(m);
        input.marks.back().change = mark_change::none;
    }
    // This check's mark indexes are used with the list built above, from which the made marks are
    // gone, and not with report.marks.
    input.photos = report.photos_before_mend;
    input.leap_seconds = report.leap_seconds;
    return input;
}

}  // namespace

std::string mark_name(std::uint64_t input_number, const std::optional<std::uint64_t>& written,
                      bool numbered_as_written) {
    // A written number stands alone. A mark without one, such as input mark 12 left out of an
    // output, becomes "12 of the input", so it is not mistaken for output mark 12.
    if (written) return std::to_string(*written);
    return std::to_string(input_number) + (numbered_as_written ? " of the input" : "");
}

// Splits the findings into two tallies: these kinds count as changes, the others as problems, and
// only problems can make the verdict disagree.
bool is_change(finding_kind kind) { return kind == finding_kind::made || kind == finding_kind::left_out; }

const char* finding_name(finding_kind kind) {
    switch (kind) {
        case finding_kind::mark_without_photo: return "mark without a photo";
        case finding_kind::photo_without_mark: return "photo without a mark";
        case finding_kind::double_trigger: return "double trigger";
        case finding_kind::lost_pulse: return "lost pulse";
        case finding_kind::undecided: return "photo undecided";
        case finding_kind::made: return "made";
        case finding_kind::left_out: return "left out";
    }
    return "";
}

// Strict, so two equal verdicts are not worse than each other.
bool worse(flight_verdict a, flight_verdict b) { return rank(a) > rank(b); }

flight_findings find_flight_findings(const marks_report& report, const photo_folder& folder) {
    flight_findings flight;
    const mark_numbers numbers(report);
    flight.numbered_as_written = numbers.as_written;
    // The marks' rhythm is the file's own: a made mark fills the gap that
    // shows where a pulse was lost.
    std::vector<flight_mark> own;
    for (const flight_mark& m : report.marks) {
        // Counts the marks as they stand after a mend, made ones included; input_marks and invalid
        // below cover only those the file held.
        if (m.valid && m.change != mark_change::left_out) ++flight.marks;
        if (m.change == mark_change::made) continue;
        // A mark left out is still one the file held: its double trigger or
        // its pulse shows in the rhythm.
        own.push_back(m);
        own.back().change = mark_change::none;
        if (m.valid) ++flight.input_marks;
        else ++flight.invalid;
    }
    for (const flight_mark* m : valid_in_time_order(report.marks)) flight.marks_us.push_back(microseconds_of(*m->time));
    for (const mark_interval& i : mark_intervals(own))
        flight.intervals.push_back({i.from->number, i.to->number, i.seconds, i.local});
    const mark_pattern pattern = find_mark_pattern(own);
    std::set<std::uint64_t> doubles;
    // Kept by input number, so that add_photo_findings does not report a double trigger again as a
    // mark without a photo.
    for (const double_trigger& d : pattern.doubles) doubles.insert(d.mark);

    add_pattern_findings(pattern, flight.intervals, report.marks, numbers, flight.findings);
    add_changes(report, pattern, numbers, flight.findings);
    bool undecided = false, unaligned = false;
    if (report.photos) {
        const marks_photos& match = *report.photos;
        // Cameras get names only in a rig; with a single camera the name stays empty and its
        // reasons carry no prefix.
        const bool rig = !match.cameras.empty();
        for (const marks_photos* camera : cameras_of(match)) {
            photo_lane& lane = flight.lanes.emplace_back();
            lane.camera = rig ? camera->camera : std::string();
            lane.placed = camera->aligned;
            flight.matched += camera->pairs.size();
            flight.photos += camera->pairs.size() + camera->photos_without_mark.size();
            // Without an alignment the photos have no GPS time, so the lane stays without times
            // and no photo findings are made for this camera. One such camera is enough to set the
            // flight's verdict, even if the others matched.
            if (!camera->aligned) {
                // Nothing is matched: the log's reason, in its words.
                undecided = undecided || camera->clock_undecided;
                unaligned = true;
                for (const std::string& line : photo_problem_lines(*camera, report.marks, folder))
                    flight.reasons.push_back(rig ? quoted_name(camera->camera) + ": " + line : line);
                continue;
            }
            for (const std::size_t p : camera->photos_of_flight())
                lane.photos_us.push_back(photo_gps_us(folder.photos[p].time, *camera));
            std::sort(lane.photos_us.begin(), lane.photos_us.end());
            // The lane was added at the top of this pass, so the size passed here is its number
            // counted from 1.
            add_photo_findings(*camera, lane.camera, flight.lanes.size(), report.marks, folder, doubles, flight.findings);
        }
        flight.check_lines = photo_summary_lines(match);
    }
    // The nested result is a full search, but only its findings and check lines are kept; its
    // counts and verdict are dropped.
    if (report.photos_before_mend) {
        // What the input held, for the page to say as found before the
        // mend; what follows is the output's.
        const flight_findings before = find_flight_findings(input_before_mend(report), folder);
        flight.found_before = before.findings;
        flight.lines_before = before.check_lines;
    }
    // The rhythm as the page numbers the marks: of the output when one was
    // written, a mark left out kept in as the gap it leaves.
    std::vector<flight_mark> numbered = report.marks;
    // A mark without an output number keeps its input number here.
    for (flight_mark& m : numbered) m.number = numbers.of(m.number).value_or(m.number);
    for (const std::string& line : mark_pattern_lines(numbers.as_written ? find_mark_pattern(numbered) : pattern))
        flight.check_lines.push_back(line);
    if (!report.mend_refused.empty())
        flight.reasons.push_back("The mend was refused: " + report.mend_refused +
                                 ". Nothing was written for this file: no backup and no output.");
    // Stable, so findings at the same time keep the order they were added in: rhythm, changes,
    // photos. Sorting before the join also puts a gap's photos in time order.
    std::stable_sort(flight.findings.begin(), flight.findings.end(),
                     [](const finding& a, const finding& b) { return a.at_us < b.at_us; });
    join_lost_pulse_photos(flight.findings);
    // Runs after the join, so a lost pulse and its photos count as one problem. Findings without a
    // mark, such as a photo without one, are counted but get no mark number.
    for (finding& f : flight.findings) {
        ++(is_change(f.kind) ? flight.changes : flight.problems);
        if (!f.mark) continue;
        f.written = numbers.of(*f.mark);
        f.mark_text = numbers.name(*f.mark);
    }

    // The order of the tests matters. No marks outweighs the rest, and an undecided clock is
    // tested before no_match because such a camera also sets unaligned. A mended flight with
    // changes but no problems left agrees.
    if (flight.marks_us.empty()) flight.verdict = flight_verdict::no_marks;
    else if (!report.photos) flight.verdict = flight_verdict::unchecked;
    else if (undecided) flight.verdict = flight_verdict::clock_undecided;
    else if (unaligned) flight.verdict = flight_verdict::no_match;
    else flight.verdict = flight.problems > 0 ? flight_verdict::disagree : flight_verdict::agree;
    return flight;
}

std::string verdict_text(const flight_findings& flight) {
    const std::string problems = count_text(flight.problems, "problem", "problems");
    switch (flight.verdict) {
        case flight_verdict::agree: {
            std::string text = "Marks and photos agree";
            // After two changes the text reads "Marks and photos agree as written, after 2
            // changes".
            if (flight.changes > 0) text += " as written, after " + count_text(flight.changes, "change", "changes");
            return text;
        }
        case flight_verdict::disagree: return "Marks and photos disagree: " + problems;
        // Without photos the problems can come only from the rhythm search, since changes are
        // tallied apart; that is why the text can name the rhythm as their source.
        case flight_verdict::unchecked:
            return "Not checked against photos" + (flight.problems > 0 ? ": " + problems + " in the marks' rhythm" : "");
        case flight_verdict::no_marks: return "No valid time marks";
        case flight_verdict::no_match: return "Photos and time marks do not match: nothing was matched";
        case flight_verdict::clock_undecided: return "Camera clock undecided: nothing was matched";
    }
    return {};
}

}  // namespace rnxmark
