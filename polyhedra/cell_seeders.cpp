/* The seeders of the cell shapes: seeds along chords, arcs and circles
   about corners, each recording its segments as edge edits when asked, and
   the transforms over a whole seed list. */
#include <cmath>

#include "polyhedra/cells.h"
#include "projections/maths.h"
#include "projections/stereographic.h"

namespace {

// Places rows of seeds on the unit sphere along a chord, an arc or a circle about a corner, and
// reshapes finished seed lists. Each seeder walks from step 0 to count and passes its points to
// SeedStep, which normalizes and stores them and has RecordSegment note the link to the seed
// before. The transforms at the end change the points inside the existing nodes, so recorded edits
// go on referring to the same seeds.
constexpr double kPi = 3.14159265358979323846;

/* Records the segment from prev to node when the options carry an edge-edit
   list: a new edit at the front of the list. */
void RecordSegment(const CellOptions *options, PointListNode *prev, PointListNode *node, bool start,
                   bool second, bool anchor)
{
    // Without a seed at both ends there is no segment to record.
    if (!options->edgeEdits || !prev || !node) return;
    PointListNode *edit = PointListAddPoint(Vec3{0, 0, 0}, options->edgeEdits, -1);
    if (!edit) return;
    edit->seedLinks[0] = prev;
    edit->seedLinks[1] = node;
    edit->editStart = start;
    edit->editSecond = second;
    edit->editAnchor = anchor;
}

/* A seed of step i of a seeder that records its segments with the seed of
   the step before. */
PointListNode *SeedStep(Vec3 p, PointListNode *list, const CellOptions *options, int32_t key,
                        int32_t i, int32_t count, PointListNode *prev, bool anchors)
{
    PointListNode *node = AddOrFindPoint(Vec3Normalize(p), list, key, options->mergeDistance);
    // Step 0 has no segment, so count steps give count edits. With count = 4, segment 1 is the
    // start, 4 the second and 2 the anchor; with count = 1 the single segment is both start and
    // second, and count / 2 = 0 leaves no anchor.
    if (i >= 1) RecordSegment(options, prev, node, i == 1, i == count, anchors && i == count / 2);
    return node;
}

} // namespace

void SeedLine(Vec3 a, Vec3 b, PointListNode *list, const CellOptions *options, int32_t count,
              int32_t key)
{
    PointListNode *prev = nullptr;
    for (int32_t i = 0; i <= count; i++) {
        // Evenly spaced on the straight chord; normalizing afterwards leaves the seeds nearer
        // together towards the ends of the arc. The count must not be 0, since step 0 already
        // divides by it.
        Vec3 p = Vec3Add(a, Vec3Scale((double)i / count, Vec3Sub(b, a)));
        prev = SeedStep(p, list, options, key, i, count, prev, true);
    }
}

void SeedArc(Vec3 axisPoint, Vec3 centre, Vec3 start, double offset, double divisions,
             PointListNode *list, const CellOptions *options, int32_t count, int32_t key)
{
    Vec3 axis = Vec3Normalize(Vec3Sub(axisPoint, centre));
    PointListNode *prev = nullptr;
    for (int32_t i = 0; i <= count; i++) {
        Mat4 r;
        // Sweeps one division, beginning offset divisions after start: with divisions = 5, offset
        // = 0 and count = 2 the angles are 0, 36 and 72 degrees.
        MatRotationAxisAngle(axis, 2.0 * kPi / divisions * (offset + (double)i / count), &r);
        Vec3 p = Vec3Add(Mat3MulVec(&r, Vec3Sub(start, centre)), centre);
        prev = SeedStep(p, list, options, key, i, count, prev, true);
    }
}

void SeedCornerCircle(Vec3 p, Vec3 q, PointListNode *list, const CellOptions *options,
                      int32_t count, int32_t key, double sweep, bool reverse)
{
    Vec3 pivot = reverse ? q : p;
    Vec3 axis = Vec3Normalize(pivot);
    Vec3 start = Vec3Normalize(Vec3Midpoint(p, q));
    PointListNode *prev = nullptr;
    for (int32_t i = 0; i <= count; i++) {
        Mat4 r;
        // A sweep of 1 is a third of a turn: count = 4 gives 0, 30, 60, 90 and 120 degrees.
        // Reverse turns about q the other way.
        double angle = (reverse ? -1.0 : 1.0) * sweep * (2.0 * kPi / 3.0) * ((double)i / count);
        MatRotationAxisAngle(axis, angle, &r);
        Vec3 origin = Vec3Add(Mat3MulVec(&r, Vec3Sub(start, pivot)), pivot);
        QuadricHit nearHit, farHit;
        if (!IntersectRayQuadric(origin, axis, Vec3{0, 0, 0}, &nearHit, &farHit, kQuadricSphere))
            continue;
        PointListNode *node = SeedStep(farHit.point, list, options, key, i, count, prev, false);
        // A step without a seed keeps the earlier one, so the next segment bridges the gap.
        if (node) prev = node;
    }
}

void SeedsMoebius(PointListNode *list, double amount)
{
    for (PointListNode *p = list->next; p != list; p = p->next) {
        Vec3 v = Vec3Normalize(p->point);
        SphereMoebius(&v, amount);
        p->point = Vec3Normalize(v);
    }
}

void SeedsTwist(PointListNode *list, double twist)
{
    for (PointListNode *p = list->next; p != list; p = p->next) {
        Vec3 v = Vec3Normalize(p->point);
        // The angle grows with height: y = 1 turns by half of twist, y = -1 by half the other way
        // and the equator stays, so the poles differ by the full twist.
        RotateAboutY(&v, 0.5 * twist * v.y);
        p->point = Vec3Normalize(v);
    }
}

void SeedsTranslate(PointListNode *list, Complex by)
{
    for (PointListNode *p = list->next; p != list; p = p->next) {
        Vec3 v = Vec3Normalize(p->point);
        SphereTranslate(&v, by);
        p->point = v;
    }
}

void SeedsTilt(PointListNode *list)
{
    // The angles are 45 and 35 degrees.
    Complex a = ComplexCis(kPi / 4.0), b = ComplexCis(0.6108652381980154);
    for (PointListNode *p = list->next; p != list; p = p->next) {
        Vec3 v = p->point;
        Complex zy = ComplexMul(ComplexMake(v.z, v.y), a);
        v.z = zy.re;
        v.y = zy.im;
        // Uses the y already turned by the first rotation, so the two cannot be swapped: (0, 0, 1)
        // first becomes (0, 0.707, 0.707), then about (-0.406, 0.579, 0.707).
        Complex xy = ComplexMul(ComplexMake(v.x, v.y), b);
        v.x = xy.re;
        v.y = xy.im;
        p->point = Vec3Normalize(v);
    }
}
