// Helpers of the tests that build the stored solids' nets: a heap model, a
// build of one SolidId, the ids that have a solid face list, the expected
// face sources of the stored tables, and plane geometry for checking nets
// independently of the code under test.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "polyhedra/net_builder.h"
#include "polyhedra/net_model.h"
#include "polyhedra/solid_catalogue.h"
#include "polyhedra/solid_tables.h"

struct ExpectedSolidTable {
    int32_t solidId;
    int32_t assumption;
    int32_t pieces;
    int32_t naturalIds;
    int32_t mismatch;
    const int16_t *sources; /* source, offset per net face */
};
#include "solid_tables_expected.inc"

inline const ExpectedSolidTable *ExpectedTable(int32_t id)
{
    for (const ExpectedSolidTable &e : kExpectedSolidTables)
        if (e.solidId == id) return &e;
    return nullptr;
}

// A NetModel on the heap (it is a few megabytes), freed with its tables.
struct Model {
    std::unique_ptr<NetModel> m{new NetModel};
    Model() { InitNetModel(m.get()); }
    ~Model() { FreeNetModelTables(m.get()); }
    NetModel *operator->() { return m.get(); }
    NetModel *get() { return m.get(); }
};

// Builds stored solid `id` as a net of `kind` in a frame of the aspect.
inline int32_t BuildStored(NetModel *m, int32_t id, int32_t kind, float tab = 0.0f,
                           int32_t fit = kFitNone, float aspect = 1.0f, double angle = 0.0)
{
    ResetNetModelFrame(m, aspect, tab);
    return BuildNet(m, id, kind, fit, angle, 0, nullptr, 1);
}

// The stored SolidIds with a solid face list (the polyhedra).
inline std::vector<int32_t> StoredPolyhedra()
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < StaticSolidTableCount(); i++) {
        const StaticSolidTables *t = StaticSolidTableAt(i);
        if (t->solidFaces) ids.push_back(t->solidId);
    }
    return ids;
}

struct Pt {
    double x, y;
};

inline double Cross(Pt o, Pt a, Pt b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

inline double SignedArea(const std::vector<Pt> &p)
{
    double a = 0.0;
    for (size_t i = 0; i < p.size(); i++) {
        const Pt &u = p[i], &v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2.0;
}

// Crossing-number test with the point strictly inside (by more than eps
// from every edge).
inline bool StrictlyInside(const std::vector<Pt> &poly, Pt q, double eps)
{
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        Pt a = poly[j], b = poly[i];
        double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        double t = len > 0.0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / (len * len) : 0.0;
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
        if (std::hypot(q.x - (a.x + t * dx), q.y - (a.y + t * dy)) <= eps) return false;
        if ((a.y > q.y) != (b.y > q.y) && q.x < a.x + (q.y - a.y) * dx / dy) in = !in;
    }
    return in;
}

// The render positions of net face f's corners.
inline std::vector<Pt> FaceOutline(const NetModel *m, int32_t f)
{
    std::vector<Pt> p;
    for (int32_t k = 0; k < m->faces[f].netCornerCount; k++) {
        const NetVertex &v = m->vertices[m->faces[f].netCorner[k]];
        p.push_back({v.x, v.y});
    }
    return p;
}

inline std::vector<Pt> TriangleOutline(const NetModel *m, int32_t t)
{
    std::vector<Pt> p;
    for (int32_t k = 0; k < 3; k++) {
        const NetVertex &v = m->vertices[m->triangles[t].vertex[k]];
        p.push_back({v.x, v.y});
    }
    return p;
}

// Runs a command with the text as its standard input; returns what it wrote.
inline std::string RunWithInput(const std::string &command, const std::string &input)
{
    char path[] = "/tmp/panorel-input-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return "";
    FILE *f = fdopen(fd, "w");
    fputs(input.c_str(), f);
    fclose(f);
    std::string out;
    FILE *p = popen((command + " < " + path).c_str(), "r");
    if (p) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    std::remove(path);
    return out;
}
