#include "photos/flight_report.h"

#include <gtest/gtest.h>

#include "mark_time.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "files/run_paths.h"
#include "photos/flight_charts.h"
#include "photos/html_text.h"
#include "temp_folder.h"

namespace rnxmark {
namespace {

using rows_t = std::vector<std::string>;
using testing::read_file;
using testing::temp_folder;

constexpr double clock_ahead = 2 * 3600 + 0.5;  // s: the camera's clock against GPS time


// Shots from 10:00 GPS time, 2 s apart, in lines of `per_line` with 20 s
// turns, a few ms of jitter.
std::vector<double> shots(int count, int per_line) {
    std::vector<double> t;
    for (int i = 0; i < count; ++i) t.push_back(36000 + 5.25 + 2.0 * i + (i / per_line) * 18.0 + 0.003 * std::sin(i * 1.7));
    return t;
}

// The photo of shot i is DSC(i + 1).JPG, its clock ahead, tens of ms of jitter.
photo photo_of_shot(const std::vector<double>& t, std::size_t i, const std::string& name = {}) {
    const double at = t[i] + clock_ahead + 0.03 * std::sin(static_cast<double>(i) * 2.3);
    char numbered[32];
    std::snprintf(numbered, sizeof numbered, "DCIM/100MSDCF/DSC%05zu.JPG", i + 1);
    capture_time time{epoch_time{std::chrono::sys_days{std::chrono::year{2026} / 6 / 1}.time_since_epoch()} +
                          std::chrono::microseconds{std::llround(at * 1e6)},
                      true};
    time.step_us = 1;  // to the microsecond
    return {name.empty() ? numbered : name, time};
}

struct flight {
    photo_folder folder;
    marks_report report;
};

// A flight as a mend leaves it: marks for every shot but the `lost` ones,
// a second mark 40 ms after each of `doubled`, photos of every shot but the
// `unshot` ones; marks `made` (shots whose pulse was lost, appended) and
// `left_out` (shots without a photo) as the mend changed them. The photos
// are matched with the marks as written.
flight make_flight(int count, int per_line, const std::set<int>& lost, const std::set<int>& doubled,
                   const std::set<int>& unshot, const std::set<int>& made, const std::set<int>& left_out,
                   const std::vector<std::pair<int, std::string>>& names = {}) {
    const std::vector<double> t = shots(count, per_line);
    flight f;
    f.folder.path = "/card";
    for (int i = 0; i < count; ++i) {
        if (unshot.contains(i)) continue;
        std::string name;
        for (const auto& [shot, given] : names)
            if (shot == i) name = given;
        f.folder.photos.push_back(photo_of_shot(t, static_cast<std::size_t>(i), name));
    }
    std::vector<flight_mark>& marks = f.report.marks;
    const auto add = [&](double at, mark_change change) {
        flight_mark m{marks.size() + 1, true, testing::mark_time_at(at), testing::mark_time_at(at)};
        m.change = change;
        marks.push_back(m);
    };
    for (int i = 0; i < count; ++i) {
        if (lost.contains(i)) continue;
        add(t[static_cast<std::size_t>(i)], left_out.contains(i) ? mark_change::left_out : mark_change::none);
        if (doubled.contains(i)) add(t[static_cast<std::size_t>(i)] + 0.04, mark_change::none);
    }
    for (const int i : made) {
        add(t[static_cast<std::size_t>(i)] + 0.002, mark_change::made);
        marks.back().bound_us = 120'000;
    }
    std::vector<flight_mark> written = marks;
    for (flight_mark& m : written)
        if (m.change == mark_change::left_out) m.valid = false;
    f.report.photos = match_photos(written, f.folder);
    return f;
}

// Each row of the page's tables, its cells' text joined by " | ".
rows_t table_rows(const std::string& html) {
    rows_t rows;
    for (std::size_t at = html.find("<tr><td"); at != std::string::npos; at = html.find("<tr><td", at + 1)) {
        const std::string row = html.substr(at, html.find("</tr>", at) - at);
        std::string text;
        bool in_tag = false;
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (row.compare(i, 8, "</td><td") == 0) text += " | ";
            if (row[i] == '<') in_tag = true;
            else if (row[i] == '>') in_tag = false;
            else if (!in_tag) text += row[i];
        }
        for (const auto& [reference, character] : {std::pair{"&#39;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}}) {
            for (std::size_t at; (at = text.find(reference)) != std::string::npos;)
                text.replace(at, std::string_view(reference).size(), character);
        }
        rows.push_back(text);
    }
    return rows;
}

bool has_row_starting(const rows_t& rows, const std::string& start) {
    return std::any_of(rows.begin(), rows.end(), [&](const std::string& r) { return r.starts_with(start); });
}

// Three lines of 30 shots: shot 10's pulse lost and a mark made for it,
// shot 40's lost and not mended, a double trigger after shot 50, shot 60
// and shot 70 without a photo, the mark of shot 60 left out.
TEST(flight_report, names_each_problem_and_change_with_its_mark_and_photo) {
    const flight f = make_flight(90, 30, {9, 39}, {49}, {59, 69}, {9}, {59});
    const std::string html = flight_report_html({{"site.obs", &f.report}}, f.folder);
    // Marks 1-9 are shots 1-9, 10-38 shots 11-39, then one behind after the
    // lost pulse and one ahead again after the double (mark 49).
    const rows_t rows = table_rows(html);
    // A lost pulse whose photo is there is one fault: the row names the photo.
    const rows_t expected_starts = {
        "made | 90 | 2026-06-01 10:00:23.2",
        "lost pulse | 38 | 2026-06-01 10:01:39.2",
        "double trigger | 49 | 2026-06-01 10:02:01.2",
        "left out | 59 | 2026-06-01 10:02:21.2",
        "mark without a photo | 69 | 2026-06-01 10:02:59.2",
    };
    ASSERT_EQ(rows.size(), expected_starts.size()) << html;
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_TRUE(rows[i].starts_with(expected_starts[i])) << rows[i];
    EXPECT_NE(rows[0].find("DCIM/100MSDCF/DSC00010.JPG | made from its photo's time, within \xC2\xB1" "0.12 s"),
              std::string::npos)
        << rows[0];
    EXPECT_NE(rows[1].find(" | DCIM/100MSDCF/DSC00040.JPG | "), std::string::npos) << rows[1];
    EXPECT_NE(rows[1].find(" s to mark 39 where marks come every 2.00 s: 1 mark likely missing; its photo has no mark"),
              std::string::npos)
        << rows[1];
    EXPECT_NE(rows[2].find("40 ms after mark 48"), std::string::npos) << rows[2];
    // The mended gap is no problem any more; the counts say so, each fault once.
    EXPECT_FALSE(has_row_starting(rows, "lost pulse | 9 "));
    EXPECT_NE(html.find("<strong>Marks and photos disagree: 3 problems</strong><p>mark without a photo: 1 \xC2\xB7 "
                        "double trigger: 1 \xC2\xB7 lost pulse: 1 \xC2\xB7 made: 1 \xC2\xB7 left out: 1</p>"),
              std::string::npos)
        << html;
    for (const char* count : {"<span>photos</span><b>88</b>", "<span>time marks</span><b>89</b></div>",
                              "<span>problems</span><b>3</b>", "<span>changes</span><b>2</b>"})
        EXPECT_NE(html.find(count), std::string::npos) << count;
    // The log's lines, the pictures, and nothing from outside the page.
    EXPECT_NE(html.find("<li>camera clock: GPS time + 2 h 0 min 0.5"), std::string::npos);
    EXPECT_NE(html.find("aria-label=\"timeline of marks and photos\""), std::string::npos);
    EXPECT_NE(html.find("aria-label=\"interval of each mark against its local interval\""), std::string::npos);
    for (const char* outside : {"<script", "http:", "https:", "src=", "href=", "url("})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
}

// The flight as a mended run reports it: an output written, and the check
// of the input's own marks before the mend.
flight as_mended(flight f) {
    std::vector<flight_mark> input;
    for (const flight_mark& m : f.report.marks) {
        if (m.change == mark_change::made) continue;
        input.push_back(m);
        input.back().change = mark_change::none;
    }
    f.report.photos_before_mend = match_photos(input, f.folder);
    f.report.run.output = "site_mended.obs";
    return f;
}

// After a mend the page speaks of the output: its counts are the output's
// wherever they stand, its marks are numbered as the output holds them,
// and what was found in the input is said as found before the mend.
TEST(flight_report, after_a_mend_the_counts_and_numbers_are_the_outputs) {
    // Shot 10's pulse lost and made; shots 60 and 70 without a photo,
    // their marks left out.
    const flight f = as_mended(make_flight(90, 30, {9}, {}, {59, 69}, {9}, {59, 69}));
    const std::string html = flight_report_html({{"site.obs", &f.report}}, f.folder);
    EXPECT_NE(html.find("<strong>Marks and photos agree as written, after 3 changes</strong><p>Before the mend the "
                        "input had 3 problems: mark without a photo: 2 \xC2\xB7 lost pulse: 1.</p>"),
              std::string::npos)
        << html;
    // One count of marks: the tile, the log's line of the output.
    EXPECT_NE(html.find("<span>time marks</span><b>88</b><small>89 in the input</small>"), std::string::npos) << html;
    EXPECT_NE(html.find("<li>photos: 88, time marks: 88, matched: 88</li>"), std::string::npos) << html;
    // The input's rhythm is the input's, said apart and numbered as it was.
    const std::size_t input_part = html.find("<h3>The input, before the mend</h3>");
    ASSERT_NE(input_part, std::string::npos);
    EXPECT_LT(html.find("<h3>The output, as written</h3>"), input_part);
    const std::size_t missing = html.find("<li>time marks likely missing: 1, the first after mark 9 ");
    EXPECT_GT(missing, input_part);
    EXPECT_NE(missing, std::string::npos);
    // The made mark sits where the output holds it; a mark left out has
    // no number in the output.
    const rows_t rows = table_rows(html);
    const rows_t expected_starts = {
        "made | 10 | 2026-06-01 10:00:23.2",
        "left out | 59 of the input | 2026-06-01 10:02:21.2",
        "left out | 69 of the input | 2026-06-01 10:02:59.2",
    };
    ASSERT_EQ(rows.size(), expected_starts.size()) << html;
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_TRUE(rows[i].starts_with(expected_starts[i])) << rows[i];
    EXPECT_NE(html.find(">#10</text>"), std::string::npos);
    EXPECT_NE(html.find(">(#59)</text>"), std::string::npos);

    // The same flight checked, nothing written: the input's numbers, its
    // problems each once.
    flight checked = make_flight(90, 30, {9}, {}, {59, 69}, {}, {});
    const std::string check = flight_report_html({{"site.obs", &checked.report}}, checked.folder);
    EXPECT_NE(check.find("<strong>Marks and photos disagree: 3 problems</strong>"), std::string::npos) << check;
    EXPECT_EQ(check.find("before the mend"), std::string::npos);
    EXPECT_TRUE(has_row_starting(table_rows(check), "mark without a photo | 59 | "));
}

// The verdict says what the check could tell, as the log does: a flight
// that agrees, one whose photos match no clock, one whose mend made it whole.
TEST(flight_report, the_verdict_is_no_surer_than_the_check) {
    const struct {
        const char* what;
        flight f;
        std::string verdict;
        const char* says;  // a line the verdict box must also hold
    } cases[] = {
        {"agrees", make_flight(60, 30, {}, {}, {}, {}, {}), "Marks and photos agree", ""},
        {"mended", make_flight(60, 30, {20}, {}, {40}, {20}, {40}), "Marks and photos agree as written, after 2 changes",
         ""},
        {"no photos of this flight", [] {
             flight f = make_flight(60, 30, {}, {}, {}, {}, {});
             for (photo& p : f.folder.photos) p.time.clock += std::chrono::hours{30};
             f.report.photos = match_photos(f.report.marks, f.folder);
             return f;
         }(),
         "Photos and time marks do not match: nothing was matched",
         "photos and time marks do not match: no camera-clock offset puts the photos on the marks"},
    };
    for (const auto& c : cases) {
        const std::string html = flight_report_html({{"f.obs", &c.f.report}}, c.f.folder);
        EXPECT_NE(html.find("<strong>" + c.verdict + "</strong>"), std::string::npos) << c.what;
        EXPECT_NE(html.find(c.says), std::string::npos) << c.what;
    }

    // Two clocks a shot apart match as many: the verdict says the clock
    // could not be told, and no photo is put on the timeline.
    flight undecided = make_flight(60, 30, {}, {}, {}, {}, {});
    marks_photos& match = *undecided.report.photos;
    match.aligned = false;
    match.clock_undecided = true;
    match.runner_up = other_clock{match.clock_offset + 2'000'000, 60, 0, 0, 0.5};
    match.pairs.clear();
    match.step_us = 1'000'000;
    const std::string html = flight_report_html({{"f.obs", &undecided.report}}, undecided.folder);
    EXPECT_NE(html.find("<strong>Camera clock undecided: nothing was matched</strong><p>camera clock: cannot tell "
                        "between GPS time + 2 h 0 min 0.5 s and + 2 h 0 min 2.5 s"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("not placed: the camera clock is not known"), std::string::npos);
    EXPECT_EQ(html.find("Marks and photos agree"), std::string::npos);
}

// Photo and file names come from the card and the disk: none can open an
// element, close an attribute, run a script or turn the text around it.
TEST(flight_report, hostile_names_are_escaped) {
    const std::string hostile[] = {
        "<script>alert(1)</script>.JPG",
        "a\" onmouseover=\"x.JPG",
        "b'<img src=x>&amp;.JPG",
        "c\x1b[2J\n.JPG",
        "d\xe2\x80\xaeGPJ.exe",  // a right-to-left override
        "e\xff\xfe.JPG",
        "f\xc2\x9b" "31m.JPG",  // a C1 control
    };
    std::vector<std::pair<int, std::string>> names;
    for (std::size_t i = 0; i < std::size(hostile); ++i) names.emplace_back(5 + 7 * static_cast<int>(i), hostile[i]);
    // The named shots' pulses are lost: each photo is named in the table,
    // on the timeline and in its tooltip.
    std::set<int> lost;
    for (const auto& [shot, name] : names) lost.insert(shot);
    flight f = make_flight(60, 60, lost, {}, {}, {}, {}, names);
    // The facts name the output; the tab names the file after its last
    // slash (here "b>.obs", in the folder "<b>site<").
    f.report.run.output = "<b>site</b>_5ms_offset.obs";
    const std::string html = flight_report_html({{"<b>site</b>.obs", &f.report}}, f.folder);
    EXPECT_NE(html.find("<title>b&gt;.obs \xC2\xB7 Flight report</title>"), std::string::npos) << html;
    EXPECT_NE(html.find("<dd>&lt;b&gt;site&lt;/b&gt;_5ms_offset.obs</dd>"), std::string::npos) << html;
    for (const std::string& name : hostile) {
        EXPECT_EQ(html.find(name), std::string::npos) << name;
        EXPECT_NE(html.find(html_text(name)), std::string::npos) << name;
    }
    EXPECT_NE(html.find("&lt;b&gt;site&lt;/b&gt;.obs"), std::string::npos);
    for (const char* never : {"<script", "<img", "\" onmouseover", "<b>site", "\x1b", "\xff", "\xe2\x80\xae", "\xc2\x9b", "\n.JPG"})
        EXPECT_EQ(html.find(never), std::string::npos) << never;
    EXPECT_EQ(html_text("<a href='x'>&\"</a>"), "&lt;a href=&#39;x&#39;&gt;&amp;&quot;&lt;/a&gt;");
    EXPECT_EQ(html_text("c\x1b\n\x7f"), "c\xe2\x90\x9b\xe2\x90\x8a\xe2\x90\xa1");
    EXPECT_EQ(html_text("e\xff.JPG"), "e\\xff.JPG");
    EXPECT_EQ(html_text("d\xe2\x80\xae" "x"), "d\xef\xbf\xbdx");
    EXPECT_EQ(html_text("Gr\xc3\xbc\xc3\x9f" "e.JPG"), "Gr\xc3\xbc\xc3\x9f" "e.JPG");
    // A long label keeps its start and end, and never cuts a character.
    EXPECT_EQ(short_html_label("DCIM/\xc3\xa9t\xc3\xa9_2026_06_01_long<name>.JPG", 14),
              "\xc3\xa9t\xc3\xa9_20\xe2\x80\xa6me&gt;.JPG");
    EXPECT_EQ(short_html_label("DCIM/DSC00001.JPG", 14), "DSC00001.JPG");
}

// A long flight: 5,000 photos in lines of 100, with a few lost pulses and
// double triggers, written as the window writes it.
TEST(flight_report, a_flight_of_five_thousand_photos_is_written_whole_and_stays_small) {
    const std::set<int> lost{130, 1777, 4321}, doubled{402, 3999};
    const flight f = make_flight(5000, 100, lost, doubled, {}, {}, {});
    temp_folder dir;
    const std::filesystem::path page = report_path(dir / "long.obs");
    write_whole(page, flight_report_html({{"long.obs", &f.report}}, f.folder));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"long_marks.html"});
    const std::string html = read_file(page);
    EXPECT_TRUE(html.ends_with("</html>\n"));
    EXPECT_LT(html.size(), 1'500'000u);
    EXPECT_NE(html.find("<span>photos</span><b>5000</b>"), std::string::npos);
    const rows_t rows = table_rows(html);
    EXPECT_EQ(rows.size(), lost.size() + doubled.size());
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& r) { return r.starts_with("lost pulse | "); }), 3);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& r) { return r.starts_with("double trigger | "); }), 2);
    // Each lost pulse names the photo its shot took.
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const std::string& r) {
        return r.starts_with("lost pulse | ") && r.find("DCIM/100MSDCF/DSC04322.JPG") != std::string::npos;
    }));
    EXPECT_NE(html.find("<span>problems</span><b>5</b>"), std::string::npos);
    // The ticks are paths, not an element each: the page has far fewer
    // elements than shots.
    EXPECT_LT(std::count(html.begin(), html.end(), '<'), 1500);
}


// The text of the page's facts list that starts at `from`: each label and
// its value as "label: value", one a line.
std::string facts_at(const std::string& html, std::size_t from) {
    const std::size_t start = html.find("<dl class=\"facts\">", from);
    if (start == std::string::npos) return {};
    const std::size_t end = html.find("</dl>", start);
    std::string text;
    for (std::size_t at = html.find("<dt>", start); at < end; at = html.find("<dt>", at + 1)) {
        const std::size_t dt_end = html.find("</dt><dd>", at), dd_end = html.find("</dd>", at);
        text += html.substr(at + 4, dt_end - at - 4) + ": " + html.substr(dt_end + 9, dd_end - dt_end - 9) + "\n";
    }
    return text;
}

run_facts facts(std::int64_t offset_ms, std::optional<std::int64_t> duplicate_ms, bool mend, const char* when,
                const char* output, bool check = false) {
    run_facts run;
    run.check = check;
    run.offset_ms = offset_ms;
    run.duplicate_ms = duplicate_ms;
    run.mend = mend;
    run.when = when;
    run.output = output;
    return run;
}

const std::string version_line = std::string("rnxmark: ") + RNXMARK_VERSION + "\n";

// A page a crew files with an output must say which output it belongs to,
// how it was made, when and by which rnxmark, before anything else; its
// tab names the file, not the folders it lies in.
TEST(flight_report, a_page_of_one_file_starts_with_the_facts_of_its_run) {
    flight f = as_mended(make_flight(60, 30, {9}, {}, {}, {9}, {}));
    f.report.run = facts(100, 250, true, "2026-06-01 12:31:07", "site_100ms_offset_dpl_tm_250ms_offset_mended.obs");
    const std::string html = flight_report_html({{"/data/flights/site.obs", &f.report}}, f.folder);
    EXPECT_NE(html.find("<title>site.obs \xC2\xB7 Flight report</title>"), std::string::npos) << html;
    const std::size_t verdict = html.find("<div class=\"verdict");
    EXPECT_EQ(facts_at(html, 0), "input: /data/flights/site.obs\n"
                                 "output: site_100ms_offset_dpl_tm_250ms_offset_mended.obs\n"
                                 "time offset: 100 ms\n"
                                 "duplicate marks: at 250 ms\n"
                                 "mend: asked\n"
                                 "run: 2026-06-01 12:31:07\n" +
                                     version_line);
    EXPECT_LT(html.find("<dl class=\"facts\">"), verdict);

    // Without an output, the page says why none was written.
    const struct {
        const char* what;
        run_facts run;
        std::string mend_refused;
        bool with_photos;
        const char* output;
    } cases[] = {
        {"a check", facts(-20, std::nullopt, false, "2026-06-01 12:00:00", "", true), "", true,
         "output: none: a check writes nothing\n"},
        {"a refused mend", facts(0, std::nullopt, true, "2026-06-01 12:00:00", ""), "the pairing is not sure", true,
         "output: none: the mend was refused, nothing was written for this file\n"},
        {"no valid mark", facts(5, std::nullopt, false, "2026-06-01 12:00:00", ""), "", false,
         "output: none: no valid time mark, nothing was written for this file\n"},
    };
    for (const auto& c : cases) {
        flight g = make_flight(30, 30, {}, {}, {}, {}, {});
        g.report.run = c.run;
        g.report.mend_refused = c.mend_refused;
        if (!c.with_photos) {
            g.report.photos.reset();
            for (flight_mark& m : g.report.marks) m.valid = false;
        }
        const std::string page = flight_report_html({{"site.obs", &g.report}}, g.folder);
        const std::string found = facts_at(page, 0);
        EXPECT_NE(found.find(c.output), std::string::npos) << c.what << "\n" << found;
        EXPECT_NE(found.find(version_line), std::string::npos) << c.what << "\n" << found;
    }
}

// A batch's page: the run's time and the version once at the top, each
// file's output and offsets where its section starts, a refused mend said
// of its own file.
TEST(flight_report, a_page_of_several_files_gives_each_its_own_facts) {
    flight a = make_flight(60, 30, {}, {}, {}, {}, {});
    a.report.run = facts(40, std::nullopt, false, "2026-06-01 12:00:01", "a_40ms_offset.obs");
    flight b = make_flight(60, 30, {20}, {}, {}, {}, {});
    b.report.run = facts(40, std::nullopt, true, "2026-06-01 12:00:09", "");
    b.report.mend_refused = "two clocks pair alike";
    const std::string html = flight_report_html({{"day/a.obs", &a.report}, {"day/b.obs", &b.report}}, a.folder);
    EXPECT_NE(html.find("<title>a.obs and 1 more file \xC2\xB7 Flight report</title>"), std::string::npos) << html;
    const std::string top = facts_at(html, 0);
    EXPECT_EQ(top, "files: 2\nrun: 2026-06-01 12:00:01 to 2026-06-01 12:00:09\n" + version_line);
    EXPECT_LT(html.find("<dl class=\"facts\">"), html.find("<div class=\"verdict"));

    const std::size_t section_a = html.find("<h2>day/a.obs</h2>\n<dl");
    const std::size_t section_b = html.find("<h2>day/b.obs</h2>\n<dl");
    ASSERT_NE(section_a, std::string::npos) << html;
    ASSERT_NE(section_b, std::string::npos) << html;
    EXPECT_EQ(facts_at(html, section_a), "input: day/a.obs\noutput: a_40ms_offset.obs\ntime offset: 40 ms\n"
                                         "duplicate marks: none\nmend: not asked\n");
    EXPECT_EQ(facts_at(html, section_b), "input: day/b.obs\n"
                                         "output: none: the mend was refused, nothing was written for this file\n"
                                         "time offset: 40 ms\nduplicate marks: none\nmend: asked\n");
    // The version once, for the whole page.
    EXPECT_EQ(html.find(RNXMARK_VERSION, html.find(RNXMARK_VERSION) + 1), std::string::npos);
}

// The charts shrink to the paper's width when printed: their labels are
// placed again at the printed size, none over another, for the print
// styles to show instead.
TEST(flight_report, printed_labels_are_placed_at_their_own_size_without_overlap) {
    // A shot without a photo every few shots: the labels crowd each row.
    std::set<int> unshot;
    for (int i = 3; i < 300; i += 5) unshot.insert(i);
    const flight f = make_flight(300, 50, {40, 41, 90, 200}, {60, 61, 62, 130}, unshot, {}, {});
    const std::string html = flight_report_html({{"site.obs", &f.report}}, f.folder);
    const std::size_t print = html.find("@media print");
    ASSERT_NE(print, std::string::npos);
    EXPECT_LT(print, html.find("</style>"));
    struct label {
        double left, right;
    };
    std::map<std::pair<std::size_t, std::string>, std::vector<label>> lines;  // by chart and y
    std::map<std::string, int> count;
    for (std::size_t at = html.find("<text "); at != std::string::npos; at = html.find("<text ", at + 1)) {
        const std::size_t end = html.find("</text>", at);
        const std::string element = html.substr(at, end - at);
        const std::size_t kind = element.find(" class=\"l");
        if (kind == std::string::npos) continue;
        const std::string size = element.substr(kind + 8, 2);
        ++count[size];
        if (size != "lp") continue;
        const auto attribute = [&](const char* name) {
            const std::size_t v = element.find(std::string(" ") + name + "=\"") + std::strlen(name) + 3;
            return element.substr(v, element.find('"', v) - v);
        };
        const std::string text = element.substr(element.find('>') + 1);
        const double half = static_cast<double>(text.size()) * 0.61 * chart_print_text_px / 2;
        const double x = std::stod(attribute("x"));
        const std::size_t chart = html.rfind("<svg", at);
        lines[{chart, attribute("y")}].push_back({x - half, x + half});
    }
    EXPECT_GT(count["ls"], 5);
    EXPECT_GT(count["lp"], 5);
    for (auto& [line, labels] : lines) {
        std::sort(labels.begin(), labels.end(), [](const label& a, const label& b) { return a.left < b.left; });
        for (std::size_t i = 0; i < labels.size(); ++i) {
            EXPECT_GE(labels[i].left, 0) << line.second;
            EXPECT_LE(labels[i].right, 1120) << line.second;
            if (i > 0) {
                EXPECT_LE(labels[i - 1].right, labels[i].left) << "at y " << line.second;
            }
        }
    }
}

}  // namespace
}  // namespace rnxmark
