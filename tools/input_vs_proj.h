/* Measures the input projections against PROJ (proj-bin's `proj`): for
   each input that has a PROJ counterpart, a few hundred pseudo-random
   directions are mapped both by MapDirectionToSource and by `proj` on the
   unit sphere, and the largest difference in normalised source units
   (max of |du| and |dv|) is reported. Used by tools/input_proj_errors.cpp
   and by the projection tests.
   Conventions: a direction (x, y, z) has east longitude -atan2(x, z) and
   latitude asin(y); each case says how PROJ's (X, Y) become (u, v). */
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "projections/input_projection.h"

namespace input_vs_proj {

constexpr double kPi = 3.14159265358979323846;

struct LonLat {
    double lon, lat; /* degrees */
};

/* (u, v) = (cu + X / su, cv - Y / sv) with X, Y from PROJ. */
struct Case {
    int32_t projection;
    const char *name;
    const char *proj_args; /* nullptr: the gores, one polyconic per gore */
    double su, sv;
    double max_lat;         /* points with |lat| <= max_lat ... */
    double max_angle;       /* ... and at most this far (degrees) from +z */
    double tolerance;       /* asserted bound on the error */
    double max_lon = 179.5; /* and |longitude| at most this */
};

/* Tolerances: DirToEquirectF's fast arc cosine is off by up to 6.7e-5 rad
   in latitude, and so is FastAcos(z) in the view-centred maps; each bound
   is that error times the map's largest slope over the sampled region,
   plus single-precision rounding. The Mollweide table interpolates theta
   linearly over 400 entries, whose error peaks near the poles; Robinson
   interpolates its table linearly where PROJ uses cubic polynomials. */
inline const std::vector<Case> &Cases()
{
    static const std::vector<Case> cases = {
        /* slope of r wrt angle 1/(4 cos^2(c/2)) <= 0.5 for c <= 90 deg */
        {kInputMirrorBall, "mirror ball", "+proj=laea", 4.0, 4.0, 90, 170, 2e-6},
        {kInputPolar, "polar", "+proj=aeqd", 2 * kPi, 2 * kPi, 90, 170, 2e-5},
        {kInputCircular180, "circular 180", "+proj=aeqd", kPi, kPi, 90, 89, 3e-5},
        {kInputOrthographic, "orthographic", "+proj=ortho", 2.0, 2.0, 90, 89, 2e-6},
        {kInputStereographic, "stereographic", "+proj=stere", 4.0, 4.0, 90, 89, 4e-5},
        {kInputHammer, "Hammer", "+proj=hammer", 4 * std::sqrt(2.0), 2 * std::sqrt(2.0), 89, 180,
         5e-5},
        /* table error: 5.6e-4 at 89.5 degrees, 1.8e-4 at 89 (dense sweeps) */
        {kInputMollweide, "Mollweide", "+proj=moll", 4 * std::sqrt(2.0), 2 * std::sqrt(2.0), 89.5,
         180, 1e-3},
        {kInputWinkelTripel, "Winkel Tripel", "+proj=wintri", 2 * 2.570796326312263, kPi, 89, 180,
         5e-5},
        /* dv/dlat = sec(lat) / (2 pi) <= 0.92 at 80 degrees */
        {kInputMercator, "Mercator", "+proj=merc", 2 * kPi, 2 * kPi, 80, 180, 7e-5},
        {kInputEqualAreaCylinder, "equal-area cylinder", "+proj=cea", 2 * kPi, 2.0, 89, 180, 4e-5},
        /* aspect 1: dv/dlat = sec^2(lat) / 8 <= 1.87 at 75 degrees */
        {kInputCylindrical, "cylindrical", "+proj=cc", 2 * kPi, 8.0, 75, 180, 1.4e-4},
        {kInputOrteliusOval, "Ortelius oval", "+proj=ortel", 2 * kPi, kPi, 89, 180, 5e-5},
        {kInputLagrange, "Lagrange", "+proj=lagrng +lon_0=90", 4.0, 4.0, 85, 180, 2e-6},
        /* linear against cubic between the 5-degree rows: 9.0e-4 at most
         (dense sweep along longitude 179) */
        {kInputRobinson, "Robinson", "+proj=robin", 0, 0, 90, 180, 1e-3},
        {kInputGores12, "gores: 12", nullptr, 2 * kPi, kPi, 89, 180, 5e-5},
        {kInputGores6, "gores: 6", nullptr, 2 * kPi, kPi, 89, 180, 5e-5},
        {kInputOneCubeFace, "one cube face", "+proj=gnom", 2.0, 2.0, 90, 44, 2e-6},
        {kInputSpinner360, "spinner 360", "+proj=cc", 2 * kPi, 2.0 / 1.430781245109842, 34, 180,
         2e-6},
        /* Not the textbook construction: latitude is spaced evenly by angle
         along each meridian arc rather than by the parallels' arcs, which
         moves mid-latitude points by up to 3.2e-3 (measured). */
        {kInputNicolosi, "Nicolosi", "+proj=nicol", kPi, kPi, 89, 180, 4e-3, 89.5},
    };
    return cases;
}

/* Runs `proj` on the points, writing the numbers in and reading them back
   with `number_format`; false when proj cannot be run. Output "*" (no
   result) comes back as NaN. Shared with tools/proj_compare.h. */
inline bool RunProj(const std::string &args, const std::vector<LonLat> &pts,
                    std::vector<LonLat> *xy, const char *number_format = "%.12f")
{
    const std::string fmt = number_format;
    std::string cmd = "proj -f " + fmt + " " + args + " +R=1 2>/dev/null <<'END'\n";
    const std::string line_format = fmt + " " + fmt + "\n";
    char line[96];
    for (const LonLat &p : pts) {
        std::snprintf(line, sizeof line, line_format.c_str(), p.lon, p.lat);
        cmd += line;
    }
    cmd += "END\n";
    FILE *f = popen(cmd.c_str(), "r");
    if (!f) return false;
    xy->clear();
    char buf[256];
    while (std::fgets(buf, sizeof buf, f)) {
        char *end = nullptr;
        double x = std::strtod(buf, &end);
        if (end == buf) x = NAN;
        char *end2 = nullptr;
        double y = std::strtod(end, &end2);
        if (end2 == end) y = NAN;
        xy->push_back(LonLat{x, y});
    }
    int status = pclose(f);
    return status == 0 && xy->size() == pts.size();
}

inline bool ProjAvailable()
{
    return std::system("command -v proj >/dev/null 2>&1") == 0;
}

inline Vec3f DirectionOf(LonLat p)
{
    double l = p.lon * kPi / 180.0, b = p.lat * kPi / 180.0;
    return Vec3f{(float)(-std::sin(l) * std::cos(b)), (float)std::sin(b),
                 (float)(std::cos(l) * std::cos(b))};
}

inline std::vector<LonLat> SamplePoints(const Case &c, int count, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> uni(-1.0, 1.0);
    std::vector<LonLat> pts;
    /* The edges of the sampled region, where the errors grow, come first. */
    for (double fl : {1.0, 0.99, 0.9})
        for (double lon : {c.max_lon, -c.max_lon, 90.0, -45.0, 0.0})
            for (double sign : {1.0, -1.0}) {
                if (std::fabs(lon) > c.max_lon) continue;
                double lat = sign * fl * c.max_lat;
                double cosang = std::cos(lon * kPi / 180.0) * std::cos(lat * kPi / 180.0);
                if (std::acos(cosang) * 180.0 / kPi <= c.max_angle) pts.push_back(LonLat{lon, lat});
            }
    count += (int)pts.size();
    while ((int)pts.size() < count) {
        /* Uniform on the sphere, then limited to the region the case samples;
       the seam at longitude 180 is kept 0.5 degrees away. */
        double lon = c.max_lon * uni(rng), lat = std::asin(uni(rng)) * 180.0 / kPi;
        if (std::fabs(lat) > c.max_lat) continue;
        double cosang = std::cos(lon * kPi / 180.0) * std::cos(lat * kPi / 180.0);
        if (std::acos(cosang) * 180.0 / kPi > c.max_angle) continue;
        pts.push_back(LonLat{lon, lat});
    }
    return pts;
}

struct Result {
    bool ran;
    double max_error;
    LonLat worst;
};

inline void Ours(const Case &c, LonLat p, float *u, float *v)
{
    static thread_local MollweideThetaTable table;
    static thread_local bool ready = false;
    if (!ready) {
        table.values[0] = kLazyTableNotBuilt;
        ready = true;
    }
    uint8_t outside = 0;
    int32_t image = -1, region = 2;
    float alpha = 1.0f;
    MapDirectionToSource(c.projection, 0, 1.0f, DirectionOf(p), u, v, &outside, &table, &image,
                         &region, &alpha, nullptr, nullptr);
}

inline Result Measure(const Case &c, int count = 300, uint32_t seed = 12345)
{
    Result res{false, 0.0, {0, 0}};
    std::vector<LonLat> pts = SamplePoints(c, count, seed), xy;
    /* Per-point PROJ arguments and offsets: one polyconic per gore. */
    std::vector<double> offset(pts.size(), 0.0);
    double su = c.su, sv = c.sv;
    if (c.proj_args) {
        if (!RunProj(c.proj_args, pts, &xy)) return res;
        if (c.projection == kInputRobinson) {
            /* Scale by the map's own extent: half width at the equator, and the
         pole's height. */
            std::vector<LonLat> ext;
            if (!RunProj(c.proj_args, {{180, 0}, {0, 90}}, &ext)) return res;
            su = 2.0 * ext[0].lon;
            sv = 2.0 * ext[1].lat;
        }
    } else {
        int32_t gores = c.projection == kInputGores6 ? 6 : 12;
        xy.assign(pts.size(), LonLat{NAN, NAN});
        for (int32_t k = 0; k < gores; k++) {
            double centre = (2 * kPi / gores) * (k - (gores - 1) / 2.0);
            std::vector<LonLat> mine, out;
            std::vector<size_t> index;
            for (size_t i = 0; i < pts.size(); i++) {
                double ue = 0.5 + pts[i].lon / 360.0;
                if ((int32_t)std::floor(gores * ue) == k) {
                    mine.push_back(pts[i]);
                    index.push_back(i);
                }
            }
            if (mine.empty()) continue;
            char args[64];
            std::snprintf(args, sizeof args, "+proj=poly +lon_0=%.12f", centre * 180.0 / kPi);
            if (!RunProj(args, mine, &out)) return res;
            for (size_t j = 0; j < index.size(); j++) {
                xy[index[j]] = out[j];
                offset[index[j]] = centre / (2 * kPi);
            }
        }
    }
    res.ran = true;
    for (size_t i = 0; i < pts.size(); i++) {
        float u, v;
        Ours(c, pts[i], &u, &v);
        double want_u = 0.5 + offset[i] + xy[i].lon / su, want_v = 0.5 - xy[i].lat / sv;
        double err = std::fmax(std::fabs(u - want_u), std::fabs(v - want_v));
        if (!(err <= res.max_error)) { /* NaN counts as worst */
            res.max_error = std::isnan(err) ? INFINITY : err;
            res.worst = pts[i];
        }
    }
    return res;
}

} // namespace input_vs_proj
