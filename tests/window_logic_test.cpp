// The window's logic without a toolkit: a fake view stands for the fields,
// the log panel and the dialogs, and a fake clock for the time.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "batch_summary.h"
#include "exif_photo.h"
#include "flight_file.h"
#include "image_log_file.h"
#include "main_window.h"
#include "marks_file.h"
#include "path_text.h"
#include "platform_expectations.h"
#include "stopped_run.h"
#include "temp_folder.h"
#include "two_flights.h"
#include "window_settings.h"
#include "window_texts.h"

namespace rnxmark {
namespace {

using namespace std::chrono_literals;
using testing::marks_file;
using testing::read_file;
using testing::temp_folder;
using testing::write_file;

struct shown_box {
    box_kind kind;
    std::string title;
    std::string text;
};

// Holds the fields' texts, ticks and states and the log's text as a
// toolkit would, and records what the logic asked for.
class fake_view : public window_view {
public:
    std::array<std::string, window_fields.size()> texts = [] {
        std::array<std::string, window_fields.size()> first;
        for (std::size_t i = 0; i < window_fields.size(); ++i) first[i] = window_fields[i].text;
        return first;
    }();
    std::array<bool, window_fields.size()> ticks = [] {
        std::array<bool, window_fields.size()> first{};
        for (std::size_t i = 0; i < window_fields.size(); ++i) first[i] = window_fields[i].checked;
        return first;
    }();
    std::string& path = texts[index_of(field_id::path)];
    std::string& offset = texts[index_of(field_id::offset)];
    std::string& offset2 = texts[index_of(field_id::offset2)];
    std::string& photos = texts[index_of(field_id::photos)];
    std::string& log = texts[index_of(field_id::log)];
    bool& duplicate = ticks[index_of(field_id::duplicate)];
    bool& mend = ticks[index_of(field_id::mend)];
    field_states states;  // as set_usable left them
    std::vector<field_states> states_at_pump;
    std::vector<std::string> log_at_pump;
    std::vector<std::string> replaced;  // every text given to log_replace_last_line
    std::vector<shown_box> boxes;
    std::vector<std::string> files_to_choose;
    std::optional<std::string> folder_to_choose;
    std::vector<std::string> folder_dialog_starts;
    int pumps = 0, show_ends = 0, focus_executes = 0, selects = 0, closes = 0;
    std::function<void()> on_pump = [] {};  // the operator's input during a run
    std::function<void()> on_box = [] {};   // while a box is shown
    std::function<void(field_id)> on_text_set = [](field_id) {};  // a toolkit's notice of an entry's change

    fake_view() = default;
    fake_view(const fake_view&) = delete;
    fake_view& operator=(const fake_view&) = delete;

    std::string text(field_id id) const override { return texts[index_of(id)]; }
    bool checked(field_id id) const override { return ticks[index_of(id)]; }
    void set_text(field_id id, std::string_view text) override {
        texts[index_of(id)] = text;
        on_text_set(id);
    }
    void set_checked(field_id id, bool checked) override { ticks[index_of(id)] = checked; }
    void set_usable(field_id id, bool usable) override { states.usable[index_of(id)] = usable; }
    void select_all(field_id id) override {
        EXPECT_EQ(id, field_id::path);
        ++selects;
    }
    void focus(field_id id) override {
        if (id == field_id::execute) ++focus_executes;
    }
    void log_clear() override { log.clear(); }
    void log_append(std::string_view text) override { log += text; }
    void log_replace_last_line(std::string_view text) override {
        log.erase(log.rfind('\n') == std::string::npos ? 0 : log.rfind('\n') + 1);
        log += text;
        replaced.emplace_back(text);
    }
    void log_show_end() override { ++show_ends; }
    std::vector<std::string> choose_files() override { return files_to_choose; }
    std::optional<std::string> choose_folder(std::string_view start) override {
        folder_dialog_starts.emplace_back(start);
        return folder_to_choose;
    }
    void show_box(box_kind kind, std::string_view title, std::string_view text) override {
        boxes.push_back({kind, std::string(title), std::string(text)});
        on_box();
    }
    void pump_events() override {
        ++pumps;
        states_at_pump.push_back(states);
        log_at_pump.push_back(log);
        on_pump();
    }
    void close_window() override { ++closes; }

    std::vector<std::string> log_lines() const {
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < log.size();) {
            const std::size_t end = std::min(log.find('\n', at), log.size());
            lines.push_back(log.substr(at, end - at));
            at = end + 1;
        }
        return lines;
    }
};

// A clock that moves by `step` each time it is read.
struct fake_clock {
    std::chrono::steady_clock::time_point now{};
    std::chrono::milliseconds step{0};
    window_clock reader() {
        return [this] { return now += step; };
    }
};

struct window_fixture {
    fake_view view;
    fake_clock clock;
    main_window window{view, clock.reader()};
    window_fixture() {
        view.on_text_set = [this](field_id id) { window.changed(id); };
        window.fields_made();  // as a view does once its fields are made
    }
    window_fixture(const window_fixture&) = delete;
    window_fixture& operator=(const window_fixture&) = delete;
};

TEST(window_settings, come_from_the_fields_texts) {
    const run_settings s = settings_from_fields({"/data/si\nte.obs\r\n", " -12.7 ", "1e3", true});
    EXPECT_EQ(s.log_file, "/data/site.obs");
    EXPECT_EQ(s.shift.offset, -12);
    EXPECT_EQ(s.shift.duplicate, std::optional<std::int64_t>(1000));
    EXPECT_FALSE(s.shift.mended);
    EXPECT_TRUE(settings_from_fields({"a.obs", "0", "250", false, true}).shift.mended);
    EXPECT_EQ(settings_from_fields({"a.obs", "0", "250", false}).shift.duplicate, std::nullopt);
    EXPECT_EQ(settings_from_fields({" a.obs ", "0", "250", false}).log_file, " a.obs ");
}

TEST(window_settings, an_entry_without_a_number_names_the_entry_and_its_text) {
    const struct {
        field_texts fields;
        std::string message;
    } cases[] = {
        {{"a.obs", "abc", "x", false}, "the time offset entry holds no number: \"abc\""},
        {{"a.obs", "", "250", false}, "the time offset entry holds no number: \"\""},
        {{"a.obs", "5", "0x10", true}, "the duplicate time offset entry holds no number: \"0x10\""},
    };
    for (const auto& c : cases) {
        try {
            settings_from_fields(c.fields);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const run_error& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST(path_text, pasted_and_dropped_paths_lose_line_breaks_quotes_and_blanks_around_them) {
    const struct {
        std::string pasted, path;
    } cases[] = {
        {"\"C:\\gnss\\site.obs\"", "C:\\gnss\\site.obs"},      // Explorer's "Copy as path"
        {"/data/site.obs\n", "/data/site.obs"},               // copied with its line break
        {"  /data/site.obs \t", "/data/site.obs"},
        {" \"/data/my site.obs\"\r\n", "/data/my site.obs"},
        {"\"/data/site.obs \"", "/data/site.obs "},           // inside the quotes: as it stands
        {"/data/\nsite.obs", "/data/site.obs"},
        {"\"/data/site.obs", "\"/data/site.obs"},             // not a pair
        {"\"\"", ""},
        {"\"", "\""},
        {" \n ", ""},
        // several files: a list of quoted paths, on one line or one per line
        {" \"/d/a.obs\"  \"/d/my b.obs\"\n", "\"/d/a.obs\" \"/d/my b.obs\""},
        {"\"C:\\d\\f1.obs\"\r\n\"C:\\d\\f2.obs\"\r\n", "\"C:\\d\\f1.obs\" \"C:\\d\\f2.obs\""},
        {"\"/d/a.obs\"\n/d/b.obs", "\"/d/a.obs\"/d/b.obs"},  // not all quoted: one path, as before
    };
    for (const auto& c : cases) EXPECT_EQ(pasted_path_text(c.pasted), c.path) << c.pasted;
    EXPECT_EQ(given_path_text(" \"/data/site.obs\" \n"), " \"/data/site.obs\" ");
    // The run's input: the path box's text without its line breaks, as typed otherwise.
    EXPECT_EQ(log_file_from_text(" /data/si\r\nte.obs\n"), " /data/site.obs");
}

TEST(path_text, a_text_of_quoted_parts_names_several_files_any_other_one_path) {
    using files = std::vector<std::string>;
    const struct {
        std::string text;
        files named;
    } cases[] = {
        {"\"C:\\d\\f1.obs\" \"C:\\d\\f2.obs\"", {"C:\\d\\f1.obs", "C:\\d\\f2.obs"}},
        {" \"/d/a b.obs\"  \"/d/c.obs\"\t\"/d/e.obs\" ", {"/d/a b.obs", "/d/c.obs", "/d/e.obs"}},
        {"\"/d/my site.obs\"", {"/d/my site.obs"}},            // one quoted part: one file
        {"/d/my site.obs", {"/d/my site.obs"}},                // blanks in an unquoted name
        {"/d/site.obs", {"/d/site.obs"}},
        {" /d/site.obs ", {" /d/site.obs "}},                   // typed: as it stands
        {"\"/d/a.obs\" /d/b.obs", {"\"/d/a.obs\" /d/b.obs"}},  // not only quoted parts
        {"\"/d/a.obs\"\"/d/b.obs\"", {"\"/d/a.obs\"\"/d/b.obs\""}},  // no blank between them
        {"\"/d/a.obs\" \"/d/b.obs", {"\"/d/a.obs\" \"/d/b.obs"}},  // a quote left open
        {"\"\" \"/d/b.obs\"", {"\"\" \"/d/b.obs\""}},      // an empty pair names no file
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(files_in_path_text(c.text), c.named) << c.text;

    EXPECT_EQ(path_text_of_files({"/d/my site.obs"}), "/d/my site.obs");
    EXPECT_EQ(path_text_of_files({"C:\\d\\f1.obs", "C:\\d\\f2.obs"}), "\"C:\\d\\f1.obs\" \"C:\\d\\f2.obs\"");
    EXPECT_EQ(path_text_of_files({}), "");
    const files several{"/d/a b.obs", "/d/c.obs", "/d/e.obs"};
    EXPECT_EQ(files_in_path_text(path_text_of_files(several)), several);
}

TEST(batch_summary, counts_every_outcome_in_one_line) {
    EXPECT_EQ(batch_summary_line({3, 1, 1, 1}), "files: 3, written: 1, without valid marks: 1, failed: 1");
    EXPECT_EQ(batch_summary_line({12, 12, 0, 0}), "files: 12, written: 12, without valid marks: 0, failed: 0");
}

TEST(main_window, a_run_locks_the_fields_shows_its_log_and_gives_the_focus_back_to_execute) {
    temp_folder dir;
    write_file(dir / "site.obs", marks_file(8));
    window_fixture f;
    f.view.path = (dir / "site.obs").string();
    f.view.offset = "100";
    f.window.process();

    EXPECT_TRUE(f.view.boxes.empty());
    EXPECT_EQ(f.view.log_lines(),
              (std::vector<std::string>{"processing started", "loading RINEX file, please be patient",
                                        "time marks, valid: 8, invalid: 0", "time offset [ms]: 100",
                                        "moving events: 100%", "writing output file",
                                        "time marks after the last epoch: 1, the first at "
                                        "2019-06-12 10:00:07.6000000, written at the end of the file",
                                        "processing finished", "backup: " + quoted(dir / "site_backup.obs"),
                                        "output: " + quoted(dir / "site_100ms_offset.obs")}));
    EXPECT_TRUE(std::filesystem::exists(dir / "site_100ms_offset.obs"));
    ASSERT_FALSE(f.view.states_at_pump.empty());
    for (const field_states& s : f.view.states_at_pump) EXPECT_EQ(s, field_states_for(true, ""));
    EXPECT_FALSE(field_states_for(true, "")[field_id::execute]);
    EXPECT_FALSE(field_states_for(true, "")[field_id::path]);
    EXPECT_TRUE(field_states_for(true, "")[field_id::exit]);  // Exit stops the run
    EXPECT_EQ(f.view.states, field_states_for(false, ""));
    EXPECT_TRUE(f.view.states[field_id::execute]);
    EXPECT_EQ(f.view.log_at_pump.front(), "processing started\n");  // shown before the file is looked at
    EXPECT_GE(f.view.show_ends, 1);
    EXPECT_EQ(f.view.focus_executes, 1);
    EXPECT_FALSE(f.window.running());
}

// The chosen file's image log gives its marks, as on the command line,
// without a field for it.
TEST(main_window, a_file_without_marks_takes_them_from_the_image_log_beside_it) {
    using namespace std::chrono;
    temp_folder dir;
    write_file(dir / "100_0138_Rinex.obs", testing::rinex_without_marks(sys_days{2026y / 2 / 4} + 6h + 26min + 40s, 3, 1s));
    write_file(dir / "100_0138_Timestamp.MRK", testing::image_log_text({{1, "282400.500000", 2404}, {2, "282401.5", 2404, 34}}));
    window_fixture f;
    f.view.path = (dir / "100_0138_Rinex.obs").string();
    f.window.process();

    EXPECT_TRUE(f.view.boxes.empty());
    EXPECT_EQ(f.view.log_lines(),
              (std::vector<std::string>{"processing started", "loading RINEX file, please be patient",
                                        "time marks from \"100_0138_Timestamp.MRK\": 2",
                                        "photos without a fixed solution: 1", "time marks, valid: 2, invalid: 0",
                                        "moving events: 100%", "writing output file", "processing finished",
                                        "backup: " + quoted(dir / "100_0138_Rinex_backup.obs"),
                                        "output: " + quoted(dir / "100_0138_Rinex_0ms_offset.obs")}));
    const std::string output = read_file(dir / "100_0138_Rinex_0ms_offset.obs");
    EXPECT_NE(output.find("> 2026  2  4  6 26 40.5000000  5  0"), std::string::npos);
    EXPECT_NE(output.find("> 2026  2  4  6 26 41.5000000  5  0"), std::string::npos);
}

// The log is cleared once the box is dismissed: while it is shown, the log
// still says what the run did.
TEST(main_window, a_warning_shows_a_box_and_then_clears_the_log) {
    temp_folder dir;
    write_file(dir / "none.obs", marks_file(0));
    const struct {
        std::string path, warning, log_during_box;
    } cases[] = {
        {std::string(window_texts::initial_path), "please select observation file", "processing started\n"},
        {"", "please select observation file", "processing started\n"},
        {(dir / "none.obs").string(), "no valid events found in observation file",
         "processing started\nloading RINEX file, please be patient\n"},
    };
    for (const auto& c : cases) {
        window_fixture f;
        f.view.path = c.path;
        std::string log_during_box;
        f.view.on_box = [&] { log_during_box = f.view.log; };
        f.window.process();
        ASSERT_EQ(f.view.boxes.size(), 1u) << c.path;
        EXPECT_EQ(f.view.boxes[0].kind, box_kind::warning);
        EXPECT_EQ(f.view.boxes[0].title, "Warning");
        EXPECT_EQ(f.view.boxes[0].text, c.warning);
        EXPECT_EQ(log_during_box, c.log_during_box);
        EXPECT_EQ(f.view.log, "");
        EXPECT_EQ(f.view.focus_executes, 1);
    }
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"none.obs", "none_backup.obs"}));
}

TEST(main_window, a_failed_run_keeps_its_log_adds_the_reason_and_shows_an_error_box) {
    temp_folder dir;
    window_fixture f;
    f.view.path = (dir / "missing.obs").string();
    f.window.process();
    ASSERT_EQ(f.view.boxes.size(), 1u);
    EXPECT_EQ(f.view.boxes[0].kind, box_kind::error);
    EXPECT_EQ(f.view.boxes[0].title, "Error");
    const std::string reason = f.view.boxes[0].text;
    EXPECT_NE(reason.find("missing.obs"), std::string::npos);
    EXPECT_EQ(f.view.log_lines(), (std::vector<std::string>{"processing started", "run stopped: " + reason}));
    EXPECT_EQ(f.view.focus_executes, 1);
    EXPECT_EQ(f.view.states, field_states_for(false, ""));

    // An offset without a number stops the run before the path is looked at.
    f.view.offset = "abc";
    f.view.path = "";
    f.window.process();
    ASSERT_EQ(f.view.boxes.size(), 2u);
    EXPECT_EQ(f.view.boxes[1].text, "the time offset entry holds no number: \"abc\"");
    EXPECT_EQ(f.view.log, "processing started\nrun stopped: the time offset entry holds no number: \"abc\"\n");
    EXPECT_TRUE(dir.names().empty());
}

TEST(main_window, a_failure_after_the_progress_line_goes_on_a_line_of_its_own) {
    temp_folder dir;
    write_file(dir / "site.obs", marks_file(20));
    window_fixture f;
    f.clock.step = pump_interval;  // a slow machine: every refresh point pumps
    f.view.path = (dir / "site.obs").string();
    // Another program writes to the input while the marks are placed.
    f.view.on_pump = [&] {
        if (f.view.log.ends_with("moving events: 50%")) write_file(dir / "site.obs", marks_file(21));
    };
    f.window.process();
    ASSERT_EQ(f.view.boxes.size(), 1u);
    EXPECT_NE(f.view.boxes[0].text.find("changed during the run"), std::string::npos);
    const std::vector<std::string> lines = f.view.log_lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "moving events: 100%");
    EXPECT_EQ(lines.back(), "run stopped: " + f.view.boxes[0].text);
    EXPECT_TRUE(f.view.log.ends_with("\n"));
}

TEST(main_window, exit_or_the_frame_during_a_run_stops_it_and_then_closes) {
    for (const bool from_frame : {false, true}) {
        temp_folder dir;
        write_file(dir / "site.obs", marks_file(50));
        window_fixture f;
        f.view.path = (dir / "site.obs").string();
        bool asked = false;
        f.view.on_pump = [&] {
            if (asked || f.view.log.find("moving events") == std::string::npos) return;
            asked = true;
            if (from_frame)
                EXPECT_FALSE(f.window.may_close());
            else
                f.window.close_root();
            EXPECT_EQ(f.view.closes, 0);  // not before the run has stopped
        };
        f.window.process();
        EXPECT_TRUE(asked);
        EXPECT_EQ(f.view.closes, 1);
        EXPECT_TRUE(f.view.boxes.empty());
        EXPECT_TRUE(left_input_and_whole_backup_or_none(dir, "site.obs", marks_file(50)));
    }
    window_fixture idle;
    EXPECT_TRUE(idle.window.may_close());
    idle.window.close_root();
    EXPECT_EQ(idle.view.closes, 1);
}

TEST(main_window, execute_during_a_run_starts_no_second_one) {
    temp_folder dir;
    write_file(dir / "site.obs", marks_file(5));
    window_fixture f;
    f.view.path = (dir / "site.obs").string();
    int runs_started = 0;
    f.view.on_pump = [&] {
        if (f.view.log == "processing started\n") ++runs_started;
        f.window.process();
        f.window.choose_pos();
        f.window.path_dropped("/elsewhere.obs");
    };
    f.window.process();
    EXPECT_EQ(runs_started, 1);
    EXPECT_EQ(f.view.path, (dir / "site.obs").string());
    EXPECT_EQ(f.view.log_lines().back(), "output: " + quoted(dir / "site_0ms_offset.obs"));
}

// Several files: each in turn with the same settings, its part of the log
// under a "file N of M" line, no box per file, and one box at the end.
TEST(main_window, a_batch_runs_every_file_and_tells_what_failed_at_the_end) {
    temp_folder dir;
    write_file(dir / "a.obs", marks_file(3));
    write_file(dir / "c.obs", marks_file(0));
    const std::string a = (dir / "a.obs").string(), b = (dir / "b.obs").string(), c = (dir / "c.obs").string();
    window_fixture f;
    f.view.path = "\"" + a + "\" \"" + b + "\" \"" + c + "\"";
    f.view.offset = "100";
    std::vector<std::string> log_during_box;
    f.view.on_box = [&] { log_during_box.push_back(f.view.log); };
    f.window.process();

    const std::string cannot_read_b = "cannot read " + quoted(dir / "b.obs") + ": " + testing::missing_file_reason();
    EXPECT_EQ(f.view.log_lines(),
              (std::vector<std::string>{
                  "processing started",
                  "file 1 of 3: " + quoted(dir / "a.obs"),
                  "loading RINEX file, please be patient",
                  "time marks, valid: 3, invalid: 0",
                  "time offset [ms]: 100",
                  "moving events: 100%",
                  "writing output file",
                  "time marks after the last epoch: 1, the first at 2019-06-12 10:00:02.6000000, written at the end "
                  "of the file",
                  "processing finished",
                  "backup: " + quoted(dir / "a_backup.obs"),
                  "output: " + quoted(dir / "a_100ms_offset.obs"),
                  "file 2 of 3: " + quoted(dir / "b.obs"),
                  "run stopped: " + cannot_read_b,
                  "file 3 of 3: " + quoted(dir / "c.obs"),
                  "loading RINEX file, please be patient",
                  "no valid events found in observation file",
                  "files: 3, written: 1, without valid marks: 1, failed: 1",
              }));
    ASSERT_EQ(f.view.boxes.size(), 1u);
    EXPECT_EQ(f.view.boxes[0].kind, box_kind::error);
    EXPECT_EQ(f.view.boxes[0].title, "Error");
    EXPECT_EQ(f.view.boxes[0].text, "files: 3, written: 1, without valid marks: 1, failed: 1\n\nfailed:\n" +
                                        cannot_read_b + "\n\nwithout valid marks:\n" + quoted(dir / "c.obs"));
    EXPECT_EQ(log_during_box.at(0), f.view.log);  // the log stays
    EXPECT_EQ(f.view.states, field_states_for(false, ""));
    EXPECT_EQ(f.view.focus_executes, 1);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.obs", "a_100ms_offset.obs", "a_backup.obs", "c.obs",
                                                     "c_backup.obs"}));

    // Without failures, only files without marks: a warning; all written: no box.
    f.view.path = "\"" + a + "\" \"" + c + "\"";
    f.window.process();
    ASSERT_EQ(f.view.boxes.size(), 2u);
    EXPECT_EQ(f.view.boxes[1].kind, box_kind::warning);
    EXPECT_EQ(f.view.boxes[1].title, "Warning");
    EXPECT_EQ(f.view.boxes[1].text, "files: 2, written: 1, without valid marks: 1, failed: 0\n\nwithout valid marks:\n" +
                                        quoted(dir / "c.obs"));
    f.view.path = "\"" + a + "\" \"" + a + "\"";
    f.window.process();
    EXPECT_EQ(f.view.boxes.size(), 2u);
    EXPECT_EQ(f.view.log_lines().back(), "files: 2, written: 2, without valid marks: 0, failed: 0");
}

// Every file of the folder selected again after a run: the run's own files
// are left out, said once, and not counted.
TEST(main_window, a_batch_leaves_out_the_files_an_earlier_run_wrote) {
    temp_folder dir;
    write_file(dir / "a.obs", marks_file(3));
    write_file(dir / "b.obs", marks_file(2));
    window_fixture f;
    f.view.offset = "100";
    const auto all_files = [&] {
        std::vector<std::string> files;
        for (const std::string& name : dir.names()) files.push_back((dir / name).string());
        return path_text_of_files(files);
    };
    f.view.path = all_files();
    f.window.process();
    f.view.path = all_files();
    f.window.process();

    const std::vector<std::string> lines = f.view.log_lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "left out 2 files that rnxmark wrote: \"a_100ms_offset.obs\", \"b_100ms_offset.obs\"");
    EXPECT_EQ(lines[2], "left out 2 files that look like files rnxmark wrote: \"a_backup.obs\", \"b_backup.obs\"");
    EXPECT_EQ(lines[3], "file 1 of 2: " + quoted(dir / "a.obs"));
    EXPECT_EQ(lines.back(), "files: 2, written: 2, without valid marks: 0, failed: 0");
    EXPECT_TRUE(f.view.boxes.empty());
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.obs", "a_100ms_offset.obs", "a_backup.obs", "b.obs",
                                                     "b_100ms_offset.obs", "b_backup.obs"}));
}

TEST(main_window, exit_during_a_batch_stops_the_running_file_starts_no_other_and_closes) {
    temp_folder dir;
    for (const char* name : {"a.obs", "b.obs", "c.obs"}) write_file(dir / name, marks_file(50));
    window_fixture f;
    f.view.path = "\"" + (dir / "a.obs").string() + "\" \"" + (dir / "b.obs").string() + "\" \"" +
                  (dir / "c.obs").string() + "\"";
    bool asked = false;
    f.view.on_pump = [&] {
        if (asked || f.view.log.find("file 2 of 3") == std::string::npos) return;
        if (f.view.log.substr(f.view.log.find("file 2 of 3")).find("moving events") == std::string::npos) return;
        asked = true;
        f.window.close_root();
    };
    f.window.process();
    EXPECT_TRUE(asked);
    EXPECT_EQ(f.view.closes, 1);
    EXPECT_TRUE(f.view.boxes.empty());
    EXPECT_EQ(f.view.log.find("file 3 of 3"), std::string::npos);
    EXPECT_EQ(f.view.log.find("files: "), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "a_0ms_offset.obs"));
    // The second file: its input, and its backup only if whole; the third untouched.
    std::vector<std::string> others = dir.names();
    std::erase_if(others, [](const std::string& name) { return name.starts_with("a"); });
    const bool backup_whole = others.size() == 3 && read_file(dir / "b_backup.obs") == marks_file(50);
    const std::vector<std::string> expected =
        backup_whole ? std::vector<std::string>{"b.obs", "b_backup.obs", "c.obs"} : std::vector<std::string>{"b.obs", "c.obs"};
    EXPECT_EQ(others, expected);
    EXPECT_EQ(read_file(dir / "c.obs"), marks_file(50));
}

TEST(main_window, several_chosen_or_dropped_files_fill_the_path_box_as_a_list) {
    window_fixture f;
    f.view.files_to_choose = {"/d/a.obs", "/d/my b.obs"};
    f.window.choose_pos();
    EXPECT_EQ(f.view.path, "\"/d/a.obs\" \"/d/my b.obs\"");
    f.window.files_dropped({"/e/c.obs", "/e/d.obs", "/e/e.obs"});
    EXPECT_EQ(f.view.path, "\"/e/c.obs\" \"/e/d.obs\" \"/e/e.obs\"");
    f.window.files_dropped({"/e/my c.obs"});  // one file: as a dropped path, unquoted
    EXPECT_EQ(f.view.path, "/e/my c.obs");
}

// One redraw of the progress line per new percentage, not per mark; the
// event loop at each new line (it may announce a long step) and otherwise at
// most every 20 ms, a new percentage included: the percentages of a short
// run can come faster than a screen shows them.
TEST(main_window, the_progress_line_is_redrawn_when_it_changes_and_events_pumped_at_most_every_20_ms) {
    temp_folder dir;
    const int marks = 3000;
    write_file(dir / "site.obs", marks_file(marks));
    {
        window_fixture f;  // a clock that stands still: only new lines pump
        f.view.path = (dir / "site.obs").string();
        f.window.process();
        ASSERT_EQ(f.view.log_lines().at(3), "moving events: 100%");
        EXPECT_EQ(f.view.replaced.size(), 100u);  // 1% .. 100%
        EXPECT_EQ(std::adjacent_find(f.view.replaced.begin(), f.view.replaced.end()), f.view.replaced.end());
        // processing started, loading, 0%
        EXPECT_EQ(f.view.pumps, 3);
        EXPECT_LE(f.view.show_ends, 100 + 3);
    }
    {
        window_fixture f;  // 5 ms per read of the clock: a pump every few marks
        f.clock.step = 5ms;
        f.view.path = (dir / "site.obs").string();
        std::vector<std::chrono::steady_clock::time_point> pumped_at;
        std::set<std::string> progress_pumped;  // the progress lines the event loop got to draw
        f.view.on_pump = [&] {
            pumped_at.push_back(f.clock.now);
            const std::vector<std::string> lines = f.view.log_lines();
            if (lines.back().starts_with("moving events: ")) progress_pumped.insert(lines.back());
        };
        f.window.process();
        ASSERT_GT(pumped_at.size(), 200u);
        EXPECT_LT(pumped_at.size(), static_cast<std::size_t>(marks));
        for (std::size_t i = 1; i < pumped_at.size(); ++i) EXPECT_LE(pumped_at[i] - pumped_at[i - 1], 30ms);
        // 30 marks a percent and a pump every few marks: each one is shown.
        EXPECT_EQ(progress_pumped.size(), 101u);  // 0% .. 100%
    }
}

// A view passes on a press of any button and a change of any entry with
// the field's id; each reaches that field's handler and no other.
TEST(main_window, a_fields_press_or_change_reaches_its_handler) {
    window_fixture f;
    f.view.files_to_choose = {"/d/a.obs"};
    f.window.pressed(field_id::choose);
    EXPECT_EQ(f.view.path, "/d/a.obs");
    f.view.folder_to_choose = "/d/card";
    f.window.pressed(field_id::choose_photos);
    EXPECT_EQ(f.view.photos, "/d/card");
    EXPECT_TRUE(f.view.states[field_id::mend]);
    f.view.photos.clear();
    f.window.changed(field_id::offset);  // no handler of its own
    EXPECT_TRUE(f.view.states[field_id::mend]);
    f.window.changed(field_id::photos);
    EXPECT_FALSE(f.view.states[field_id::mend]);
    f.window.pressed(field_id::duplicate);  // read when a run starts
    EXPECT_EQ(f.view.folder_dialog_starts.size(), 1u);
    EXPECT_TRUE(f.view.boxes.empty());
    f.view.path.clear();
    f.window.pressed(field_id::execute);
    ASSERT_EQ(f.view.boxes.size(), 1u);
    EXPECT_EQ(f.view.boxes[0].text, "please select observation file");
    EXPECT_EQ(f.view.closes, 0);
    f.window.pressed(field_id::exit);
    EXPECT_EQ(f.view.closes, 1);
}

TEST(main_window, the_path_box_paste_drop_focus_and_file_dialog) {
    window_fixture f;
    f.window.path_focused();  // the placeholder: all of it selected
    EXPECT_EQ(f.view.selects, 1);
    EXPECT_EQ(f.window.pasted_path("\"/data/site.obs\"\n"), "/data/site.obs");

    f.window.path_dropped(" /data/dropped.obs\r\n");
    EXPECT_EQ(f.view.path, "/data/dropped.obs");
    f.window.path_focused();  // a real path: the caret goes where it goes
    EXPECT_EQ(f.view.selects, 1);

    f.window.path_given("/data/given.obs \n");
    EXPECT_EQ(f.view.path, "/data/given.obs ");
    // A file manager's "open with" on several files passes each.
    f.window.paths_given({"/data/a.obs", "/data/b b.25O"});
    EXPECT_EQ(f.view.path, "\"/data/a.obs\" \"/data/b b.25O\"");
    f.window.paths_given({});
    EXPECT_EQ(f.view.path, "\"/data/a.obs\" \"/data/b b.25O\"");
    f.window.paths_given({"/data/given.obs \n"});
    EXPECT_EQ(f.view.path, "/data/given.obs ");

    f.view.files_to_choose = {"/data/chosen.obs"};
    f.window.choose_pos();
    EXPECT_EQ(f.view.path, "/data/chosen.obs");
    f.view.files_to_choose = {};
    f.window.choose_pos();  // cancelled
    EXPECT_EQ(f.view.path, "");
    f.window.process();
    ASSERT_EQ(f.view.boxes.size(), 1u);
    EXPECT_EQ(f.view.boxes[0].text, "please select observation file");
}

// The photos folder row: left empty, a run is what it always was; given a
// folder, each file's marks are matched with its photos and the marks list
// goes beside the output; a folder that cannot be read stops everything
// before anything is written.
TEST(main_window, the_photos_folder_checks_the_marks_only_when_given) {
    temp_folder dir;
    const std::vector<double> shots = testing::steady_marks(12);
    testing::write_card(dir / "card", shots);
    write_file(dir / "f.obs", testing::flight_file(shots));

    window_fixture plain;
    plain.view.path = (dir / "f.obs").string();
    plain.window.process();
    EXPECT_TRUE(plain.view.boxes.empty());
    for (const std::string& line : plain.view.log_lines()) EXPECT_EQ(line.find("photo"), std::string::npos) << line;
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"card", "f.obs", "f_0ms_offset.obs", "f_backup.obs"}));

    window_fixture checked;
    checked.view.path = (dir / "f.obs").string();
    checked.view.offset = "40";
    checked.view.photos = (dir / "card").string();
    checked.window.process();
    ASSERT_TRUE(checked.view.boxes.empty()) << checked.view.boxes[0].text;
    const std::vector<std::string> lines = checked.view.log_lines();
    for (const std::string& expected :
         {std::string("photos without a capture time: 1, the first \"DCIM/100MSDCF/DSC09998.JPG\""),
          std::string("photos: 12, time marks: 12, matched: 12")})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected << "\n" << checked.view.log;
    // The log ends with the full paths of what the run wrote.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"marks list: " + quoted(dir / "f_marks.csv"),
                                        "report: " + quoted(dir / "f_marks.html"),
                                        "backup: " + quoted(dir / "f_backup.obs"),
                                        "output: " + quoted(dir / "f_40ms_offset.obs")}));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"card", "f.obs", "f_0ms_offset.obs", "f_40ms_offset.obs",
                                                     "f_backup.obs", "f_marks.csv", "f_marks.html"}));
    const std::string csv = read_file(dir / "f_marks.csv");
    EXPECT_TRUE(csv.starts_with("\xEF\xBB\xBF" "mark,valid,gps_week,gps_seconds,gpst,utc,shifted_gpst,photo,photo_time,change,output_mark,gpst_ms,shifted_gpst_ms\r\n"
                                "1,1,2421,122405.2500000,2026-06-01 10:00:05.2500000,")) << csv;
    EXPECT_NE(csv.find(",2026-06-01 10:00:05.2900000,DCIM/100MSDCF/DSC00001.JPG,2026-06-01 12:00:05.7500000,,1,"
                       "2026-06-01T10:00:05.250,2026-06-01T10:00:05.290\r\n"),
              std::string::npos) << csv;
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 12);

    temp_folder other;
    write_file(other / "f.obs", testing::flight_file(shots));
    window_fixture unreadable;
    unreadable.view.path = (other / "f.obs").string();
    unreadable.view.photos = (other / "nowhere").string();
    unreadable.window.process();
    ASSERT_EQ(unreadable.view.boxes.size(), 1u);
    EXPECT_EQ(unreadable.view.boxes[0].kind, box_kind::error);
    const std::string reason = "cannot read " + quoted(other / "nowhere") + ": " + testing::missing_file_reason();
    EXPECT_EQ(unreadable.view.boxes[0].text, reason);
    EXPECT_EQ(unreadable.view.log_lines(), (std::vector<std::string>{"processing started", "run stopped: " + reason}));
    EXPECT_EQ(other.names(), std::vector<std::string>{"f.obs"});
}

// Several files and one card: each file's photos are those of its flight,
// each gets its own marks list, and the card's other photos are counted.
TEST(main_window, a_batch_with_photos_writes_a_marks_list_per_file) {
    temp_folder dir;
    const testing::two_flights_one_card day = testing::write_two_flights_one_card(dir.path(), 12, 12);
    window_fixture f;
    f.view.path = path_text_of_files({day.morning.string(), day.afternoon.string()});
    f.view.photos = day.card.string();
    f.window.process();
    EXPECT_TRUE(f.view.boxes.empty()) << f.view.log;
    const std::vector<std::string> lines = f.view.log_lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "photos: 12, time marks: 12, matched: 12"), 2) << f.view.log;
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "photos outside every flight: 1");
    EXPECT_EQ(lines.back(), "files: 2, written: 2, without valid marks: 0, failed: 0");
    EXPECT_NE(read_file(dir / "a_marks.csv").find("DSC00001.JPG"), std::string::npos);
    EXPECT_NE(read_file(dir / "b_marks.csv").find("DSC00013.JPG"), std::string::npos);
    // Each list has its page beside it, which the log names after it.
    for (const char* name : {"a", "b"}) {
        const std::string list = std::string(name) + "_marks.csv", page = std::string(name) + "_marks.html";
        const auto said = std::find(lines.begin(), lines.end(), "marks list: " + quoted(dir / list));
        ASSERT_NE(said, lines.end()) << f.view.log;
        ASSERT_NE(said + 1, lines.end());
        EXPECT_EQ(*(said + 1), "report: " + quoted(dir / page));
        const std::string html = read_file(dir / page);
        EXPECT_NE(html.find("<strong>Marks and photos agree</strong>"), std::string::npos) << page;
        EXPECT_NE(html.find("<span>photos</span><b>12</b>"), std::string::npos) << page;
    }
}

TEST(main_window, the_photos_folder_button_fills_the_box_and_opens_where_the_file_is) {
    window_fixture f;
    f.window.choose_photos();  // no file yet: where the toolkit likes
    EXPECT_EQ(f.view.folder_dialog_starts, std::vector<std::string>{""});
    EXPECT_EQ(f.view.photos, "");

    f.view.path = "/data/flight 1/f.obs";
    f.view.folder_to_choose = "/data/card";
    f.window.choose_photos();
    EXPECT_EQ(f.view.folder_dialog_starts.back(), "/data/flight 1");
    EXPECT_EQ(f.view.photos, "/data/card");

    f.view.folder_to_choose.reset();  // cancelled: the box keeps its folder
    f.window.choose_photos();
    EXPECT_EQ(f.view.folder_dialog_starts.back(), "/data/card");
    EXPECT_EQ(f.view.photos, "/data/card");
}

// The mend check button: off at first, usable only while the photos box
// names a folder and no run is under way; ticked, the run mends and its
// output is named so, while a tick left from a folder since cleared asks
// for nothing.
TEST(main_window, the_mend_check_button_needs_a_photos_folder_and_mends_the_run) {
    const struct {
        bool running;
        const char* photos;
        bool mend;
    } states[] = {{false, "", false}, {false, "/data/card", true}, {true, "/data/card", false}, {true, "", false}};
    for (const auto& c : states) EXPECT_EQ(field_states_for(c.running, c.photos)[field_id::mend], c.mend) << c.photos;

    temp_folder dir;
    const std::vector<double> shots = testing::lined_marks(4, 8);
    testing::write_card(dir / "card", shots);
    std::vector<double> lost = shots;
    lost.erase(lost.begin() + 10);
    write_file(dir / "f.obs", testing::flight_file(lost));
    window_fixture f;
    EXPECT_FALSE(f.view.states[field_id::mend]);
    f.view.path = (dir / "f.obs").string();
    f.view.folder_to_choose = (dir / "card").string();
    f.window.choose_photos();
    EXPECT_TRUE(f.view.states[field_id::mend]);
    f.view.mend = true;
    f.view.photos.clear();  // typed away: the tick goes with the folder
    f.window.photos_changed();
    EXPECT_FALSE(f.view.states[field_id::mend]);
    EXPECT_FALSE(f.view.mend);
    f.view.photos = (dir / "card").string();  // typed again: usable, and still clear
    f.window.photos_changed();
    EXPECT_TRUE(f.view.states[field_id::mend]);
    EXPECT_FALSE(f.view.mend);
    f.view.photos.clear();
    f.window.photos_changed();

    f.view.mend = true;
    f.window.process();
    EXPECT_TRUE(f.view.boxes.empty()) << f.view.boxes[0].text;
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"card", "f.obs", "f_0ms_offset.obs", "f_backup.obs"}));

    f.view.photos = (dir / "card").string();
    f.window.photos_changed();
    f.window.process();
    ASSERT_TRUE(f.view.boxes.empty()) << f.view.boxes[0].text;
    for (const field_states& s : f.view.states_at_pump) EXPECT_FALSE(s[field_id::mend]);
    EXPECT_TRUE(f.view.states[field_id::mend]);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"card", "f.obs", "f_0ms_offset.obs", "f_0ms_offset_mended.obs",
                                                     "f_backup.obs", "f_marks.csv", "f_marks.html"}));
    EXPECT_EQ(testing::valid_marks_in(read_file(dir / "f_0ms_offset.obs")), lost.size());
    EXPECT_EQ(testing::valid_marks_in(read_file(dir / "f_0ms_offset_mended.obs")), shots.size());
}

// A mend the window cannot make: the Error box says in plain words what was
// found and what to do next, with the file's path on a line of its own;
// nothing of the run is written, but the marks list and the flight
// report are, to show it.
TEST(main_window, a_refused_mend_writes_the_list_and_the_report_and_no_run_file) {
    temp_folder dir;
    const std::vector<double> shots = testing::steady_marks(8);
    testing::write_card(dir / "card", shots);
    std::vector<double> lost = shots;
    lost.erase(lost.begin() + 3);
    write_file(dir / "f.obs", testing::flight_file(lost));
    window_fixture f;
    f.view.path = (dir / "f.obs").string();
    f.view.photos = (dir / "card").string();
    f.window.photos_changed();
    f.view.mend = true;
    f.window.process();
    ASSERT_EQ(f.view.boxes.size(), 1u);
    const std::string& box = f.view.boxes[0].text;
    EXPECT_EQ(f.view.boxes[0].kind, box_kind::error);
    EXPECT_NE(box.find("What was found: only 7 marks pair with a photo"), std::string::npos) << box;
    EXPECT_NE(box.find("\n" + quoted(dir / "f.obs") + "\n"), std::string::npos) << box;
    EXPECT_NE(box.find("untick \"mend marks to match the photos\" and press Execute again"), std::string::npos) << box;
    EXPECT_NE(box.find("\"f_marks.html\""), std::string::npos) << box;
    EXPECT_EQ(box.find("cannot mend the marks of"), std::string::npos) << box;  // the log's line, not the box's
    EXPECT_NE(f.view.log.find("run stopped: cannot mend the marks of " + quoted(dir / "f.obs") + ": only 7 marks"),
              std::string::npos)
        << f.view.log;
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"card", "f.obs", "f_marks.csv", "f_marks.html"}));
    EXPECT_NE(read_file(dir / "f_marks.html").find("The mend was refused"), std::string::npos);
}

}  // namespace
}  // namespace rnxmark
