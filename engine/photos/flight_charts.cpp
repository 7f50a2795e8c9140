/*
 * Draws a flight's marks, photos and findings as two standalone SVG strings, a timeline cut into
 * rows of equal duration and a step chart of the intervals between marks. Both charts map a time
 * or an index to x between the same gutter and right margin, stack their rows downwards, and write
 * the opening svg tag last, once the total height is known. Each row makes its own label placer,
 * so room used up in one row never affects the next. Times stay in whole microseconds until they
 * become coordinates. The functions keep no state between calls, and each returns an empty string
 * when it has nothing to draw.
 */
#include "photos/flight_charts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "photos/html_text.h"
#include "rinex/time_text.h"

namespace rnxmark {
namespace {

// Drawn in a box this wide, scaled to the page: a gutter for the rows'
// names on the left, wide enough for them at the printed size.
constexpr double width = 1120;
constexpr double gutter = 124;
constexpr double right_margin = 14;
// What is left for data between the gutter and the margin: 1120 - 124 - 14 = 982 units.
constexpr double plot = width - gutter - right_margin;
constexpr double label_height = 18;  // a level of labels under a row, room for the printed size

// Labels are placed at two sizes: a screen shows the chart near its own
// width, but paper shrinks it to about two thirds, where its 10 px text
// would print at 5 px. The page's styles show one set for each medium.
struct label_size {
    double char_width;  // near enough to keep labels apart
    double baseline;    // of the first level, below the top of the labels
    double level;       // from one level to the next
    const char* kind;   // the class the page's styles show or hide
};
constexpr label_size screen_label{6.1, 10, 13, "ls"};
constexpr label_size print_label{0.61 * chart_print_text_px, chart_print_text_px - 1, chart_print_text_px + 2, "lp"};
// Both sizes share the same space under a row, so the second level's baseline plus a few units for
// descenders must fit in two label heights, 36 units. For the screen that is 10 + 13 + 3 = 26. A
// larger print size stops the build here instead of running labels into the next row.
static_assert(print_label.baseline + print_label.level + 4 <= 2 * label_height);
static_assert(screen_label.baseline + screen_label.level + 3 <= 2 * label_height);

constexpr const char* mark_tick = "#51657d";
constexpr const char* photo_tick = "#9aa9ba";
constexpr const char* grid = "#e3e8ee";
constexpr const char* quiet_text = "#6b7785";

// One decimal is enough for coordinates and keeps long paths short. A trailing ".0" is cut, so
// 12.0 gives "12", and -0.04, which prints as "-0.0", gives "0".
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    std::string s = text;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s == "-0" ? "0" : s;
}

std::string svg_start(double height, const std::string& label) {
    return joined("<svg viewBox=\"0 0 ", number(width), " ", number(height),
                  "\" role=\"img\" aria-label=\"", label, "\" font-size=\"10\">\n");
}

// Inserts the text and attributes as they are, so the caller escapes the text first. `extra` must
// begin with a space, since it follows the closing quote of the fill.
std::string text_at(double x, double y, const std::string& escaped, const char* anchor, const char* colour,
                    const char* extra = "") {
    return joined("<text x=\"", number(x), "\" y=\"", number(y), "\" text-anchor=\"", anchor, "\" fill=\"", colour,
                  "\"", extra, ">", escaped, "</text>\n");
}

// "10:15", or "10:15:30" where a row's ticks come oftener than a minute.
std::string clock_text(std::int64_t us, bool seconds) {
    // Takes the clock part by position: the date and its separator must fill the first 11
    // characters of the text.
    const std::string t = time_text(epoch_time{std::chrono::microseconds{us}});
    return t.substr(11, seconds ? 8 : 5);
}

// Labels of one size under a row, on two levels: one that finds no room
// on either is left to the table (its tick keeps its colour and its
// tooltip).
class label_levels {
public:
    label_levels(double top, const label_size& size) : top_(top), size_(size) {}
    // Greedy placement: a level remembers only where its last label ended, so calls should come
    // from left to right. A label that comes later but lies further left counts as overlapping
    // even when its spot is free. The result is empty when both levels are taken.
    std::string place(double x, const std::string& escaped, std::size_t characters, const char* colour) {
        // Half the estimated width plus 2 units of padding: four characters on the screen give 4 *
        // 6.1 / 2 + 2 = 14.2.
        const double half = (static_cast<double>(characters) * size_.char_width) / 2 + 2;
        // Moves a label near either edge inwards so that it is not cut off. The clamp needs its
        // lower bound at or below its upper one, which holds while the label is no wider than the
        // plot.
        x = std::clamp(x, gutter + half, width - right_margin - half);
        for (int level = 0; level < 2; ++level) {
            if (x - half < ends_[level]) continue;
            ends_[level] = x + half + 3;
            return text_at(x, top_ + size_.baseline + size_.level * level, escaped, "middle", colour,
                           joined(" class=\"", size_.kind, "\"").c_str());
        }
        return {};
    }

private:
    double top_;
    // Held by reference, so the size must outlive this object; the two constants above do.
    const label_size& size_;
    // Far left of the drawing, so the first label on each level always finds room.
    double ends_[2] = {-1e9, -1e9};
};

// The labels under a row at both sizes.
class label_rows {
public:
    explicit label_rows(double top) : screen_(top, screen_label), print_(top, print_label) {}
    // The two sizes are placed independently: the wider print labels may run out of room where the
    // screen ones still fit, so a label can be present in one set and absent from the other.
    std::string place(double x, const std::string& escaped, std::size_t characters, const char* colour) {
        return screen_.place(x, escaped, characters, colour) + print_.place(x, escaped, characters, colour);
    }

private:
    label_levels screen_, print_;
};

std::size_t utf8_characters(const std::string& s) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter
    // counts once.
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// What a finding's tooltip says: its kind, its mark, its photos, its note.
std::string tooltip(const finding& f, const photo_folder& folder) {
    // The parts are joined as plain text and escaped once at the end; escaping any of them earlier
    // would escape it twice.
    std::string text = finding_name(f.kind);
    if (!f.camera.empty()) text += joined(" (", f.camera, ")");
    if (f.mark) text += joined(": mark ", f.mark_text);
    // An undecided finding lists its photos as alternatives, the others list them together.
    const char* between = f.kind == finding_kind::undecided ? " or " : ", ";
    for (std::size_t i = 0; i < f.photos.size(); ++i)
        text += joined(i == 0 ? (f.mark ? ", " : ": ") : between, folder.photos[f.photos[i]].name);
    if (!f.note.empty()) text += joined("; ", f.note);
    return html_text(text);
}

// A finding's label: its mark's number, or its photo's name cut short.
std::string label_of(const finding& f, const photo_folder& folder, bool numbered_as_written, std::size_t& characters) {
    // A finding without a mark must have at least one photo, because its first one is read below
    // without a check.
    if (f.mark) {
        // A mark the output does not hold: its number in the input, apart.
        const std::string text = f.written || !numbered_as_written ? joined("#", f.mark_text)
                                                                    : joined("(#", std::to_string(*f.mark), ")");
        characters = text.size();
        return text;
    }
    const std::string label = short_html_label(folder.photos[f.photos.front()].name, 14);
    // Counted from the plain name, not from the returned label, whose length in bytes need not be
    // what the reader sees. The cap matches the 14 given above.
    characters = std::min<std::size_t>(14, utf8_characters(folder.photos[f.photos.front()].name));
    return label;
}

// The step of the time axis: a few ticks per row at round clock times.
std::int64_t axis_step_us(std::int64_t span_us) {
    constexpr std::int64_t steps_s[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600};
    // The division drops the remainder, so a step passes while the row holds fewer than nine of
    // them. A row of 600 s rejects 60 s (10 steps) and takes 120 s (5 steps).
    for (const std::int64_t s : steps_s)
        if (span_us / (s * 1'000'000) <= 8) return s * 1'000'000;
    // Rows of 54 hours or more get a tick every 12 hours.
    return 43'200'000'000;
}

// The ticks of sorted times in [from, to) as one path.
std::string ticks_path(const std::vector<std::int64_t>& times, std::int64_t from, std::int64_t to,
                       const auto& x_of, double y, double half) {
    // The search needs sorted times. Since `to` is excluded, a time on the border of two rows is
    // drawn in just one of them.
    std::string d;
    for (auto t = std::lower_bound(times.begin(), times.end(), from); t != times.end() && *t < to; ++t)
        d += joined("M", number(x_of(*t)), " ", number(y - half), "v", number(2 * half));
    return d;
}

}  // namespace

const char* finding_colour(finding_kind kind) {
    switch (kind) {
        case finding_kind::mark_without_photo: return "#d62c2c";
        case finding_kind::photo_without_mark: return "#ef7d00";
        case finding_kind::double_trigger: return "#8e44ad";
        case finding_kind::lost_pulse: return "#d63384";
        case finding_kind::undecided: return "#b59a00";
        case finding_kind::made: return "#1e9e57";
        case finding_kind::left_out: return "#7a5230";
    }
    // Reached only by a value outside the kinds listed above.
    return "#000";
}

std::string timeline_svg(const flight_findings& flight, const photo_folder& folder) {
    // Starts inverted, so that a flight with no times at all still has first > last below and
    // gives no chart.
    std::int64_t first = INT64_MAX, last = INT64_MIN;
    std::size_t most = flight.marks_us.size();
    // Reads only the ends of each list, so the times must be sorted.
    const auto widen = [&](const std::vector<std::int64_t>& times) {
        if (times.empty()) return;
        first = std::min(first, times.front());
        last = std::max(last, times.back());
    };
    widen(flight.marks_us);
    for (const photo_lane& lane : flight.lanes) {
        widen(lane.photos_us);
        most = std::max(most, lane.photos_us.size());
    }
    if (first > last) return {};
    // Rows of a few hundred shots each keep a tick two or three pixels
    // from the next; a long flight gets more rows, never too many to read.
    const std::int64_t rows = std::clamp<std::int64_t>(static_cast<std::int64_t>((most + 349) / 350), 1, 16);
    // A margin of 1/400 of the flight, at least a second: 8000 s get 20 s at each end. It also
    // keeps the row's span above zero when all times are the same.
    const std::int64_t pad = std::max<std::int64_t>((last - first) / 400, 1'000'000);
    const std::int64_t start = first - pad;
    // Rounded up, so the rows together reach at least last + pad and the latest time falls inside
    // the last row, whose end is excluded.
    const std::int64_t span = (last + pad - start + rows - 1) / rows;
    const std::int64_t step = axis_step_us(span);
    // Lane 0 holds the marks and lane n the photos of flight.lanes[n - 1]; a finding's `lane` is
    // used with the same numbering.
    const std::size_t lanes = 1 + flight.lanes.size();
    constexpr double axis_height = 16, lane_height = 22, gap = 12;
    const double row_height = axis_height + lane_height * static_cast<double>(lanes) + 2 * label_height + gap;

    std::string body;
    double top = 4;
    for (std::int64_t r = 0; r < rows; ++r) {
        const std::int64_t from = start + r * span, to = from + span;
        const auto x_of = [&](std::int64_t t) { return gutter + plot * static_cast<double>(t - from) / static_cast<double>(span); };
        const auto in_row = [&](std::int64_t t) { return t >= from && t < to; };
        const bool empty = std::none_of(flight.marks_us.begin(), flight.marks_us.end(), in_row) &&
                           std::none_of(flight.lanes.begin(), flight.lanes.end(), [&](const photo_lane& l) {
                               return std::any_of(l.photos_us.begin(), l.photos_us.end(), in_row);
                           });
        // `top` is not advanced here, so a skipped row leaves no gap in the drawing.
        if (empty) continue;  // a long break on the ground: its rows would show nothing
        const double lanes_top = top + axis_height;
        const double lanes_bottom = lanes_top + lane_height * static_cast<double>(lanes);
        std::string grid_d;
        // The first multiple of the step at or after `from`, which puts ticks on round clock
        // times: with 5 minute steps a row from 10:07 starts at 10:10. Division already rounds a
        // negative time up, so one is added only for a positive remainder.
        for (std::int64_t t = (from / step + (from % step > 0 ? 1 : 0)) * step; t < to; t += step) {
            grid_d += joined("M", number(x_of(t)), " ", number(lanes_top - 2), "V", number(lanes_bottom));
            body += text_at(x_of(t), top + 10, clock_text(t, step < 60'000'000), "middle", quiet_text);
        }
        body += joined("<path d=\"", grid_d, "\" stroke=\"", grid, "\"/>\n");
        for (std::size_t l = 0; l < lanes; ++l) {
            const double y = lanes_top + lane_height * (static_cast<double>(l) + 0.5);
            const photo_lane* lane = l == 0 ? nullptr : &flight.lanes[l - 1];
            const std::string name = l == 0 ? "marks" : lane->camera.empty() ? "photos" : short_html_label(lane->camera, 12);
            body += text_at(gutter - 8, y + 3.5, name, "end", "#3a4654");
            body += joined("<path d=\"M", number(gutter), " ", number(y), "H", number(width - right_margin), "\" stroke=\"",
                           grid, "\"/>\n");
            if (lane && !lane->placed) {
                body += text_at(gutter + 6, y + 3.5, "not placed: the camera clock is not known", "start", quiet_text,
                                " font-style=\"italic\"");
                continue;
            }
            const std::string d = ticks_path(l == 0 ? flight.marks_us : lane->photos_us, from, to, x_of, y, 6);
            if (!d.empty())
                body += joined("<path d=\"", d, "\" stroke=\"", l == 0 ? mark_tick : photo_tick, "\"/>\n");
        }
        label_rows labels(lanes_bottom);
        for (const finding& f : flight.findings) {
            // A finding belongs to the row that holds its time, but a lost pulse is a stretch and
            // is drawn in each drawn row it overlaps.
            if (!in_row(f.at_us) && !(f.kind == finding_kind::lost_pulse && f.until_us > from && f.at_us < to)) continue;
            const double y = lanes_top + lane_height * (static_cast<double>(f.lane) + 0.5);
            const char* colour = finding_colour(f.kind);
            // A stretch that began in an earlier row is drawn from this row's left edge.
            const double x = x_of(std::clamp(f.at_us, from, to));
            body += joined("<g><title>", tooltip(f, folder), "</title>");
            if (f.kind == finding_kind::lost_pulse) {
                const double x2 = x_of(std::clamp(f.until_us, from, to));
                // At least 2 units wide, so that a short stretch on a long row stays visible.
                body += joined("<rect x=\"", number(x), "\" y=\"", number(y - 5), "\" width=\"", number(std::max(x2 - x, 2.0)),
                               "\" height=\"10\" fill=\"", colour, "\" fill-opacity=\"0.3\" stroke=\"", colour, "\"/>");
            } else {
                body += joined("<path d=\"M", number(x), " ", number(y - 9), "v18\" stroke=\"", colour,
                               "\" stroke-width=\"2.5\"", f.kind == finding_kind::left_out ? " stroke-dasharray=\"3 2\"" : "",
                               "/>");
            }
            body += "</g>\n";
            if (!in_row(f.at_us)) continue;  // a lost pulse's label goes on the row where it starts
            std::size_t characters = 0;
            const std::string label = label_of(f, folder, flight.numbered_as_written, characters);
            // Centred on the part of the stretch that this row shows, not on its whole length.
            body += labels.place(f.kind == finding_kind::lost_pulse ? (x + x_of(std::min(f.until_us, to))) / 2 : x, label,
                                 characters, colour);
        }
        top += row_height;
    }
    return joined(svg_start(top, "timeline of marks and photos"), "<g stroke-width=\"1\" fill=\"none\">\n", body,
                  "</g></svg>\n");
}

std::string intervals_svg(const flight_findings& flight) {
    const std::vector<interval_point>& intervals = flight.intervals;
    if (intervals.empty()) return {};
    std::vector<double> sorted;
    for (const interval_point& i : intervals) sorted.push_back(i.seconds);
    std::sort(sorted.begin(), sorted.end());
    // The median sets the scale because a few long pauses would pull a mean upwards. With an even
    // count it is the upper of the two middle values.
    const double median = sorted[sorted.size() / 2];
    // A median of 2 s puts the top at 7 s. With a median of zero the largest interval or 1 is
    // used, whichever is greater, so the scaling never divides by zero.
    const double top_value = median > 0 ? 3.5 * median : std::max(sorted.back(), 1.0);
    // Where each finding of the rhythm is: the interval a double trigger
    // ends and the one a lost pulse spans.
    std::map<std::uint64_t, const finding*> ends_at, starts_at;
    // The maps point into flight.findings, which must stay unchanged while they are used. A later
    // finding of the same kind and mark replaces an earlier one.
    for (const finding& f : flight.findings) {
        if (!f.mark) continue;
        if (f.kind == finding_kind::double_trigger) ends_at[*f.mark] = &f;
        if (f.kind == finding_kind::lost_pulse) starts_at[*f.mark] = &f;
    }
    constexpr std::size_t per_row_at_most = 1000;
    const std::size_t rows = (intervals.size() + per_row_at_most - 1) / per_row_at_most;
    // Spreads the intervals evenly instead of leaving a short last row: 1001 intervals make two
    // rows of 501 and 500, not 1000 and 1.
    const std::size_t per_row = (intervals.size() + rows - 1) / rows;
    constexpr double caption = 14, chart = 110, gap = 14;
    const double row_height = caption + chart + 2 * label_height + gap;

    std::string body;
    double top = 2;
    for (std::size_t first = 0; first < intervals.size(); first += per_row) {
        const std::size_t end = std::min(first + per_row, intervals.size());
        // From the full row's count, not this row's own, so columns are equally wide throughout
        // and a shorter last row ends early.
        const double column = plot / static_cast<double>(per_row);
        const double chart_top = top + caption, chart_bottom = chart_top + chart;
        const auto x_of = [&](std::size_t i) { return gutter + column * static_cast<double>(i - first); };
        // SVG's y grows downwards, hence the subtraction. Values above the top are drawn along it.
        const auto y_of = [&](double v) { return chart_bottom - chart * std::min(v, top_value) / top_value; };
        body += text_at(gutter, top + 10,
                        joined("marks ", std::to_string(intervals[first].from), " to ", std::to_string(intervals[end - 1].to)),
                        "start", quiet_text);
        // Pauses beyond the chart's top (line turns, breaks): shaded.
        std::string pauses;
        // One closed rectangle per pause, at least a unit wide, since a row of 1000 intervals has
        // columns of only 0.982 units.
        for (std::size_t i = first; i < end; ++i)
            if (intervals[i].seconds > top_value)
                pauses += joined("M", number(x_of(i)), " ", number(chart_top), "h", number(std::max(column, 1.0)), "V",
                                 number(chart_bottom), "h", number(-std::max(column, 1.0)), "z");
        if (!pauses.empty()) body += joined("<path d=\"", pauses, "\" fill=\"#e6edf5\" stroke=\"none\"/>\n");
        std::string grid_d = joined("M", number(gutter), " ", number(chart_bottom), "H", number(width - right_margin));
        for (const int multiple : {1, 2, 3}) {
            const double y = y_of(median * multiple);
            grid_d += joined("M", number(gutter), " ", number(y), "H", number(width - right_margin));
            char text[48];
            // The two escaped bytes are the multiplication sign in UTF-8, giving labels such as
            // "2× 4.00 s".
            std::snprintf(text, sizeof text, "%d\xC3\x97 %.2f s", multiple, median * multiple);
            body += text_at(gutter - 8, y + 3.5, text, "end", quiet_text);
        }
        body += text_at(gutter - 8, chart_bottom + 3.5, "0", "end", quiet_text);
        body += joined("<path d=\"", grid_d, "\" stroke=\"", grid, "\"/>\n");
        std::string seconds_d, local_d;
        for (std::size_t i = first; i < end; ++i) {
            const interval_point& p = intervals[i];
            // A staircase: the first interval moves to its height, each later one goes vertically
            // to its own, then all run across their column. It is one unbroken line per row.
            seconds_d += joined(i == first ? joined("M", number(x_of(i)), " ") : "V", number(y_of(p.seconds)), "H",
                                number(x_of(i + 1)));
            // An interval without a positive local value leaves a gap in the dashed line; the next
            // one that has it starts with a move, not a vertical stroke across the gap.
            if (p.local <= 0) continue;
            const bool follows = i > first && intervals[i - 1].local > 0;
            local_d += joined(follows ? std::string("V") : joined("M", number(x_of(i)), " "), number(y_of(p.local)), "H",
                              number(x_of(i + 1)));
        }
        body += joined("<path d=\"", local_d, "\" stroke=\"#f0a030\" stroke-width=\"1.5\" stroke-dasharray=\"4 3\"/>\n");
        body += joined("<path d=\"", seconds_d, "\" stroke=\"#2f5d8a\" stroke-width=\"1.2\" stroke-linejoin=\"round\"/>\n");
        label_rows labels(chart_bottom + 2);
        for (std::size_t i = first; i < end; ++i) {
            const auto ends = ends_at.find(intervals[i].to);
            const auto starts = starts_at.find(intervals[i].from);
            // One interval can end at a double trigger and start at a lost pulse; it then shows
            // the double trigger only.
            const finding* f = ends != ends_at.end() ? ends->second : starts != starts_at.end() ? starts->second : nullptr;
            if (!f) continue;
            const double x = x_of(i) + column / 2;
            const char* colour = finding_colour(f->kind);
            body += joined("<circle cx=\"", number(x), "\" cy=\"", number(y_of(intervals[i].seconds)), "\" r=\"3.5\" fill=\"",
                           colour, "\" stroke=\"#fff\"><title>",
                           html_text(joined(finding_name(f->kind), ": mark ", std::to_string(*f->mark), "; ", f->note)),
                           "</title></circle>\n");
            const std::string label = joined("#", std::to_string(*f->mark));
            body += labels.place(x, label, label.size(), colour);
        }
        top += row_height;
    }
    return joined(svg_start(top, "interval of each mark against its local interval"), "<g fill=\"none\">\n", body,
                  "</g></svg>\n");
}

}  // namespace rnxmark
