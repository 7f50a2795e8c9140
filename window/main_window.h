// What the operator's window does, for every toolkit: the handlers of its
// buttons, the path box's paste, drop and focus rules, a run with its log,
// what is enabled while it runs, stopping it from Exit or the frame, and what
// the operator sees when it fails. A view (window_view.h) draws the fields
// and forwards the operator's events here.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "job.h"
#include "run.h"
#include "window_fields.h"
#include "window_run_log.h"
#include "window_view.h"

namespace rnxmark {

// Which fields the operator may use, one for each row of window_fields (a
// label's is always true).
struct field_states {
    std::array<bool, window_fields.size()> usable{};
    bool operator[](field_id id) const { return usable[index_of(id)]; }
    friend bool operator==(const field_states&, const field_states&) = default;
};

// Which fields are usable while a run is under way, and between runs;
// the mend check button only with a photos folder (photos_text not empty).
field_states field_states_for(bool running, std::string_view photos_text);

// An empty path box, or one that still holds the placeholder: Execute
// warns instead of running.
bool names_no_file(std::string_view path_text);

class main_window {
public:
    explicit main_window(window_view& view, window_clock now = std::chrono::steady_clock::now);

    // The view's fields are made: which of them are usable at first.
    void fields_made();
    // A button or check button pressed: the button's handler below.
    void pressed(field_id id);
    // An entry's text changed: the photos folder box's goes to photos_changed.
    void changed(field_id id);

    // "...": the chosen file, or the list of several chosen files, replaces
    // the path box's text; cancelled, the box is left empty.
    void choose_pos();
    // The photos folder's "...": the chosen folder replaces the box's text;
    // cancelled, the box keeps it. The dialog opens at the box's folder, else
    // at the folder of the path box's file.
    void choose_photos();
    // Execute: a run of the path box's file with its log shown live, or of
    // each file of its list in turn (files_in_path_text). With a photos
    // folder, it is read first (one that cannot be read stops everything
    // before anything is written), each file's marks are matched with its
    // photos, and each file's marks list is written beside its output
    // (marks_list_path). Ignored during a run.
    void process();
    // Exit: closes the window; during a run, once the run has stopped at its
    // next refresh point.
    void close_root();
    // The frame's close button: true when the window may close now; during a
    // run, asks the run to stop and closes the window after it.
    bool may_close();

    // Text pasted into the path box: what to insert instead.
    std::string pasted_path(std::string_view text) const;
    // A file or text dropped on the window: it replaces the path box's text.
    void path_dropped(std::string_view text);
    // Files dropped on the window: their list replaces the path box's text;
    // one file is taken as path_dropped takes it.
    void files_dropped(const std::vector<std::string>& files);
    // The photos folder box's text changed: the mend check button is usable
    // only while the box names a folder, and an empty box clears its tick.
    // Ignored during a run.
    void photos_changed();
    // The program's argument: the path box's text.
    void path_given(std::string_view text);
    // The program's arguments (a file manager's "open with" on several
    // files): one is taken as path_given takes it, several as the quoted
    // list the file dialog shows; none leaves the path box as it is.
    void paths_given(const std::vector<std::string>& paths);
    // The path box gained the focus: while it holds the placeholder, all of
    // it is selected, so that typing or pasting replaces it.
    void path_focused();

    bool running() const { return running_; }

private:
    // What a batch leaves to show once its fields are usable again: a box
    // when some file failed or had no valid marks.
    struct batch_ending {
        box_kind kind = box_kind::warning;
        std::optional<std::string> box;
    };
    batch_ending batch_ending_of(const job_result& result, window_run_log& log);
    // The reason as the log's last line, and the Error box.
    void show_failure(window_run_log& log, const std::string& reason, const std::string& box);
    void show_states(const field_states& states);

    window_view& view_;
    window_clock now_;
    bool running_ = false;
    bool stop_requested_ = false;
};

}  // namespace rnxmark
