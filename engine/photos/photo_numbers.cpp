#include "photos/photo_numbers.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace rnxmark {
namespace {

constexpr std::size_t longest_number = 6;
// A shutter falls this far either side of its pulse at the most, for the
// range of differences a flight's numbered photos share.
constexpr std::int64_t shutter_reach_us = 100'000;

// Fewer pairs than this, of so many marks, are what numbers of another
// flight's photos give by chance.
std::size_t fewest_numbered_pairs(std::size_t marks) { return std::max<std::size_t>(3, marks / 4); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

struct candidate {
    std::size_t mark;
    std::size_t photo;
    std::int64_t difference;  // us: photo time minus mark time
};

// The start of the `width` wide range of differences that holds the most,
// or none when another range apart from it holds as many: two flights
// alike shot for shot, which the numbers cannot tell apart.
std::optional<std::int64_t> busiest_range(std::vector<std::int64_t> differences, std::int64_t width) {
    std::sort(differences.begin(), differences.end());
    std::vector<std::size_t> held(differences.size());
    std::size_t end = 0;
    for (std::size_t begin = 0; begin < differences.size(); ++begin) {
        while (end < differences.size() && differences[end] - differences[begin] <= width) ++end;
        held[begin] = end - begin;
    }
    const std::size_t best = static_cast<std::size_t>(std::max_element(held.begin(), held.end()) - held.begin());
    for (std::size_t i = 0; i < held.size(); ++i)
        if (held[i] == held[best] && std::abs(differences[i] - differences[best]) > width) return std::nullopt;
    return differences[best];
}

}  // namespace

std::optional<std::uint64_t> photo_sequence_number(std::string_view name) {
    if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    std::size_t end = name.size();
    while (end > 0 && !is_digit(name[end - 1])) --end;
    std::size_t begin = end;
    while (begin > 0 && is_digit(name[begin - 1])) --begin;
    if (begin == end || end - begin > longest_number) return std::nullopt;
    std::uint64_t number = 0;
    for (std::size_t i = begin; i < end; ++i) number = number * 10 + static_cast<std::uint64_t>(name[i] - '0');
    return number;
}

number_alignment align_by_numbers(const alignment_input& in, const std::vector<std::uint64_t>& mark_numbers,
                                  const std::vector<std::optional<std::uint64_t>>& photo_numbers, stop_request stop) {
    number_alignment result;
    std::vector<std::pair<std::uint64_t, std::size_t>> numbered;  // (number, photo), by number
    for (std::size_t p = 0; p < photo_numbers.size(); ++p)
        if (photo_numbers[p]) numbered.emplace_back(*photo_numbers[p], p);
    std::sort(numbered.begin(), numbered.end());

    std::vector<candidate> candidates;  // by mark
    for (std::size_t m = 0; m < in.marks.size(); ++m) {
        auto same = std::lower_bound(numbered.begin(), numbered.end(), std::pair{mark_numbers[m], std::size_t{0}});
        if (same != numbered.end() && same->first == mark_numbers[m]) ++result.marks_numbered;
        for (; same != numbered.end() && same->first == mark_numbers[m]; ++same)
            candidates.push_back({m, same->second, in.photos[same->second] - in.marks[m]});
    }
    photo_alignment& a = result.alignment;
    if (candidates.empty()) return result;

    // One camera clock for the flight, the one most numbered photos were
    // taken by: a photo of another flight with the same number is far off it.
    const std::int64_t width = in.step_us + 2 * shutter_reach_us;
    std::vector<std::int64_t> differences;
    for (const candidate& c : candidates) differences.push_back(c.difference);
    const std::optional<std::int64_t> busiest = busiest_range(std::move(differences), width);
    if (!busiest) {
        result.ambiguous = true;
        return result;
    }
    const std::int64_t low = *busiest;
    const std::int64_t middle = low + width / 2;

    std::vector<bool> taken(in.photos.size());
    for (std::size_t c = 0; c < candidates.size();) {
        const std::size_t m = candidates[c].mark;
        std::optional<std::size_t> best;
        for (; c < candidates.size() && candidates[c].mark == m; ++c) {
            const candidate& k = candidates[c];
            if (taken[k.photo] || k.difference < low || k.difference > low + width) continue;
            if (!best || std::abs(k.difference - middle) < std::abs(candidates[*best].difference - middle)) best = c;
        }
        if (best) {
            a.pairs.emplace_back(m, candidates[*best].photo);
            taken[candidates[*best].photo] = true;
        }
    }
    if (a.pairs.size() < fewest_numbered_pairs(in.marks.size())) {
        a.pairs.clear();
        return result;
    }
    settle_alignment(in, a, stop);
    return result;
}

}  // namespace rnxmark
