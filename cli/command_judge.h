// A well-formed command line judged against the machine it runs on: the
// environment, the files its wildcards name, the streams the shell gave it,
// and where the list and the page would go. Everything here is refused
// before anything is written.
#pragma once

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "command_parse.h"
#include "job.h"

namespace rnxmark {

// A command judged fit to run.
struct judged_command {
    job_request request;
    // FILE arguments whose wildcards matched no file: each is said, counted
    // as failed, and the rest run.
    std::vector<std::string> unmatched;
    // More than one file was named, before ours are left out: the log says
    // which file it is about and ends with the summary line.
    bool several = false;
};

// Why the command cannot run, said on `err` (or, when err is itself one of
// the batch's files, on `out`); the exit code to end with.
struct refused_command {
    int code;
};

std::variant<judged_command, refused_command> judge_command(const command_request& asked, std::FILE* out,
                                                            std::FILE* err);

}  // namespace rnxmark
