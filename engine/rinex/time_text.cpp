#include "rinex/time_text.h"

#include <chrono>
#include <cstdio>

namespace rnxmark {
namespace {

std::string text_of(epoch_time t, std::string_view fine) {
    using namespace std::chrono;
    const auto day = floor<days>(t);
    const year_month_day date{day};
    const hh_mm_ss<microseconds> time{t - day};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d.%06d%.*s", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()),
                  static_cast<int>(fine.size()), fine.data());
    return text;
}

}  // namespace

// The window holds microseconds, of which the fine digits repeat the last
// two: the text shows the first four of the window's and then the fine ones.
std::string time_text(const full_time& time) {
    std::string text = text_of(time.window, "");
    text.resize(text.size() - 2);
    text.append(time.fine_text());
    return text;
}

std::string time_text(epoch_time time) { return text_of(time, "0"); }

std::string time_text(fine_epoch_time time) {
    using namespace std::chrono;
    const epoch_time whole = floor<microseconds>(time);
    const auto tenth = (time - whole).count();
    return text_of(whole, std::string(1, static_cast<char>('0' + tenth)));
}

}  // namespace rnxmark
