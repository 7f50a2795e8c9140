#include "photos/marks_csv.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "rinex/leap_seconds.h"
#include "files/csv_field.h"
#include "files/output_file.h"
#include "files/platform.h"
#include "run_error.h"
#include "rinex/time_text.h"

namespace rnxmark {
namespace {

constexpr const char* columns = "mark,valid,gps_week,gps_seconds,gpst,utc,shifted_gpst,photo,photo_time,change";
// Added after the first ones (and after a rig's camera), so that a reader
// of those finds them where it always did.
constexpr const char* added_columns = "output_mark,gpst_ms,shifted_gpst_ms";
constexpr const char* line_end = "\r\n";
// A spreadsheet takes a file without it for the locale's code page and
// garbles every name beyond ASCII.
constexpr const char* utf8_bom = "\xEF\xBB\xBF";

// "2413,123456.7890123": the week and the seconds of the week since
// 1980-01-06, to the 0.1 us of the mark's line.
std::string week_and_seconds(const full_time& t) {
    using namespace std::chrono;
    const auto since = t.window - local_days{year{1980} / January / 6};
    const auto week = floor<weeks>(since);
    const auto whole = floor<seconds>(since - week);
    const std::string text = time_text(t);
    return std::to_string(week.count()) + "," + std::to_string(whole.count()) + text.substr(text.find('.'));
}

std::string utc_text(const full_time& t, const std::optional<int>& header_leap) {
    full_time utc = t;
    utc.window -= std::chrono::seconds{header_leap ? *header_leap : known_leap_seconds(t.window)};
    return time_text(utc);
}

// "2026-06-01T10:00:05.250": ISO 8601 to the millisecond, which a
// spreadsheet reads as a date and time whatever its locale's decimal sign
// (with a blank for the T, a comma-decimal locale keeps it as text).
std::string sheet_time(const full_time& t) {
    const std::int64_t us = microseconds_of(t);
    const std::int64_t ms = us / 1000 + (us % 1000 >= 500 ? 1 : 0);
    std::string text = time_text(epoch_time{std::chrono::milliseconds{ms}}).substr(0, 23);
    text[10] = 'T';
    return text;
}

// The marks in time order, those without a time last, equal times in the
// file's order: a made mark stands where it belongs.
std::vector<std::size_t> time_order(const std::vector<flight_mark>& marks) {
    std::vector<std::size_t> order(marks.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (!marks[a].time || !marks[b].time) return marks[a].time.has_value() && !marks[b].time;
        return microseconds_of(*marks[a].time) < microseconds_of(*marks[b].time);
    });
    return order;
}

// Where a row's mark came from, when a mend changed it.
std::string_view change_text(mark_change change) {
    switch (change) {
        case mark_change::made:
            return "made from photo time";
        case mark_change::left_out:
            return "left out: no photo";
        case mark_change::none:
            break;
    }
    return {};
}

}  // namespace

std::string marks_csv_text(const std::vector<marks_list_part>& parts, const photo_folder* photos) {
    const bool several = parts.size() > 1;
    // A rig's list has a row per mark and camera, the camera last.
    const bool rig = std::any_of(parts.begin(), parts.end(), [](const marks_list_part& part) {
        return part.report->photos && !part.report->photos->cameras.empty();
    });
    std::string csv = std::string(utf8_bom) + (several ? "file," : "") + columns + (rig ? ",camera," : ",") +
                      added_columns + line_end;
    for (const marks_list_part& part : parts) {
        const std::string file = several ? csv_text_field(part.file) + "," : "";
        const marks_report& r = *part.report;
        // Each camera's match; none when no photos were checked.
        const std::vector<const marks_photos*> cameras =
            r.photos ? cameras_of(*r.photos) : std::vector<const marks_photos*>{nullptr};
        std::vector<std::map<std::size_t, std::size_t>> photo_of(cameras.size());  // mark index to photo index
        for (std::size_t c = 0; c < cameras.size(); ++c)
            if (cameras[c])
                for (const auto& [m, p] : cameras[c]->pairs) photo_of[c][m] = p;
        const auto photo_fields = [&](std::size_t p) {
            return csv_text_field(photos->photos[p].name) + "," + time_text(photos->photos[p].time.clock);
        };
        const auto camera_field = [&](std::size_t c) {
            std::string text;
            if (!rig) return text;
            text += ',';
            if (cameras[c]) text += csv_text_field(cameras[c]->camera);
            return text;
        };
        const std::vector<std::optional<std::uint64_t>> written = output_numbers(r);
        for (const std::size_t i : time_order(r.marks)) {
            const flight_mark& m = r.marks[i];
            std::string added = ",";
            if (written[i]) added += std::to_string(*written[i]);
            added += ",";
            if (m.time) added += sheet_time(*m.time);
            added += ",";
            if (m.valid && m.shifted) added += sheet_time(*m.shifted);
            std::string mark = file + std::to_string(m.number) + "," + (m.valid ? "1" : "0") + ",";
            mark += m.time ? week_and_seconds(*m.time) + "," + time_text(*m.time) + "," + utc_text(*m.time, r.leap_seconds)
                           : std::string(",,,");
            mark += ",";
            if (m.valid && m.shifted) mark += time_text(*m.shifted);
            mark += ",";
            for (std::size_t c = 0; c < cameras.size(); ++c) {
                const auto photo = photo_of[c].find(i);
                csv += mark + (photo != photo_of[c].end() && photos ? photo_fields(photo->second) : std::string(","));
                csv += ",";
                csv += change_text(m.change);
                csv += camera_field(c) + added + line_end;
            }
        }
        if (r.photos && photos) {
            for (std::size_t c = 0; c < cameras.size(); ++c) {
                // The folder's photos are in capture-time order already.
                std::vector<std::size_t> left = cameras[c]->photos_without_mark;
                std::sort(left.begin(), left.end());
                for (const std::size_t p : left)
                    csv += file + ",,,,,,," + photo_fields(p) + "," + camera_field(c) + ",,," + line_end;
            }
        }
    }
    return csv;
}

}  // namespace rnxmark
