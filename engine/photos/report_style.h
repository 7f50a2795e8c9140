// The flight report's styles: the screen, a narrow window, and paper.
#pragma once

#include <string>

namespace rnxmark {

// The CSS of the page's <style> element.
std::string report_style();

}  // namespace rnxmark
