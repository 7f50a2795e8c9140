#include "positions/geotag_writers.h"

#include <algorithm>

#include "files/csv_field.h"
#include "positions/decimal_text.h"
#include "rinex/time_text.h"

namespace rnxmark {
namespace {

constexpr int degree_decimals = 9;
constexpr int metre_decimals = 4;
constexpr int angle_decimals = 4;
constexpr int other_decimals = 2;
// The Windows programs' lists end their lines as Windows does; OpenDroneMap
// reads its file on Linux.
constexpr std::string_view windows_line_end = "\r\n";
constexpr std::string_view odm_line_end = "\n";
constexpr std::string_view height_note = "heights in metres above the WGS84 ellipsoid (from the PPK solution, not above the geoid)";

std::string deg(double v) { return decimal_text(v, degree_decimals); }
std::string m(double v) { return decimal_text(v, metre_decimals); }

// A name written as it stands: it must match the photo's file name, so a
// character the form would read as something else refuses the form.
void check_name(geotag_form form, const std::string& name, std::string_view separators, std::string_view why) {
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
    if (control || name.empty())
        throw geotag_refusal("cannot write the " + std::string(geotag_form_name(form)) + " form: the photo name " +
                             quoted_name(name) + " holds a control character");
    if (name.find_first_of(separators) != std::string::npos)
        throw geotag_refusal("cannot write the " + std::string(geotag_form_name(form)) + " form: the photo name " +
                             quoted_name(name) + " holds " + std::string(why) +
                             "; rename the photo or write the csv form");
}

std::string csv_text(const std::vector<geotag_row>& rows) {
    std::string text =
        "photo,mark,gps_time,latitude,longitude,ellipsoidal_height,sd_north,sd_east,sd_up,quality,satellites,"
        "ratio,age,source,antenna_offset";
    text += windows_line_end;
    for (const geotag_row& r : rows) {
        text += csv_text_field(r.photo) + "," + std::to_string(r.mark) + "," + time_text(r.time) + "," +
                deg(r.position.latitude) + "," + deg(r.position.longitude) + "," + m(r.position.height) + "," +
                m(r.sdn) + "," + m(r.sde) + "," + m(r.sdu) + "," + std::string(quality_name(r.quality)) + "," +
                std::to_string(r.satellites) + "," + decimal_text(r.ratio, other_decimals) + "," +
                decimal_text(r.age, other_decimals) + "," + std::string(source_name(r.source)) + "," +
                std::string(offset_applied_name(r.offset));
        text += windows_line_end;
    }
    return text;
}

std::string angles_text(const attitude& a, std::string_view separator) {
    return decimal_text(a.yaw, angle_decimals) + std::string(separator) + decimal_text(a.pitch, angle_decimals) +
           std::string(separator) + decimal_text(a.roll, angle_decimals);
}

// PIX4Dmatic's image geolocation and orientation file: no header, a comment
// only on the first line, seven or nine comma-separated columns; the nine
// with the accuracies, which are what a PPK solution adds.
std::string pix4d_text(const std::vector<geotag_row>& rows) {
    const auto without = std::find_if(rows.begin(), rows.end(), [](const geotag_row& r) { return !r.angles; });
    if (without != rows.end())
        throw geotag_refusal(
            "cannot write the pix4d form: every form of its image geolocation file carries the camera's yaw, pitch "
            "and roll, which the photo " +
            quoted_name(without->photo) + " does not record (" +
            std::to_string(std::count_if(rows.begin(), rows.end(), [](const geotag_row& r) { return !r.angles; })) +
            " photos without them); the csv, metashape and odm forms need no angles");
    std::string text = "# imagename,latitude,longitude,z,yaw,pitch,roll,accuracy horizontal,accuracy vertical; z: ";
    text += height_note;
    text += "; accuracies one sigma in metres";
    text += windows_line_end;
    for (const geotag_row& r : rows) {
        check_name(geotag_form::pix4d, r.photo, ",", "a comma, which the file reads as a column's end");
        text += r.photo + "," + deg(r.position.latitude) + "," + deg(r.position.longitude) + "," +
                m(r.position.height) + "," + angles_text(*r.angles, ",") + "," + m(horizontal_accuracy(r)) + "," +
                m(r.sdu);
        text += windows_line_end;
    }
    return text;
}

// Metashape's reference import takes any delimited text, its columns
// assigned on import; the comment line says which, as its column string
// (n label, x/y/z longitude/latitude/height, X/Y/Z their accuracies, a/b/c
// yaw/pitch/roll), written with angles only when every photo records them.
std::string metashape_text(const std::vector<geotag_row>& rows) {
    const bool angles = !rows.empty() && std::all_of(rows.begin(), rows.end(), [](const geotag_row& r) { return r.angles.has_value(); });
    std::string text = "# columns ";
    text += angles ? "nxyzXYZabc" : "nxyzXYZ";
    text += " (label,longitude,latitude,height,accuracy x,accuracy y,accuracy z";
    text += angles ? ",yaw,pitch,roll" : "";
    text += "), WGS84 (EPSG::4326); ";
    text += height_note;
    text += windows_line_end;
    for (const geotag_row& r : rows) {
        check_name(geotag_form::metashape, r.photo, ",", "a comma, which the file reads as a column's end");
        const std::string h = m(horizontal_accuracy(r));
        text += r.photo + "," + deg(r.position.longitude) + "," + deg(r.position.latitude) + "," +
                m(r.position.height) + "," + h + "," + h + "," + m(r.sdu);
        if (angles) {
            text += ',';
            text += angles_text(*r.angles, ",");
        }
        text += windows_line_end;
    }
    return text;
}

// OpenDroneMap's geo.txt: the coordinate system on the first line, then
// name, x (longitude), y (latitude), z, yaw, pitch, roll, horizontal and
// vertical accuracy, split on blanks. Its documentation sets the angles to 0
// where they are not available; the accuracies are read only after them.
std::string odm_text(const std::vector<geotag_row>& rows) {
    std::string text = "EPSG:4326";
    text += odm_line_end;
    for (const geotag_row& r : rows) {
        check_name(geotag_form::odm, r.photo, " \t\v\f", "a blank, which geo.txt reads as a column's end");
        text += r.photo + " " + deg(r.position.longitude) + " " + deg(r.position.latitude) + " " +
                m(r.position.height) + " " + (r.angles ? angles_text(*r.angles, " ") : "0 0 0") + " " +
                m(horizontal_accuracy(r)) + " " + m(r.sdu);
        text += odm_line_end;
    }
    return text;
}

}  // namespace

double horizontal_accuracy(const geotag_row& row) { return std::max(row.sdn, row.sde); }

std::optional<geotag_form> geotag_form_named(std::string_view name) {
    for (const geotag_form f : {geotag_form::csv, geotag_form::pix4d, geotag_form::metashape, geotag_form::odm})
        if (geotag_form_name(f) == name) return f;
    return std::nullopt;
}

std::string_view geotag_form_name(geotag_form form) {
    switch (form) {
        case geotag_form::csv: return "csv";
        case geotag_form::pix4d: return "pix4d";
        case geotag_form::metashape: return "metashape";
        case geotag_form::odm: return "odm";
    }
    return "csv";
}

std::string geotag_text(geotag_form form, const std::vector<geotag_row>& rows) {
    switch (form) {
        case geotag_form::csv: return csv_text(rows);
        case geotag_form::pix4d: return pix4d_text(rows);
        case geotag_form::metashape: return metashape_text(rows);
        case geotag_form::odm: return odm_text(rows);
    }
    return csv_text(rows);
}

geotag_selection select_rows(std::vector<geotag_row> rows, bool fixed_only) {
    geotag_selection s;
    std::size_t fixed = 0;
    for (const geotag_row& r : rows) {
        if (r.quality == solution_quality::fix) ++fixed;
        else s.not_fixed.emplace_back(r.photo, r.quality);
    }
    s.few_fixed = !rows.empty() && 2 * fixed < rows.size();
    if (fixed_only)
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [](const geotag_row& r) { return r.quality != solution_quality::fix; }),
                   rows.end());
    s.rows = std::move(rows);
    return s;
}

}  // namespace rnxmark
