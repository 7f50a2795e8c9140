// The flight report's two pictures, as inline SVG: the timeline of marks
// and photos, and the marks' intervals against their local interval. Both
// stay small for thousands of shots: the regular ticks and the intervals
// are one path each per row, and only the findings get elements and labels.
#pragma once

#include <string>

#include "photos/flight_findings.h"
#include "photos/photo_folder.h"

namespace rnxmark {

// The size (in the charts' own units) their text is printed at: paper
// shrinks a chart to about two thirds of its width, and this keeps its
// labels near 7 pt there. The page's print styles set it; the charts place
// their printed labels for it.
constexpr double chart_print_text_px = 15;

// The colour each kind is drawn in, on the pictures, the legend and the table.
const char* finding_colour(finding_kind kind);

// The whole flight in rows of equal time, a row of ticks for the marks and
// one for each camera's photos; empty when nothing has a time.
std::string timeline_svg(const flight_findings& flight, const photo_folder& folder);

// Rows of up to a thousand intervals in the marks' order; empty when the
// marks are too few for a rhythm.
std::string intervals_svg(const flight_findings& flight);

}  // namespace rnxmark
