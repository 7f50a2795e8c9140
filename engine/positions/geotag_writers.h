// The geotag files: one row per photo with a position, in our own list or
// in the import forms Pix4D, Metashape and OpenDroneMap document. Degrees to
// 9 decimals, metres to 4, a point for the decimal point whatever the
// locale; heights are the solution's ellipsoidal heights and accuracies its
// one-sigma values, the horizontal one the larger of sd north and sd east.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "positions/antenna_offset.h"
#include "positions/event_join.h"
#include "positions/solution_epoch.h"
#include "run_error.h"

namespace rnxmark {

struct geotag_row {
    std::string photo;  // the name the photogrammetry program knows the photo by
    std::uint64_t mark = 0;
    fine_epoch_time time{};  // GPS time of the mark
    geodetic_position position;
    double sdn = 0, sde = 0, sdu = 0;
    solution_quality quality = solution_quality::none;
    int satellites = 0;
    double ratio = 0, age = 0;
    position_source source = position_source::event;
    offset_applied offset = offset_applied::none;
    std::optional<attitude> angles;  // the camera's, where the photo records them
};

double horizontal_accuracy(const geotag_row& row);

enum class geotag_form : std::uint8_t { csv, pix4d, metashape, odm };
std::optional<geotag_form> geotag_form_named(std::string_view name);
std::string_view geotag_form_name(geotag_form form);

// A form this flight cannot be written in, and why (with the forms that will do).
struct geotag_refusal : run_error {
    using run_error::run_error;
};

// The file's whole text. Throws geotag_refusal: pix4d when a photo records
// no angles (its forms all carry them), a name the form cannot hold (a
// blank for odm, a comma for pix4d and metashape, a control character for
// any but csv, which escapes it).
std::string geotag_text(geotag_form form, const std::vector<geotag_row>& rows);

// Which rows are written: by default all, each with its own accuracy, the
// photos whose position is not fixed listed with their quality; with
// fixed_only those are left out. Fewer than half fixed: a warning.
struct geotag_selection {
    std::vector<geotag_row> rows;
    std::vector<std::pair<std::string, solution_quality>> not_fixed;  // photo, quality
    bool few_fixed = false;
};
geotag_selection select_rows(std::vector<geotag_row> rows, bool fixed_only);

}  // namespace rnxmark
