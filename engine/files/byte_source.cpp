/*
 * Reports a changed source as a read error naming its path.
 */
#include "files/byte_source.h"

#include "run_error.h"

namespace rnxmark {

void byte_source::changed() const { throw cannot_read(path(), "the file changed during the run"); }

}  // namespace rnxmark
