// The path box in Qt: a one-line text area that never holds a line break.
// Enter, paste, drop and focus go to the window's logic through the hooks.
#pragma once

#include "qt_text_area.h"
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rnxmark {

// What a drop carries: the local files it names, else its text.
struct dropped_paths {
    std::vector<std::string> files;
    std::string text;
};

struct path_box_hooks {
    std::function<void()> enter;                                  // Enter or Return pressed
    std::function<std::string(std::string_view)> pasted;          // what to insert for pasted text
    std::function<void(const dropped_paths&)> dropped;            // replaces the whole text
    std::function<void()> focused;                                // may select all
};

class qt_path_box : public qt_text_area {
public:
    explicit qt_path_box(path_box_hooks hooks);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    path_box_hooks hooks_;
    bool keep_selection_on_press_ = false;
};

// A drag over the window or the path box: accepted when it carries a file or text.
void accept_path_drag(QDropEvent* event);
// The paths that a drop carries (its local files', else its text), the drop
// accepted; nothing when it carries neither.
std::optional<dropped_paths> take_dropped_paths(QDropEvent* event);

}  // namespace rnxmark
