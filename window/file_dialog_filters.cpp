#include "file_dialog_filters.h"

namespace rnxmark {

std::vector<file_filter> observation_file_filters() {
    // Our dialogs match patterns regardless of case, so *.obs also shows
    // SITE.OBS; a desktop's own dialog may not, so the short names' capital
    // O (Base.25O, as receivers write it) is named too.
    return {
        {"obs files", {"*.obs"}},
        {"RINEX observation files", {"*.obs", "*.rnx", "*.??o", "*.??O"}},
        {"all files", {"*.*"}},
    };
}

}  // namespace rnxmark
