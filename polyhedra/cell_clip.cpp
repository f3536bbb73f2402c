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

namespace {

struct ClipState {
    PointListNode *seed;
    PointListNode *cell;
    PointListNode planes, candidates;
    double tolerance, mergeDistance;
};

void BisectorPlane(const PointListNode *seed, const PointListNode *other, Plane *plane)
{
    PlaneFromPointNormal(Vec3Midpoint(seed->point, other->point),
                         Vec3Sub(other->point, seed->point), plane);
}

/* One seed's step: its bisector plane, the candidate vertices it makes with
   the planes so far, and the cell clipped by it. Returns false when the
   seed shaped nothing (no candidate, or none inside every plane), so that
   it is set aside. */
bool ClipStep(ClipState *c, PointListNode *s)
{
    PointListNode *seed = c->seed, *cell = c->cell;
    PointListNode *planes = &c->planes, *candidates = &c->candidates;
    PointListNode *p = PointListAddPoint(Vec3Midpoint(seed->point, s->point), planes, -1);
    if (!p) return false;
    BisectorPlane(seed, s, &p->plane);
    p->seedLinks[0] = seed;
    p->seedLinks[1] = s;
    for (PointListNode *q = planes->next; q != planes; q = q->next) {
        Vec3 x;
        if (q == p || !IntersectThreePlanes(&p->plane, &q->plane, &seed->plane, &x)) continue;
        PointListNode *v = PointListAddPoint(x, candidates, -2);
        if (!v) continue;
        v->planeLinks[0] = p;
        v->planeLinks[1] = q;
        p->useCount++;
        q->useCount++;
        v->seedLinks[0] = p->seedLinks[0];
        v->seedLinks[1] = p->seedLinks[1];
        v->seedLinks[2] = q->seedLinks[0];
        v->seedLinks[3] = q->seedLinks[1];
    }
    if (PointListEmpty(candidates)) return false;
    for (PointListNode *v = candidates->next; v != candidates;) {
        PointListNode *next = v->next;
        for (PointListNode *q = planes->next; q != planes; q = q->next)
            if (Outside(q, v->point, c->tolerance)) {
                ReleasePlanes(v);
                PointListMoveToFront(q);
                PointListFreeNode(v);
                break;
            }
        v = next;
    }
    bool shaped = !PointListEmpty(candidates);
    if (shaped)
        for (PointListNode *v = cell->next; v != cell;) {
            PointListNode *next = v->next;
            if (Outside(p, v->point, c->tolerance)) {
                ReleasePlanes(v);
                PointListFreeNode(v);
            }
            v = next;
        }
    for (PointListNode *v = candidates->next; v != candidates; v = v->next) {
        PointListNode *kept = AddPointIfApart(v->point, cell, -2, c->mergeDistance);
        if (!kept) { /* one with a vertex already there: it holds its planes no more */
            ReleasePlanes(v);
            continue;
        }
        kept->inCell = 1;
        for (int32_t k = 0; k < 2; k++) kept->planeLinks[k] = v->planeLinks[k];
        for (int32_t k = 0; k < 4; k++) kept->seedLinks[k] = v->seedLinks[k];
    }
    PointListFree(candidates);
    FreeMarked(planes);
    return shaped;
}

/* A seed whose bisector still cuts the cell: its plane was dropped while
   the cell was still open (a plane without vertices is only redundant once
   the cell is closed). */
bool CutsCell(const ClipState *c, const PointListNode *s)
{
    Plane plane;
    BisectorPlane(c->seed, s, &plane);
    for (PointListNode *v = c->cell->next; v != c->cell; v = v->next)
        if (Vec3Dot(plane.n, v->point) + plane.e > c->tolerance) return true;
    return false;
}

} // namespace

void ClipCell(PointListNode *seed, PointListNode *seeds, PointListNode *cell, double tolerance,
              double mergeDistance)
{
    BufferProcs *allocator = seeds->allocator;
    /* Nearest seeds first: the cell closes after a few of them, and the
       planes of the far ones then make no candidate that survives. */
    for (PointListNode *s = seeds->next; s != seeds; s = s->next)
        s->sortKey = (float)-Vec3Dot(s->point, seed->point);
    PointListSort(seeds);
    for (PointListNode *q : seed->neighbours)
        if (q && q->list == seeds) PointListMoveToFront(q);

    ClipState c;
    c.seed = seed;
    c.cell = cell;
    c.tolerance = tolerance;
    c.mergeDistance = mergeDistance;
    PointListInit(&c.planes, allocator);
    PointListInit(&c.candidates, allocator);
    PointListNode rejected;
    PointListInit(&rejected, allocator);
    for (PointListNode *s = seeds->next; s != seeds;) {
        PointListNode *next = s->next;
        if (s != seed && !ClipStep(&c, s)) PointListMoveTo(s, &rejected, false);
        s = next;
    }
    PointListSplice(&rejected, seeds, false);
    /* Seeds whose planes were dropped too early step again; each step only
       shrinks the cell, so this ends. */
    for (int32_t pass = 0; pass < 4; pass++) {
        bool stepped = false;
        for (PointListNode *s = seeds->next; s != seeds; s = s->next)
            if (s != seed && CutsCell(&c, s)) {
                ClipStep(&c, s);
                stepped = true;
            }
        if (!stepped) break;
    }
    PointListFree(&c.planes);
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
