// Numbers as the files and messages of this room write them: a point for
// the decimal point whatever the process's locale (the window's toolkit
// sets the operator's, where it may be a comma), and no exponent.
#pragma once

#include <string>

namespace rnxmark {

// `decimals` digits after the point; "-0.0000" is written "0.0000".
std::string decimal_text(double value, int decimals);

}  // namespace rnxmark
