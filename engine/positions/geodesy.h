// WGS84 between the earth-centred frame a solution may be written in and the
// latitude, longitude and ellipsoidal height the geotag files take, with
// the covariance turned into north/east/up along with the position.
#pragma once

#include <array>

namespace rnxmark {

struct geodetic_position {
    double latitude = 0;   // degrees
    double longitude = 0;  // degrees
    double height = 0;     // metres above the ellipsoid
};

// A symmetric 3x3 covariance, by its six terms (m^2).
struct covariance {
    double xx = 0, yy = 0, zz = 0, xy = 0, yz = 0, zx = 0;
};

struct geodetic_fix {
    geodetic_position position;
    covariance neu;  // xx north, yy east, zz up; xy north-east, yz east-up, zx up-north
};

geodetic_position geodetic_from_ecef(const std::array<double, 3>& xyz);
std::array<double, 3> ecef_from_geodetic(const geodetic_position& p);

// The position and its covariance (x, y, z) turned into north/east/up at
// that position: one function, so that the two never go apart.
geodetic_fix geodetic_fix_from_ecef(const std::array<double, 3>& xyz, const covariance& ecef);

// The covariance term from a solution's cross column (the square root of
// its size, with its sign) and back.
double covariance_of_signed_root(double root);
double signed_root_of_covariance(double term);

// The position moved by metres north, east and up, on the ellipsoid's
// curvature there (exact enough for the metre offsets of an antenna).
geodetic_position moved_by(const geodetic_position& p, double north, double east, double up);

}  // namespace rnxmark
