// The signals that ask a program to stop (Ctrl-C, kill, a logout) on POSIX
// systems, taken by one handler in every front end: the command line and
// the window stop on the same ones.
#pragma once

namespace rnxmark::platform {

// SIGINT, SIGTERM and SIGHUP go to `handler`, which stays for repeated
// ones; interrupted system calls are restarted.
void catch_stop_signals(void (*handler)(int));

}  // namespace rnxmark::platform
