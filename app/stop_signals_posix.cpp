#include "stop_signals.h"

#include "files/stop_signals_posix.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace rnxmark {
namespace {

volatile std::sig_atomic_t stop_asked = 0;
// Made once the window listens: no file descriptor is opened before the
// standard streams are settled.
volatile int signal_pipe_in = -1;
int signal_pipe[2] = {-1, -1};

// Only async-signal-safe calls here: the byte wakes the event loop.
extern "C" void on_stop_signal(int) {
    const int saved = errno;
    stop_asked = 1;
    const char byte = 1;
    if (signal_pipe_in >= 0) [[maybe_unused]] const ssize_t written = ::write(signal_pipe_in, &byte, 1);
    errno = saved;
}

}  // namespace

void catch_stop_signals() {
    // Each one only asks again: a run already stopping goes on cleaning up.
    platform::catch_stop_signals(on_stop_signal);
}

void close_on_stop_signals(QObject* owner, std::function<void()> close) {
    if (signal_pipe[0] < 0) {
        if (::pipe(signal_pipe) != 0) return;  // the window then closes only as any other does
        for (int fd : signal_pipe) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            ::fcntl(fd, F_SETFL, O_NONBLOCK);
        }
    }
    auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [close = std::move(close)] {
        char bytes[16];
        while (::read(signal_pipe[0], bytes, sizeof bytes) > 0) {
        }
        stop_asked = 0;
        close();
    });
    signal_pipe_in = signal_pipe[1];
    // A request that came before the window listened: taken as soon as the
    // event loop runs.
    if (stop_asked) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
    }
}

}  // namespace rnxmark
