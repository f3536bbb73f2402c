/* The triangles of a net: every face cut into face triangles by ear
   clipping, the corner marks at the net's bounds, and the largest vertex id
   that shows the solid. Host's thread (MaxMappedVertexId: any thread). */
#include <cmath>

#include "polyhedra/net_builder.h"
#include "polyhedra/net_decorations.h"
#include "polyhedra/net_model.h"
#include "polyhedra/net_steps.h"
#include "polyhedra/net_topology.h"

// Cuts the outlines of net faces into triangles of the model's list and sets marks at the net's
// four corners. TriangulateFace clips ears from a working copy of the corner list, tests them with
// Cross and PointInTriangleStrict, and hands each one to EmitFaceTriangle as positions in the
// face's corner list, not as vertex ids. EmitFaceTriangle looks up the ids and copies the face's
// piece, colour tag and hole at that moment, so these must be set before the face is cut.
bool PointInTriangleStrict(Complex p, Complex a, Complex b, Complex c)
{
    float px = (float)p.re, py = (float)p.im, ax = (float)a.re, ay = (float)a.im;
    float bx = (float)b.re, by = (float)b.im, cx = (float)c.re, cy = (float)c.im;
    float det = (by - cy) * (ax - cx) + (cx - bx) * (ay - cy);
    if (det == 0.0f) return false;
    // The weights of a and b; c gets what is missing to 1. A point on a side has a weight of 0 and
    // counts as outside, so a corner that only touches an ear's side does not block the ear.
    float w0 = ((by - cy) * (px - cx) + (cx - bx) * (py - cy)) / det;
    float w1 = ((cy - ay) * (px - cx) + (ax - cx) * (py - cy)) / det;
    float w2 = 1.0f - w0 - w1;
    return w0 > 0.0f && w1 > 0.0f && w2 > 0.0f;
}

void EmitFaceTriangle(NetModel *model, int32_t face, int32_t a, int32_t b, int32_t c)
{
    if (!model || face < 0 || face >= kNetFaceLimit) return;
    // A full list sets the error and drops the triangle; TriangulateFace does not test for this
    // and goes on to its end.
    if (model->triangleCount >= kNetVertexLimit) {
        model->error = kNetErrTriangleFull;
        return;
    }
    const NetFace &f = model->faces[face];
    NetTriangle &t = model->triangles[model->triangleCount++];
    const int32_t corner[3] = {a, b, c};
    for (int32_t k = 0; k < 3; k++) {
        int32_t from = corner[k], to = corner[(k + 1) % 3];
        t.vertex[k] = f.netCorner[from];
        // Only a side that runs from a corner to its successor in the net outline can carry a tab;
        // the diagonals made by the cutting get 0.
        t.tabEdge[k] = f.tabMarker[from] && to == NextNetCorner(model, face, from) ? 1 : 0;
    }
    t.face = (int16_t)face;
    t.layer = (int16_t)FaceLayerNumber(model, face);
    t.piece = f.piece;
    t.kind = kTriangleFace;
    t.colourTag = f.netColourTag;
    t.hole = f.netHole;
    t.quad = f.fourthCorner != -1 ? 1 : 0;
    t.exportMark = 0;
}

static double Cross(Complex o, Complex a, Complex b)
{
    return (a.re - o.re) * (b.im - o.im) - (a.im - o.im) * (b.re - o.re);
}

void TriangulateFace(NetModel *model, int32_t netFace)
{
    if (!model || netFace < 0 || netFace >= kNetFaceLimit) return;
    const NetFace &f = model->faces[netFace];
    int32_t n = f.netCornerCount;
    if (n < 3) return;
    if (n > kFaceCornerLimit) n = kFaceCornerLimit;
    int32_t idx[kFaceCornerLimit];
    Complex p[kFaceCornerLimit];
    double area = 0.0;
    for (int32_t k = 0; k < n; k++) {
        idx[k] = k;
        int32_t v = f.netCorner[k];
        p[k] = v >= 0 && v < kNetVertexLimit
                   ? ComplexMake(model->vertices[v].x, model->vertices[v].y)
                   : ComplexMake(0.0, 0.0);
    }
    for (int32_t k = 0; k < n; k++)
        area += p[k].re * p[(k + 1) % n].im - p[(k + 1) % n].re * p[k].im;
    // The sum is twice the signed area. Its sign lets the ear test accept outlines of either
    // turning sense.
    double sign = area < 0.0 ? -1.0 : 1.0;
    int32_t size = n, d = 0, misses = 0;
    while (size > 3) {
        // The start moves on after each ear, which spreads the cuts round the outline. A convex
        // pentagon gives (1, 2, 3), then (3, 4, 0), and the last three corners (0, 1, 3) follow
        // after the loop.
        d = (d + 1) % size;
        int32_t e = (d + 1) % size, q = (e + 1) % size;
        Complex a = p[idx[d]], b = p[idx[e]], c = p[idx[q]];
        // An ear turns the face's way and holds no other corner.
        bool ear = sign * Cross(a, b, c) > 0.0;
        for (int32_t j = 0; ear && j < size; j++)
            if (j != d && j != e && j != q && PointInTriangleStrict(p[idx[j]], a, b, c))
                ear = false;
        if (ear) {
            EmitFaceTriangle(model, netFace, idx[d], idx[e], idx[q]);
            for (int32_t j = e; j + 1 < size; j++) idx[j] = idx[j + 1];
            size--;
            // Removing an entry before d moves d's own corner down by one; this happens when d is
            // the last entry and e wraps to 0.
            if (e < d) d--;
            misses = 0;
            continue;
        }
        if (++misses < size) continue;
        // A full turn without an ear (a degenerate outline): fan the rest
        // from a corner that turns the face's way.
        int32_t from = 0;
        for (int32_t j = 0; j < size; j++)
            if (sign * Cross(p[idx[(j + size - 1) % size]], p[idx[j]], p[idx[(j + 1) % size]]) >
                0.0) {
                from = j;
                break;
            }
        // The fan makes size - 2 triangles, as clipping would, so a face of n corners gives n - 2
        // either way.
        for (int32_t j = 1; j + 1 < size; j++)
            EmitFaceTriangle(model, netFace, idx[from], idx[(from + j) % size],
                             idx[(from + j + 1) % size]);
        return;
    }
    EmitFaceTriangle(model, netFace, idx[0], idx[1], idx[2]);
}

void AddCornerMarks(NetModel *model)
{
    if (!model) return;
    float x0, x1, y0, y1;
    NetBounds(model, &x0, &x1, &y0, &y1);
    double w = x1 - x0, h = y1 - y0;
    // The legs are a sixteenth of the shorter side: 1 for a net of 32 by 16. They point inwards,
    // so the marks stay within the bounds just read.
    double c = (w < h ? w : h) / 16.0;
    auto P = [](double x, double y) { return ComplexMake(x, y); };
    AddFreeTriangle(model, P(x0, y0), P(x0 + c, y0), P(x0, y0 + c), -1, -1);
    AddFreeTriangle(model, P(x1, y0), P(x1 - c, y0), P(x1, y0 + c), -1, -1);
    AddFreeTriangle(model, P(x0, y1), P(x0 + c, y1), P(x0, y1 - c), -1, -1);
    AddFreeTriangle(model, P(x1, y1), P(x1 - c, y1), P(x1, y1 - c), -1, -1);
}

int32_t MaxMappedVertexId(const NetModel *model)
{
    if (!model) return -1;
    int32_t best = -1;
    for (int32_t f = 0; f < model->netFaceCount && f < kNetFaceLimit; f++) {
        const NetFace &face = model->faces[f];
        // Faces without a source are passed over, so ids used only by them do not count; with no
        // other face the result is -1.
        if (face.source < 0) continue;
        for (int32_t k = 0; k < face.netCornerCount && k < kFaceCornerLimit; k++)
            if (face.netCorner[k] > best) best = face.netCorner[k];
    }
    return best;
}
