#include "file_dialog_filters.h"

namespace rnxmark {

std::vector<file_filter> observation_file_filters() {
    // Both dialogs match patterns regardless of case, so *.obs also shows
    // SITE.OBS, and *.??o shows Base.25O.
    return {
        {"obs files", {"*.obs"}},
        {"rnx files", {"*.rnx"}},
        {"yyo files", {"*.??o"}},
        {"all files", {"*.*"}},
    };
}

}  // namespace rnxmark
