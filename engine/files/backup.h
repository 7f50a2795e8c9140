// The backup, written on a thread of its own while the two reads run: all
// three are bound by copying memory, and a machine has two cores or more.
// The run waits for it before its output takes its name; a failure of
// either ends the run as before, with nothing partial left.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "files/file_source.h"
#include "run_error.h"
#include "stop_request.h"

namespace rnxmark {

class background_backup {
public:
    // Starts copying `input` to `to`; `stop` is the caller's stop flag;
    // `copied` as for copy_file_atomically.
    background_backup(const file_source& input, const std::filesystem::path& to, const stop_flag* stop,
                      const std::function<void()>& copied = {});
    // Stops and removes an unfinished backup.
    ~background_backup();
    background_backup(const background_backup&) = delete;
    background_backup& operator=(const background_backup&) = delete;

    // Set once the backup has failed, so that the read beside it stops early.
    const stop_flag& failed() const { return failed_; }

    // Waits until the backup is in place; throws its failure, or run_stopped
    // when the caller's flag asks to stop meanwhile. A second call gives
    // the same outcome.
    void finish();
    // Once finished: why the folder could not be flushed after the backup
    // took its name, or 0.
    platform::error_code folder_flush() const { return folder_flush_; }

private:
    // Stops it soon, leaving no partial file, and waits; nothing when it
    // has been waited for already.
    void cancel();

    const stop_flag* stop_;
    stop_flag cancelled_{false};
    stop_flag failed_{false};
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;  // under mutex_
    std::exception_ptr error_;
    platform::error_code folder_flush_ = 0;
    std::thread thread_;
};

}  // namespace rnxmark
