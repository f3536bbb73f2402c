/* Net-to-solid face matching of a stored net: which solid face each net
   face shows and from which corner. A stored net's face list does not say
   it; the matching finds it from the faces' shapes and adjacency (a seed
   pair of faces, then a walk across the net's links), with fixed seeds for
   the solids whose faces are too alike to be told apart. Host's thread. */
#include <cstring>
#include <vector>

#include "polyhedra/net_decorations.h"
#include "polyhedra/net_model.h"
#include "polyhedra/net_steps.h"
#include "polyhedra/net_topology.h"
#include "polyhedra/unfolding.h"

static bool ValidFace(int32_t f)
{
    return f >= 0 && f < kNetFaceLimit;
}

bool FacesCongruent(const NetModel *model, int32_t a, int32_t b, int32_t c, int32_t d)
{
    if (!model || !ValidFace(a) || !ValidFace(c)) return false;
    const NetFace &net = model->faces[a];
    const NetFace &solid = model->faces[c];
    int32_t n = net.netCornerCount;
    if (n <= 0 || n > kFaceCornerLimit || n != solid.solidCornerCount) return false;
    for (int32_t k = 0; k < n; k++)
        if (!NearlyEqual(net.netAngle[((b + k) % n + n) % n],
                         solid.solidAngle[((d + k) % n + n) % n]))
            return false;
    return true;
}

void SetFaceTile(NetModel *model, int32_t a, int32_t b, int32_t c, int32_t d)
{
    if (!model || !ValidFace(a)) return;
    NetFace &face = model->faces[a];
    int32_t n = face.netCornerCount;
    if (n <= 0) return;
    face.source = c;
    face.cornerOffset = ((n + d - b) % n + n) % n;
    if (!FacesCongruent(model, a, b, c, d)) model->tileMismatch = 1;
}

/* From face a across every net link to a face without a source, depth
   first: the solid edge behind the link gives the neighbour's tile. */
static void PropagateTiles(NetModel *m, int32_t start)
{
    struct Frame {
        int32_t face, edge;
    };
    std::vector<Frame> stack;
    stack.push_back({start, 0});
    while (!stack.empty()) {
        Frame &top = stack.back();
        int32_t a = top.face;
        const NetFace &fa = m->faces[a];
        int32_t n = fa.netCornerCount;
        if (top.edge >= n) {
            stack.pop_back();
            continue;
        }
        int32_t i = top.edge++;
        int32_t c = fa.netNeighbour[i];
        if (!ValidFace(c) || c >= m->netFaceCount || m->faces[c].source != -1) continue;
        int32_t s = fa.source;
        if (!ValidFace(s) || s >= m->solidFaceCount) continue;
        int32_t j = (i + fa.cornerOffset) % n;
        if (j >= m->faces[s].solidCornerCount) continue;
        int32_t nb = m->faces[s].solidNeighbour[j];
        if (!ValidFace(nb) || nb >= m->solidFaceCount) continue;
        SetFaceTile(m, c, fa.netMatch[i], nb, m->faces[s].solidMatch[j]);
        stack.push_back({c, 0});
    }
}

/* The solid neighbour across edge k of solid face f (-1 none). */
static int32_t SolidAcross(const NetModel *m, int32_t f, int32_t k)
{
    if (!ValidFace(f) || f >= m->solidFaceCount || k < 0 || k >= m->faces[f].solidCornerCount)
        return -1;
    return m->faces[f].solidNeighbour[k];
}

/* The compound of five tetrahedra: ten spike pairs with fixed seeds. */
static void MatchFiveTetrahedra(NetModel *m)
{
    static const int32_t kSeeds[10] = {0, 6, 37, 11, 14, 2, 5, 51, 39, 56};
    for (int32_t a = 0; a < 10; a++) {
        int32_t b = kSeeds[a];
        int32_t c = SolidAcross(m, b, 0);
        const int32_t shown[6][2] = {
            {6 * a + 5, b},
            {6 * a + 2, c},
            {6 * a + 4, SolidAcross(m, b, 3)},
            {6 * a + 3, SolidAcross(m, b, 4)},
            {6 * a + 1, SolidAcross(m, c, 3)},
            {6 * a, SolidAcross(m, c, 4)},
        };
        for (const auto &s : shown)
            if (s[0] < m->netFaceCount && s[1] >= 0) SetFaceTile(m, s[0], 0, s[1], 0);
    }
}

/* A regular pentagon: five corners, each angle nearly its successor's. */
static bool IsRegularPentagon(const NetModel *m, int32_t s)
{
    const NetFace &f = m->faces[s];
    if (f.solidCornerCount != 5) return false;
    for (int32_t k = 0; k < 5; k++)
        if (!NearlyEqual(f.solidAngle[k], f.solidAngle[(k + 1) % 5])) return false;
    return true;
}

/* The great icosidodecahedron: every piece grows from one of the twelve
   regular pentagons. */
static void MatchGreatIcosidodecahedron(NetModel *m)
{
    for (int32_t f = 0; f < m->netFaceCount; f++) SetFaceTile(m, f, 0, 0, 0);
    for (int32_t f = 0; f < kNetFaceLimit; f++) {
        m->faces[f].source = -1;
        m->faces[f].picked = 0;
    }
    for (int32_t f = 5; f < m->netFaceCount; f += 11) {
        for (int32_t s = 0; s < m->solidFaceCount; s++) {
            if (m->faces[s].picked || !IsRegularPentagon(m, s)) continue;
            m->faces[s].picked = 1;
            SetFaceTile(m, f, 0, s, 0);
            PropagateTiles(m, f);
            break;
        }
    }
}

/* Use counts of the two ends of an edge compared: equal in the exact pass,
   both smaller or both larger in the relaxed one. */
static bool UseCountsFit(int32_t n0, int32_t n1, int32_t s0, int32_t s1, bool exact)
{
    if (exact) return n0 == s0 && n1 == s1;
    return (n0 < s0 && n1 < s1) || (n0 > s0 && n1 > s1);
}

/* The seed search: a net face of the most corners with a linked edge, and
   an edge of a solid face of as many corners whose ends are used alike and
   whose two faces are congruent to the net's two. */
static void MatchBySeedSearch(NetModel *m)
{
    int32_t most = 0;
    for (int32_t c = 0; c < m->netFaceCount; c++)
        if (m->faces[c].netCornerCount > most) most = m->faces[c].netCornerCount;
    for (int pass = 0; pass < 2; pass++) {
        bool exact = pass == 0;
        for (int32_t c = 0; c < m->netFaceCount; c++) {
            const NetFace &fc = m->faces[c];
            if (fc.netCornerCount != most) continue;
            int32_t h = -1;
            for (int32_t k = 0; k < fc.netCornerCount; k++)
                if (ValidFace(fc.netNeighbour[k])) h = k;
            if (h < 0) continue;
            int32_t g = fc.netNeighbour[h], e = fc.netMatch[h];
            int32_t r = -1;
            if (m->solidId == 68)
                r = 1;
            else if (m->solidId == 23)
                r = 5;
            else
                for (int32_t s = 0; s < m->solidFaceCount && r < 0; s++)
                    if (m->faces[s].solidCornerCount == fc.netCornerCount) r = s;
            if (r < 0 || r >= m->solidFaceCount) continue;
            const NetFace &fr = m->faces[r];
            int32_t n = fr.solidCornerCount, nc = fc.netCornerCount;
            int32_t v0 = fc.netCorner[h], v1 = fc.netCorner[(h + 1) % nc];
            if (v0 < 0 || v1 < 0 || v0 >= kNetVertexLimit || v1 >= kNetVertexLimit) continue;
            int32_t u0 = m->cornerUse[v0], u1 = m->cornerUse[v1];
            for (int32_t i = 0; i < n; i++) {
                int32_t nb = fr.solidNeighbour[i];
                if (!ValidFace(nb) || nb >= m->solidFaceCount) continue;
                if (m->faces[nb].solidCornerCount != m->faces[g].netCornerCount) continue;
                int32_t s0 = fr.solidCorner[i], s1 = fr.solidCorner[(i + 1) % n];
                if (s0 < 0 || s1 < 0 || s0 >= kNetVertexLimit || s1 >= kNetVertexLimit) continue;
                if (!UseCountsFit(u0, u1, m->faceUse[s0], m->faceUse[s1], exact)) continue;
                if (!FacesCongruent(m, c, h, r, i)) continue;
                if (!FacesCongruent(m, g, e, nb, fr.solidMatch[i])) continue;
                int32_t cc = c, hh = h, rr = r, ii = i;
                if (m->solidId == 12) {
                    // The pentagonal icositetrahedron is seeded by hand: its
                    // faces are all alike.
                    cc = 0;
                    hh = 0;
                    rr = 5;
                    ii = 3;
                    g = m->faces[0].netNeighbour[0];
                    e = m->faces[0].netMatch[0];
                    nb = SolidAcross(m, 5, 3);
                }
                SetFaceTile(m, cc, hh, rr, ii);
                if (ValidFace(g) && ValidFace(nb))
                    SetFaceTile(m, g, e, nb, m->faces[rr].solidMatch[ii]);
                PropagateTiles(m, cc);
                if (ValidFace(g)) PropagateTiles(m, g);
                return;
            }
        }
    }
}

void AssignFaceTiles(NetModel *model)
{
    if (!model) return;
    model->tileMismatch = 0;
    if (model->generated) return; // the unfolding has set the sources
    switch (model->solidId) {
    case 13: MatchFiveTetrahedra(model); break;
    case 20:
        for (int32_t f = 0; f < model->netFaceCount && f <= 66; f += 6) {
            SetFaceTile(model, f, 0, f, 0);
            PropagateTiles(model, f);
        }
        break;
    case 21: MatchGreatIcosidodecahedron(model); break;
    default: MatchBySeedSearch(model); break;
    }
}
