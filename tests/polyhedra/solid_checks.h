/* Test helpers for generated solids: a NetModel on the heap, and
   measurements that owe nothing to the generators (solid angles seen from
   the centre, signed volume, edge pairing). */
#pragma once

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

#include "polyhedra/net_model.h"

namespace solid_checks {

struct ModelFree {
    void operator()(NetModel *m) const
    {
        FreeNetModelTables(m);
        std::free(m);
    }
};
using ModelPtr = std::unique_ptr<NetModel, ModelFree>;

inline ModelPtr NewModel()
{
    NetModel *m = (NetModel *)std::calloc(1, sizeof(NetModel));
    InitNetModel(m);
    ResetNetModelFrame(m, 1.0f, 0.0f);
    return ModelPtr(m);
}

inline Vec3 Corner(const NetModel *m, int32_t f, int32_t k)
{
    const NetFace &face = m->faces[f];
    return GetSolidVertex(m, face.solidCorner[k % face.solidCornerCount]);
}

/* Signed solid angle of a triangle seen from the origin (Van Oosterom and
   Strackee): positive when a, b, c run counter-clockwise seen from outside. */
inline double TriangleSolidAngle(Vec3 a, Vec3 b, Vec3 c)
{
    double la = Vec3Length(a), lb = Vec3Length(b), lc = Vec3Length(c);
    double num = Vec3Dot(a, Vec3Cross(b, c));
    double den = la * lb * lc + Vec3Dot(a, b) * lc + Vec3Dot(b, c) * la + Vec3Dot(c, a) * lb;
    return 2.0 * std::atan2(num, den);
}

inline double FaceSolidAngle(const NetModel *m, int32_t f)
{
    double sum = 0.0;
    for (int32_t k = 1; k + 1 < m->faces[f].solidCornerCount; k++)
        sum += TriangleSolidAngle(Corner(m, f, 0), Corner(m, f, k), Corner(m, f, k + 1));
    return sum;
}

struct AngleSum {
    double positive = 0.0, negative = 0.0;
    int32_t positiveFaces = 0, negativeFaces = 0;
};

inline AngleSum SolidAngles(const NetModel *m, int32_t first, int32_t last)
{
    AngleSum s;
    for (int32_t f = first; f < last; f++) {
        double a = FaceSolidAngle(m, f);
        if (a >= 0) {
            s.positive += a;
            s.positiveFaces++;
        } else {
            s.negative -= a;
            s.negativeFaces++;
        }
    }
    return s;
}

/* Signed volume enclosed by faces first..last-1 (fans from corner 0 with
   the origin as apex). */
inline double SignedVolume(const NetModel *m, int32_t first, int32_t last)
{
    double v = 0.0;
    for (int32_t f = first; f < last; f++)
        for (int32_t k = 1; k + 1 < m->faces[f].solidCornerCount; k++)
            v += Vec3Dot(Corner(m, f, 0), Vec3Cross(Corner(m, f, k), Corner(m, f, k + 1))) / 6.0;
    return v;
}

/* Every edge is used exactly twice, once each way. Returns the number of
   directed edges that break this. */
inline int32_t UnpairedEdges(const NetModel *m)
{
    std::map<std::pair<int32_t, int32_t>, int32_t> directed;
    for (int32_t f = 0; f < m->solidFaceCount; f++) {
        const NetFace &face = m->faces[f];
        for (int32_t k = 0; k < face.solidCornerCount; k++)
            directed[{face.solidCorner[k], face.solidCorner[(k + 1) % face.solidCornerCount]}]++;
    }
    int32_t bad = 0;
    for (const auto &[edge, count] : directed) {
        auto back = directed.find({edge.second, edge.first});
        if (count != 1 || back == directed.end() || back->second != 1) bad++;
    }
    return bad;
}

constexpr double kFourPi = 4.0 * 3.14159265358979323846;

} // namespace solid_checks
