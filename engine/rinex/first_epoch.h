// The time of a file's first epoch, read from its start: what the offsets
// are judged against before anything is written, so that offsets that no
// mark of the file can survive are refused before the backup is named.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "files/byte_source.h"
#include "mark_shift.h"
#include "rinex/epoch_time.h"
#include "stop_request.h"

namespace rnxmark {

// The first epoch line whose time reads; reads no further than that line.
// None when the file has none.
std::optional<epoch_time> first_epoch_time(const byte_source& input, stop_request stop = {});

// Why no mark within a day of `first` could be shifted by `shift` (the
// duplicates go by both offsets): "the time offset 252000000000000 ms moves
// every mark of this file (its first epoch is 2026-06-01 10:00:00) past the
// year 9999"; empty when they could. The shift's own refusal
// (mark_shift::refusal) is judged first: this one takes usable offsets.
std::string offsets_refusal_at(epoch_time first, const mark_shift& shift);

}  // namespace rnxmark
