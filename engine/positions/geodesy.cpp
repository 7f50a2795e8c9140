/*
 * Works on the WGS84 ellipsoid without any state between calls: it turns earth-centred metres into
 * latitude, longitude and height and back, and shifts a position by local metres. Angles are
 * degrees in the structs and radians inside the formulas. The covariance is rotated with axes
 * built from the position just converted, so that conversion has to come first.
 */
#include "positions/geodesy.h"

#include <cmath>
#include <numbers>

namespace rnxmark {
namespace {

constexpr double semi_major = 6378137.0;
constexpr double flattening = 1.0 / 298.257223563;
constexpr double e2 = flattening * (2.0 - flattening);
constexpr double radians_per_degree = std::numbers::pi / 180.0;

// The length of the ellipsoid's normal from the surface to the polar axis: 6378137 m at the
// equator, about 6399594 m at a pole.
double prime_vertical_radius(double sin_lat) { return semi_major / std::sqrt(1.0 - e2 * sin_lat * sin_lat); }

}  // namespace

geodetic_position geodetic_from_ecef(const std::array<double, 3>& xyz) {
    const auto [x, y, z] = xyz;
    const double p2 = x * x + y * y;
    // Iterated on the height's effect on z until it no longer moves: a few
    // rounds at any height a drone or a satellite reaches.
    double zk = z;
    double sin_lat = 0;
    for (int round = 0; round < 20; ++round) {
        const double before = zk;
        const double r = std::sqrt(p2 + zk * zk);
        sin_lat = r > 0 ? zk / r : 0.0;
        // The normal meets the axis n * e2 * sin(lat) beyond the equatorial plane, so zk is z
        // measured from that crossing and zk / r the sine of the latitude.
        zk = z + prime_vertical_radius(sin_lat) * e2 * sin_lat;
        if (std::fabs(zk - before) < 1e-6) break;
    }
    geodetic_position g;
    if (p2 > 1e-24) {
        g.latitude = std::atan(zk / std::sqrt(p2)) / radians_per_degree;
        g.longitude = std::atan2(y, x) / radians_per_degree;
    } else {
        // On the axis itself no longitude exists; it stays 0.
        g.latitude = z >= 0 ? 90.0 : -90.0;
    }
    // From the axis crossing to the point is n + height. Unlike a division by cos(lat), this holds
    // at the poles too.
    g.height = std::sqrt(p2 + zk * zk) - prime_vertical_radius(sin_lat);
    return g;
}

std::array<double, 3> ecef_from_geodetic(const geodetic_position& p) {
    const double lat = p.latitude * radians_per_degree;
    const double lon = p.longitude * radians_per_degree;
    const double n = prime_vertical_radius(std::sin(lat));
    return {(n + p.height) * std::cos(lat) * std::cos(lon), (n + p.height) * std::cos(lat) * std::sin(lon),
            (n * (1.0 - e2) + p.height) * std::sin(lat)};
}

geodetic_fix geodetic_fix_from_ecef(const std::array<double, 3>& xyz, const covariance& c) {
    geodetic_fix fix;
    fix.position = geodetic_from_ecef(xyz);
    const double lat = fix.position.latitude * radians_per_degree;
    const double lon = fix.position.longitude * radians_per_degree;
    const double sl = std::sin(lat), cl = std::cos(lat), so = std::sin(lon), co = std::cos(lon);
    // Rows: the north, east and up unit vectors in x, y, z.
    const double r[3][3] = {{-sl * co, -sl * so, cl}, {-so, co, 0.0}, {cl * co, cl * so, sl}};
    const double m[3][3] = {{c.xx, c.xy, c.zx}, {c.xy, c.yy, c.yz}, {c.zx, c.yz, c.zz}};
    double t[3][3]{};  // R * C
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) t[i][j] += r[i][k] * m[k][j];
    double out[3][3]{};  // R * C * R^T
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) out[i][j] += t[i][k] * r[j][k];
    // The result is symmetric, so six of its nine terms suffice, in the order covariance declares
    // them.
    fix.neu = {out[0][0], out[1][1], out[2][2], out[0][1], out[1][2], out[2][0]};
    return fix;
}

// A column of -0.02 stands for a covariance of -0.0004 m^2; plain squaring would lose the sign.
double covariance_of_signed_root(double root) { return root < 0 ? -root * root : root * root; }

double signed_root_of_covariance(double term) { return term < 0 ? -std::sqrt(-term) : std::sqrt(term); }

geodetic_position moved_by(const geodetic_position& p, double north, double east, double up) {
    const double lat = p.latitude * radians_per_degree;
    const double s = std::sin(lat);
    const double n = prime_vertical_radius(s);
    // North runs along the meridian, whose radius of curvature differs from n, which serves for
    // east.
    const double meridian = n * (1.0 - e2) / (1.0 - e2 * s * s);
    geodetic_position q = p;
    q.latitude += north / (meridian + p.height) / radians_per_degree;
    const double across = (n + p.height) * std::cos(lat);
    // At a pole a step east has no longitude to change, and the division would blow up.
    if (across > 1e-9) q.longitude += east / across / radians_per_degree;
    q.height += up;
    return q;
}

}  // namespace rnxmark
