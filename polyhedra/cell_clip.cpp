/* The cell options, and the clipping of one seed's cell: the bisector planes of the other seeds cut
   the seed's tangent plane down to the gnomonic image of its spherical
   Voronoi cell. Planes that no candidate vertex uses any more are dropped,
   and a plane that rejects a candidate moves to the front, so that most
   candidates fail at the first test. */
#include "polyhedra/cells.h"

namespace {

/* Lowers the use counts of a candidate's two planes; a plane that no
   candidate or cell vertex refers to any more is marked for removal. */
void ReleasePlanes(PointListNode *vertex)
{
    for (PointListNode *plane : vertex->planeLinks) {
        if (!plane) continue;
        if (--plane->useCount < 1) PointListMark(plane);
    }
}

bool Outside(const PointListNode *plane, Vec3 x, double tolerance)
{
    return Vec3Dot(plane->plane.n, x) + plane->plane.e > tolerance;
}

void FreeMarked(PointListNode *list)
{
    for (PointListNode *p = list->next; p != list;) {
        PointListNode *next = p->next;
        if (p->marked) PointListFreeNode(p);
        p = next;
    }
}

} // namespace

void InitCellOptions(CellOptions *options)
{
    options->earClip = 0;
    options->noOverlapTest = 1;
    options->cutMode = 0;
    options->fanApexRule = 0;
    options->seedMask = 0;
    options->baseSolid = 0;
    options->shrink = 0.0;
    options->mergeDistance = 0.002;
    options->clipTolerance = 0.00001;
    options->edgeEdits = nullptr;
}

void ClipCell(PointListNode *seed, PointListNode *seeds, PointListNode *cell, double tolerance,
              double mergeDistance)
{
    BufferProcs *allocator = seeds->allocator;
    for (PointListNode *s = seeds->next; s != seeds; s = s->next)
        s->sortKey = (float)Vec3Dot(s->point, seed->point);
    PointListSort(seeds);
    for (PointListNode *q : seed->neighbours)
        if (q && q->list == seeds) PointListMoveToFront(q);

    PointListNode planes, candidates, rejected;
    PointListInit(&planes, allocator);
    PointListInit(&candidates, allocator);
    PointListInit(&rejected, allocator);
    for (PointListNode *s = seeds->next; s != seeds;) {
        PointListNode *nextSeed = s->next;
        if (s == seed) {
            s = nextSeed;
            continue;
        }
        PointListNode *p = PointListAddPoint(Vec3Midpoint(seed->point, s->point), &planes, -1);
        if (!p) break;
        PlaneFromPointNormal(p->point, Vec3Sub(s->point, seed->point), &p->plane);
        p->seedLinks[0] = seed;
        p->seedLinks[1] = s;
        for (PointListNode *q = planes.next; q != &planes; q = q->next) {
            Vec3 x;
            if (q == p || !IntersectThreePlanes(&p->plane, &q->plane, &seed->plane, &x)) continue;
            PointListNode *c = PointListAddPoint(x, &candidates, -2);
            if (!c) continue;
            c->planeLinks[0] = p;
            c->planeLinks[1] = q;
            p->useCount++;
            q->useCount++;
            c->seedLinks[0] = p->seedLinks[0];
            c->seedLinks[1] = p->seedLinks[1];
            c->seedLinks[2] = q->seedLinks[0];
            c->seedLinks[3] = q->seedLinks[1];
        }
        if (PointListEmpty(&candidates)) {
            PointListMoveTo(s, &rejected, false);
            s = nextSeed;
            continue;
        }
        for (PointListNode *c = candidates.next; c != &candidates;) {
            PointListNode *nextCandidate = c->next;
            for (PointListNode *q = planes.next; q != &planes; q = q->next)
                if (Outside(q, c->point, tolerance)) {
                    ReleasePlanes(c);
                    PointListMoveToFront(q);
                    PointListFreeNode(c);
                    break;
                }
            c = nextCandidate;
        }
        if (!PointListEmpty(&candidates)) {
            for (PointListNode *v = cell->next; v != cell;) {
                PointListNode *nextVertex = v->next;
                if (Outside(p, v->point, tolerance)) {
                    ReleasePlanes(v);
                    PointListFreeNode(v);
                }
                v = nextVertex;
            }
        } else {
            PointListMoveTo(s, &rejected, false);
        }
        for (PointListNode *c = candidates.next; c != &candidates; c = c->next) {
            PointListNode *v = AddPointIfApart(c->point, cell, -2, mergeDistance);
            if (!v) continue;
            v->inCell = 1;
            for (int32_t k = 0; k < 2; k++) v->planeLinks[k] = c->planeLinks[k];
            for (int32_t k = 0; k < 4; k++) v->seedLinks[k] = c->seedLinks[k];
        }
        PointListFree(&candidates);
        FreeMarked(&planes);
        s = nextSeed;
    }
    PointListSplice(&rejected, seeds, false);
    PointListFree(&planes);
    for (PointListNode *v = cell->next; v != cell; v = v->next)
        v->planeLinks[0] = v->planeLinks[1] = nullptr;
}

void ClipCellWithGrowingTolerance(PointListNode *seed, PointListNode *seeds, PointListNode *cell,
                                  const CellOptions *options)
{
    double tolerance = options->clipTolerance;
    for (int32_t attempt = 0; attempt < 8; attempt++) {
        ClipCell(seed, seeds, cell, tolerance, options->mergeDistance);
        if (PointListCount(cell) > 2) return;
        PointListFree(cell);
        tolerance *= 5.0;
    }
}
