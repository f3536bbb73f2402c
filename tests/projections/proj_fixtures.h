/* The PROJ fixtures that tools/record_proj_fixtures.sh writes into
   tests/projections/fixtures: rows of numbers, one point a line. */
#pragma once

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "projections/vec3.h"

inline std::vector<std::vector<double>> ReadProjFixture(const char *name)
{
    std::vector<std::vector<double>> rows;
    std::string path = std::string(PANOREL_SOURCE_DIR) + "/tests/projections/fixtures/" + name;
    FILE *f = std::fopen(path.c_str(), "r");
    if (!f) return rows;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        if (line[0] == '#') continue;
        std::istringstream in(line);
        std::vector<double> row;
        double v;
        while (in >> v) row.push_back(v);
        if (!row.empty()) rows.push_back(row);
    }
    std::fclose(f);
    return rows;
}

/* The angle between two directions, radians. */
inline double AngleBetweenDirections(Vec3 a, Vec3 b)
{
    return std::atan2(Vec3Length(Vec3Cross(a, b)), Vec3Dot(a, b));
}

/* The direction of an east longitude and a latitude in degrees: east is -x. */
inline Vec3 EastLonLatDirection(double lonDeg, double latDeg)
{
    double l = lonDeg * M_PI / 180.0, p = latDeg * M_PI / 180.0;
    return Vec3Make(-std::sin(l) * std::cos(p), std::sin(p), std::cos(l) * std::cos(p));
}
