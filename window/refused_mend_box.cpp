/*
 * Builds the text of a refused mend's Error box from the refusal's input path and reason, taking
 * the check button's label from window_texts so that the advice names it as the window shows it.
 */
#include "refused_mend_box.h"

#include "files/run_paths.h"
#include "window_texts.h"

namespace rnxmark {

std::string refused_mend_box(const mend_refused& refusal) {
    // A std::string, since in C++20 operator+ joins no string_view to a string.
    const std::string check(window_texts::mend_check);
    return "The marks were not mended, and no RINEX file was written for\n" + quoted(refusal.input) +
           "\n\n"
           "What was found: " +
           refusal.reason +
           ".\n\n"
           "What to do next:\n"
           "- To move the marks as they are, untick \"" +
           check +
           "\" and press Execute again: the photos are still checked.\n"
           "- To mend, the photos folder should hold the photos of this flight only, from one camera, "
           "and most marks should have their photo. The report beside the file, " +
           quoted(report_path(refusal.input).filename()) + ", shows which marks and photos did not match.";
}

}  // namespace rnxmark
