/*
 * Picks position, altitude and angles out of an XMP packet by searching its text, without parsing
 * the XML. The packet's own prefix for DJI's namespace is found first, since without it no tag can
 * be recognised. One pass over the uses of that prefix then fills a table with a slot per field,
 * and the result is built from the table. Each slot records separately whether its tag was there
 * and whether it read as a number, which is what tells a missing position from an unreadable one.
 */
#include "photos/drone_xmp.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace rnxmark {
namespace {

constexpr std::string_view dji_namespace = "http://www.dji.com/drone-dji/1.0/";
// Longer names and values are none of these tags': bounding them keeps the
// walk linear whatever the packet holds (a value never closed is looked
// into this far, not to the packet's end).
constexpr std::size_t longest_name = 32;
constexpr std::size_t longest_value = 64;

// The last enumerator is the number of fields and sizes the table, so new ones go before it.
enum field { latitude, longitude, altitude, flight_yaw, flight_pitch, flight_roll, gimbal_yaw, gimbal_pitch, gimbal_roll, fields };

std::optional<field> field_named(std::string_view name) {
    // Both spellings of the longitude share a slot, so whichever comes first in the packet is
    // used.
    static constexpr std::pair<std::string_view, field> names[] = {
        {"GpsLatitude", latitude},          {"GpsLongitude", longitude},        {"GpsLongtitude", longitude},
        {"AbsoluteAltitude", altitude},     {"FlightYawDegree", flight_yaw},    {"FlightPitchDegree", flight_pitch},
        {"FlightRollDegree", flight_roll},  {"GimbalYawDegree", gimbal_yaw},    {"GimbalPitchDegree", gimbal_pitch},
        {"GimbalRollDegree", gimbal_roll},
    };
    for (const auto& [text, f] : names)
        if (text == name) return f;
    return std::nullopt;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

// "+113.9421", "-40.10", "22.5": the whole text a finite number.
std::optional<double> number_of(std::string_view text) {
    text = trimmed(text);
    // from_chars takes no leading plus, so it is removed here. "+-5" keeps its plus and is then
    // refused instead of being read as -5.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end has to be reached, so "12abc" is refused; from_chars also accepts "inf" and "nan",
    // which isfinite turns away.
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The prefix the packet binds to DJI's namespace (`xmlns:drone-dji="..."`);
// none when it binds none.
std::optional<std::string> dji_prefix(std::string_view packet) {
    // Works backwards from each place the namespace stands: the opening quote, blanks, '=',
    // blanks, the name, and "xmlns:" before it. A place that does not fit is passed over and the
    // next one tried. A default namespace, `xmlns="..."`, has no prefix and does not count.
    for (std::size_t at = packet.find(dji_namespace); at != std::string_view::npos;
         at = packet.find(dji_namespace, at + 1)) {
        std::size_t i = at;
        if (i == 0 || (packet[i - 1] != '"' && packet[i - 1] != '\'')) continue;
        --i;
        while (i > 0 && is_space(packet[i - 1]) && at - i < longest_name) --i;
        if (i == 0 || packet[i - 1] != '=') continue;
        --i;
        while (i > 0 && is_space(packet[i - 1]) && at - i < longest_name) --i;
        const std::size_t name_end = i;
        while (i > 0 && is_name_char(packet[i - 1]) && name_end - i < longest_name) --i;
        constexpr std::string_view xmlns = "xmlns:";
        if (i == name_end || i < xmlns.size() || packet.substr(i - xmlns.size(), xmlns.size()) != xmlns) continue;
        return std::string(packet.substr(i, name_end - i));
    }
    return std::nullopt;
}

// The value after a tag's name: `="..."` or `='...'` (an attribute), or
// `>...<` (an element); none when neither closes within the longest value.
std::optional<std::string_view> value_after(std::string_view rest, bool element) {
    // The 8 characters on top leave room for the '=', the quotes and some blanks around the value.
    rest = rest.substr(0, longest_value + 8);
    std::size_t i = 0;
    while (i < rest.size() && is_space(rest[i])) ++i;
    if (i == rest.size()) return std::nullopt;
    // An element has to close its name with '>' at once, blanks aside; one that carries attributes
    // gives no value.
    if (element && rest[i] == '>') {
        const std::size_t end = rest.find('<', i + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return rest.substr(i + 1, end - i - 1);
    }
    if (element || rest[i] != '=') return std::nullopt;
    ++i;
    while (i < rest.size() && is_space(rest[i])) ++i;
    if (i == rest.size() || (rest[i] != '"' && rest[i] != '\'')) return std::nullopt;
    // Looks for the same quote that opened the value, so the other kind may occur inside it.
    const std::size_t end = rest.find(rest[i], i + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return rest.substr(i + 1, end - i - 1);
}

struct found_field {
    bool present = false;
    std::optional<double> value{};
};

std::optional<yaw_pitch_roll> angles_of(const std::array<found_field, fields>& f, field yaw, field pitch, field roll) {
    const auto& y = f[yaw].value;
    const auto& p = f[pitch].value;
    const auto& r = f[roll].value;
    // An attitude is given whole or not at all: one angle missing, unreadable or beyond its limit
    // drops all three.
    if (!y || !p || !r || std::abs(*y) > 360 || std::abs(*p) > 180 || std::abs(*r) > 360) return std::nullopt;
    return yaw_pitch_roll{*y, *p, *r};
}

}  // namespace

drone_xmp read_drone_xmp(std::string_view packet) {
    const std::optional<std::string> prefix = dji_prefix(packet);
    if (!prefix) return {};
    const std::string qualifier = *prefix + ':';
    std::array<found_field, fields> found{};
    for (std::size_t at = packet.find(qualifier); at != std::string_view::npos;
         at = packet.find(qualifier, at + 1)) {
        // An attribute follows a blank, an element its '<'; a closing tag
        // (`</drone-dji:...`) and a longer prefix ending in ours are neither.
        if (at == 0) continue;
        const char before = packet[at - 1];
        const bool element = before == '<';
        if (!element && !is_space(before)) continue;
        std::size_t name_end = at + qualifier.size();
        // Stops after 32 characters of name; a name cut there is longer than any in the table and
        // so matches none.
        while (name_end < packet.size() && is_name_char(packet[name_end]) && name_end - at < qualifier.size() + longest_name)
            ++name_end;
        const std::optional<field> f = field_named(packet.substr(at + qualifier.size(), name_end - at - qualifier.size()));
        // Being present is enough to hold the slot, so a first tag that does not read is not
        // replaced by a later one that does. In ` drone-dji:GpsLatitude="+22.5"` the blank marks
        // an attribute, and the slot gets 22.5.
        if (!f || found[*f].present) continue;  // the first of a name stands
        found[*f].present = true;
        if (const std::optional<std::string_view> text = value_after(packet.substr(name_end), element))
            found[*f].value = number_of(*text);
    }

    drone_xmp xmp;
    // Set before the position is looked at, so the angles survive each of the early returns below.
    xmp.attitude.flight = angles_of(found, flight_yaw, flight_pitch, flight_roll);
    xmp.attitude.gimbal = angles_of(found, gimbal_yaw, gimbal_pitch, gimbal_roll);
    if (!found[latitude].present && !found[longitude].present) return xmp;
    // One coordinate without the other counts as unreadable too, not as no position.
    if (!found[latitude].value || !found[longitude].value) {
        xmp.position.fault = position_fault::unreadable;
        return xmp;
    }
    photo_position p;
    p.latitude = *found[latitude].value;
    p.longitude = *found[longitude].value;
    p.source = position_source::drone_xmp;
    p.altitude_from = altitude_reference::drone_absolute;
    // Beyond 100 km up or down it is no drone's altitude.
    if (found[altitude].value && std::abs(*found[altitude].value) < 100'000) p.altitude = found[altitude].value;
    xmp.position = judged(p);
    return xmp;
}

}  // namespace rnxmark
