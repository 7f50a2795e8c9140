#include "files/backup.h"

#include <chrono>
#include <new>
#include <system_error>

#include "files/output_file.h"

namespace rnxmark {
namespace {

constexpr std::string_view out_of_memory = "not enough memory";

}  // namespace

background_backup::background_backup(const file_source& input, const std::filesystem::path& to,
                                     const stop_flag* stop, const std::function<void()>& copied)
    : stop_(stop) {
    const auto copy = [this, &input, to, copied] {
        try {
            try {
                folder_flush_ = copy_file_atomically(input, to, stop_request(stop_, &cancelled_), copied);
            } catch (const std::bad_alloc&) {
                throw cannot_write(to, out_of_memory);
            }
        } catch (...) {
            error_ = std::current_exception();
            failed_.store(true);
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
        finished_.notify_all();
    };
    // A thread that cannot start (its stack is refused, under a memory
    // limit) fails the run before anything is written.
    try {
        thread_ = std::thread(copy);
    } catch (const std::system_error&) {
        throw cannot_write(to, out_of_memory);
    }
}

background_backup::~background_backup() {
    cancel();
}

void background_backup::finish() {
    if (!thread_.joinable()) {  // finished before: the same outcome again
        if (error_) std::rethrow_exception(error_);
        return;
    }
    // Not joined at once, so that a stop asked for meanwhile (by a signal,
    // which can't wake us) still reaches the copy.
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_) {
            if (stop_request(stop_).asked()) cancelled_.store(true);
            finished_.wait_for(lock, std::chrono::milliseconds(5));
        }
    }
    thread_.join();
    if (error_) std::rethrow_exception(error_);
}

void background_backup::cancel() {
    cancelled_.store(true);
    if (thread_.joinable()) thread_.join();
}

}  // namespace rnxmark
