#include "stop_signals.h"

namespace rnxmark {

// No POSIX signals here: the system closes the window as any other.
void catch_stop_signals() {}
void close_on_stop_signals(QObject*, std::function<void()>) {}

}  // namespace rnxmark
