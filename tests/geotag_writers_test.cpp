// The geotag files and what goes into their rows: WGS84 at known points,
// the antenna offset, which rows are written, and each form's text, with a
// point for the decimal point whatever the locale.
#include "positions/geotag_writers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "positions/antenna_offset.h"
#include "positions/geodesy.h"

namespace rnxmark {
namespace {

using namespace std::chrono;

// Points whose earth-centred coordinates follow from WGS84's two numbers
// alone: on the equator, at the poles, and 45 degrees north at 45 east.
TEST(geodesy, known_points_turn_both_ways) {
    // The semi-axes in metres. The equator cases use a and the pole cases b directly, so their
    // expected coordinates need no conversion code that could share a mistake with the code under
    // test.
    const double a = 6378137.0, b = 6356752.314245179;
    const struct {
        const char* what;
        std::array<double, 3> xyz;
        geodetic_position p;
    } cases[] = {
        {"equator, Greenwich", {a, 0, 0}, {0, 0, 0}},
        {"equator, 90 east, 1000 m up", {0, a + 1000, 0}, {0, 90, 1000}},
        {"north pole", {0, 0, b}, {90, 0, 0}},
        {"south pole, 500 m up", {0, 0, -b - 500}, {-90, 0, 500}},
        // N = a / sqrt(1 - e2/2) at 45 degrees; x = y = N cos^2(45) = N/2,
        // z = N (1 - e2) sin(45).
        {"45 north, 45 east", {3194419.145060574, 3194419.145060574, 4487348.40886592}, {45, 45, 0}},
    };
    for (const auto& c : cases) {
        const geodetic_position g = geodetic_from_ecef(c.xyz);
        EXPECT_NEAR(g.latitude, c.p.latitude, 1e-9) << c.what;
        // At a pole x and y are both 0 and all meridians meet, so no longitude is the right one
        // and it isn't compared. Elsewhere 1e-9 degrees is about 0.1 mm on the ground, in line
        // with the 1e-4 m allowed for the height.
        if (std::fabs(c.p.latitude) < 90) {
            EXPECT_NEAR(g.longitude, c.p.longitude, 1e-9) << c.what;
        }
        EXPECT_NEAR(g.height, c.p.height, 1e-4) << c.what;
        // The way back starts from the tabulated position and not from g, so an error in one
        // direction can't be cancelled by the opposite error in the other.
        const std::array<double, 3> back = ecef_from_geodetic(c.p);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], c.xyz[i], 1e-4) << c.what << " " << i;
    }
}

// At the equator on the Greenwich meridian north is z, east is y, up is x.
TEST(geodesy, the_covariance_turns_into_north_east_up) {
    const covariance xyz{0.09, 0.04, 0.01, 0.0, 0.006, 0.0};  // sd x 0.3 (up), y 0.2 (east), z 0.1 (north)
    // At latitude 0 and longitude 0 the rotation only swaps axes, so the expected variances are
    // the inputs in another order: z comes first as north, x last as up.
    const geodetic_fix f = geodetic_fix_from_ecef({6378137.0, 0, 0}, xyz);
    EXPECT_NEAR(f.neu.xx, 0.01, 1e-12);  // north
    EXPECT_NEAR(f.neu.yy, 0.04, 1e-12);  // east
    EXPECT_NEAR(f.neu.zz, 0.09, 1e-12);  // up
    EXPECT_NEAR(f.neu.xy, 0.006, 1e-12);  // north-east: z with y
    // A covariance can be negative, so its root carries the sign: -0.3 stands for -0.09. Plain
    // squaring would bring it back as +0.3.
    EXPECT_NEAR(signed_root_of_covariance(covariance_of_signed_root(-0.3)), -0.3, 1e-15);
}

// Without an attitude the direction of the horizontal part is unknown, so it goes into the
// uncertainty and not into the position; with one, all three parts move the position.
TEST(antenna_offset, applies_the_down_part_without_attitude_and_all_of_it_with) {
    const geodetic_position antenna{50, 8, 100};
    const antenna_offset offset{0.3, 0.4, 0.2};  // 0.5 m ahead and right, 0.2 m down

    const camera_position level = camera_from_antenna(antenna, 0.01, 0.02, offset, std::nullopt);
    EXPECT_EQ(level.applied, offset_applied::down_only);
    EXPECT_DOUBLE_EQ(level.position.latitude, 50);
    EXPECT_DOUBLE_EQ(level.position.longitude, 8);
    EXPECT_NEAR(level.position.height, 99.8, 1e-12);
    // The horizontal part, sqrt(0.3^2 + 0.4^2) = 0.5 m, is added to each deviation as it is: 0.01
    // + 0.5 = 0.51. A root of the sum of squares would give 0.5001 and fail.
    EXPECT_NEAR(level.sdn, 0.51, 1e-12);
    EXPECT_NEAR(level.sde, 0.52, 1e-12);

    // Flying east, level: forward is east and right is south.
    const camera_position east = camera_from_antenna(antenna, 0.01, 0.02, offset, attitude{90, 0, 0});
    EXPECT_EQ(east.applied, offset_applied::full);
    // moved_by takes north, east and up: 0.4 m to the right is 0.4 m south, 0.3 m ahead is 0.3 m
    // east, and 0.2 m down is -0.2 up.
    const geodetic_position expected = moved_by(antenna, -0.4, 0.3, -0.2);
    EXPECT_NEAR(east.position.latitude, expected.latitude, 1e-12);
    EXPECT_NEAR(east.position.longitude, expected.longitude, 1e-12);
    // Only the down part may change the height. Half a metre along a flat tangent plane would
    // already raise it by 2e-8 m, twenty times the tolerance.
    EXPECT_NEAR(east.position.height, 99.8, 1e-9);
    EXPECT_DOUBLE_EQ(east.sdn, 0.01);

    // Nose up 90 degrees: forward points up.
    const camera_position up = camera_from_antenna(antenna, 0, 0, {1, 0, 0}, attitude{0, 90, 0});
    EXPECT_NEAR(up.position.height, 101, 1e-9);

    // One metre north is 1/111229 degree of latitude at 50 degrees.
    EXPECT_NEAR(moved_by(antenna, 1, 0, 0).latitude - 50, 1.0 / 111229.0, 1e-9);

    // A zero offset is reported as none even though the attitude is known, so the result doesn't
    // claim a correction that moved nothing.
    const camera_position none = camera_from_antenna(antenna, 0.01, 0.02, {}, attitude{90, 0, 0});
    EXPECT_EQ(none.applied, offset_applied::none);
}

// The warning needs both a height in the solution's header and an offset to apply; the two checks
// at the end take away one of them at a time.
TEST(antenna_offset, warns_when_the_antenna_height_would_count_twice) {
    solution_header h;
    h.antenna1 = solution_antenna{"TRM57971.00     NONE", 0, 0, 1.5};
    const std::optional<std::string> warning = offset_counted_twice(h, {0, 0, 0.2});
    ASSERT_TRUE(warning);
    EXPECT_NE(warning->find("dU 1.5000 m"), std::string::npos) << *warning;
    EXPECT_FALSE(offset_counted_twice(h, {}));
    h.antenna1->du = 0;
    EXPECT_FALSE(offset_counted_twice(h, {0, 0, 0.2}));
}

geotag_row row(std::string photo, solution_quality q = solution_quality::fix, bool angles = true) {
    geotag_row r;
    r.photo = std::move(photo);
    r.mark = 7;
    r.time = local_days{year{2024} / 5 / 1} + hours{10} + milliseconds{123} + tenths_of_us{4};
    r.position = {50.1234567891, -8.0000000004, 123.45678};
    r.sdn = 0.012;
    r.sde = 0.018;
    r.sdu = 0.031;
    r.quality = q;
    r.satellites = 14;
    r.ratio = 12.5;
    r.age = 1.0;
    r.source = position_source::interpolated;
    r.offset = offset_applied::down_only;
    if (angles) r.angles = attitude{90.5, -89.9, 0.25};
    return r;
}

TEST(geotag_text, writes_each_form_as_its_program_reads_it) {
    const std::vector<geotag_row> rows = {row("DJI_0001.JPG"), row("a,b \"c\".JPG", solution_quality::float_)};
    const std::vector<geotag_row> plain = {row("DJI_0001.JPG"), row("DJI_0002.JPG", solution_quality::float_, false)};
    // A name holding a comma or quotes is put in quotes with its own quotes doubled; a plain name
    // stays bare.
    EXPECT_EQ(geotag_text(geotag_form::csv, rows),
              "photo,mark,gps_time,latitude,longitude,ellipsoidal_height,sd_north,sd_east,sd_up,quality,satellites,"
              "ratio,age,source,antenna_offset\r\n"
              "DJI_0001.JPG,7,2024-05-01 10:00:00.1230004,50.123456789,-8.000000000,123.4568,0.0120,0.0180,0.0310,"
              "fix,14,12.50,1.00,interpolated,down only\r\n"
              "\"a,b \"\"c\"\".JPG\",7,2024-05-01 10:00:00.1230004,50.123456789,-8.000000000,123.4568,0.0120,0.0180,"
              "0.0310,float,14,12.50,1.00,interpolated,down only\r\n");
    // The single horizontal accuracy is the larger of north and east, 0.0180, not their
    // combination, which would be 0.0216.
    EXPECT_EQ(geotag_text(geotag_form::pix4d, {row("DJI_0001.JPG")}),
              "# imagename,latitude,longitude,z,yaw,pitch,roll,accuracy horizontal,accuracy vertical; z: heights in "
              "metres above the WGS84 ellipsoid (from the PPK solution, not above the geoid); accuracies one sigma in "
              "metres\r\n"
              "DJI_0001.JPG,50.123456789,-8.000000000,123.4568,90.5000,-89.9000,0.2500,0.0180,0.0310\r\n");
    // One photo without angles drops the angle columns for the whole file, since the header names
    // one set of columns for all rows. Longitude comes before latitude here.
    EXPECT_EQ(geotag_text(geotag_form::metashape, plain),
              "# columns nxyzXYZ (label,longitude,latitude,height,accuracy x,accuracy y,accuracy z), WGS84 "
              "(EPSG::4326); heights in metres above the WGS84 ellipsoid (from the PPK solution, not above the "
              "geoid)\r\n"
              "DJI_0001.JPG,-8.000000000,50.123456789,123.4568,0.0180,0.0180,0.0310\r\n"
              "DJI_0002.JPG,-8.000000000,50.123456789,123.4568,0.0180,0.0180,0.0310\r\n");
    EXPECT_NE(geotag_text(geotag_form::metashape, {row("DJI_0001.JPG")}).find("nxyzXYZabc"), std::string::npos);
    EXPECT_NE(geotag_text(geotag_form::metashape, {row("DJI_0001.JPG")}).find(",0.0310,90.5000,-89.9000,0.2500\r\n"),
              std::string::npos);
    // This form keeps its angle columns and fills them with 0 0 0 for the photo that has none,
    // while the other photo keeps its own.
    EXPECT_EQ(geotag_text(geotag_form::odm, plain),
              "EPSG:4326\n"
              "DJI_0001.JPG -8.000000000 50.123456789 123.4568 90.5000 -89.9000 0.2500 0.0180 0.0310\n"
              "DJI_0002.JPG -8.000000000 50.123456789 123.4568 0 0 0 0.0180 0.0310\n");
}

TEST(geotag_text, refuses_a_form_the_flight_cannot_be_written_in_naming_why) {
    // Each message is a fragment looked for in the full text. Control characters are expected in
    // escaped form, so a name with a line break can't split the message.
    const struct {
        const char* what;
        geotag_form form;
        std::vector<geotag_row> rows;
        const char* message;
    } cases[] = {
        {"pix4d without angles", geotag_form::pix4d, {row("A.JPG"), row("B.JPG", solution_quality::fix, false)},
         "the photo \"B.JPG\" does not record (1 photos without them); the csv, metashape and odm forms need no angles"},
        {"odm, a blank", geotag_form::odm, {row("my photo.JPG")}, "the photo name \"my photo.JPG\" holds a blank"},
        {"odm, a tab", geotag_form::odm, {row("my\tphoto.JPG")}, "\"my\\tphoto.JPG\" holds a control character"},
        {"pix4d, a comma", geotag_form::pix4d, {row("a,b.JPG")}, "\"a,b.JPG\" holds a comma"},
        {"metashape, a line break", geotag_form::metashape, {row("a\nb.JPG")}, "\"a\\nb.JPG\" holds a control character"},
    };
    for (const auto& c : cases) {
        try {
            geotag_text(c.form, c.rows);
            ADD_FAILURE() << c.what << ": written";
        } catch (const geotag_refusal& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

// Under a locale whose decimal point is a comma the files keep the point.
TEST(geotag_text, writes_a_point_whatever_the_locale) {
    // setlocale gives null for a locale that isn't installed, so the names are tried in turn.
    // C.UTF-8 already has a decimal point: if only that is found, the test passes without proving
    // much.
    const char* german = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"})
        if ((german = std::setlocale(LC_ALL, name))) break;
    const std::string text = geotag_text(geotag_form::odm, {row("A.JPG")});
    // The locale belongs to the whole process, so it is put back before the check and later tests
    // don't inherit it.
    std::setlocale(LC_ALL, "C");
    EXPECT_NE(text.find("50.123456789 123.4568"), std::string::npos) << (german ? german : "no locale") << text;
}

TEST(select_rows, lists_photos_not_fixed_leaves_them_out_when_asked_and_warns_below_half) {
    const std::vector<geotag_row> rows = {row("A.JPG"), row("B.JPG", solution_quality::float_),
                                          row("C.JPG", solution_quality::single)};
    const geotag_selection all = select_rows(rows, false);
    EXPECT_EQ(all.rows.size(), 3u);
    ASSERT_EQ(all.not_fixed.size(), 2u);
    EXPECT_EQ(all.not_fixed[0], (std::pair<std::string, solution_quality>{"B.JPG", solution_quality::float_}));
    EXPECT_EQ(all.not_fixed[1], (std::pair<std::string, solution_quality>{"C.JPG", solution_quality::single}));
    // One fixed photo of three is below half.
    EXPECT_TRUE(all.few_fixed);

    const geotag_selection fixed = select_rows(rows, true);
    // Leaving photos out shortens only the rows; not_fixed still names both, so they can be
    // reported.
    ASSERT_EQ(fixed.rows.size(), 1u);
    EXPECT_EQ(fixed.rows[0].photo, "A.JPG");
    EXPECT_EQ(fixed.not_fixed.size(), 2u);

    // One of two is exactly half, which doesn't warn yet.
    EXPECT_FALSE(select_rows({row("A.JPG"), row("B.JPG", solution_quality::float_)}, false).few_fixed);
}

}  // namespace
}  // namespace rnxmark
