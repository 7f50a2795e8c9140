// The PPK solution reader: whatever bytes come in, it either refuses them
// naming the file (and a line of them, when it names one), or gives epochs
// in one direction of time with positions on the earth, and keeping only
// the epochs around a few marks keeps a subset of them in time order.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "memory_bytes.h"
#include "positions/solution_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rnxmark;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::uint64_t lines = 1;
    for (const char c : bytes) lines += c == '\n';
    const testing::memory_source input(bytes, "fuzz.pos");
    std::vector<solution_epoch> all;
    try {
        solution_reader reader(input);
        solution_epoch e;
        while (reader.next(e)) {
            if (!(e.latitude >= -90 && e.latitude <= 90 && e.longitude >= -180 && e.longitude <= 180)) std::abort();
            if (!std::isfinite(e.height) || e.sdn < 0 || e.sde < 0 || e.sdu < 0) std::abort();
            if (!all.empty() && e.line <= all.back().line) std::abort();
            all.push_back(e);
        }
    } catch (const solution_error& e) {
        if (e.line > lines || std::string(e.what()).find("\"fuzz.pos\"") == std::string::npos) std::abort();
        return 0;
    }
    if (all.empty()) std::abort();  // a solution without a position is refused
    for (std::size_t i = 2; i < all.size(); ++i)
        if ((all[i].time - all[i - 1].time).count() * (all[1].time - all[0].time).count() < 0) std::abort();

    // Marks on the first, between and after the epochs.
    std::vector<fine_epoch_time> marks;
    for (const solution_epoch& e : all) marks.push_back(e.time + tenths_of_us{1});
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    const kept_track kept = read_track_near(input, marks);
    if (kept.epochs_read != all.size() || kept.epochs.size() > all.size()) std::abort();
    for (std::size_t i = 1; i < kept.epochs.size(); ++i)
        if (kept.epochs[i].time < kept.epochs[i - 1].time) std::abort();
    return 0;
}
