// A request to end the program from outside (SIGTERM, SIGHUP: a logout, a
// service manager, kill; SIGINT: Ctrl-C in the terminal that started it) is
// taken like Exit: a run stops at its next refresh point and leaves no
// partial output, then the window closes. A repeated request changes
// nothing in that.
#pragma once

#include <functional>

class QObject;

namespace rnxmark {

// First thing in main: from here on such a request is kept until the
// window can take it, instead of ending the process at once without a word.
void catch_stop_signals();

// Calls `close` on the event loop's thread when such a request arrives, or
// arrived since catch_stop_signals. `owner` keeps what listens for it.
void close_on_stop_signals(QObject* owner, std::function<void()> close);

}  // namespace rnxmark
