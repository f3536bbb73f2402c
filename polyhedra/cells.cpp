/* The cell builder: each seed's cell is clipped out of its tangent plane by
   the bisector planes of the other seeds, then ordered, ear-clipped and
   fanned into outward triangles of the NetModel. */
#include <cmath>

#include "polyhedra/cells.h"
#include "polyhedra/net_model.h"
#include "polyhedra/net_topology.h"
#include "projections/maths.h"

namespace {

// Cosine of 160 degrees. A corner with a smaller cosine is wider than that and counts as nearly
// straight.
constexpr double kCos160 = -0.939692620785908;

int32_t NeighbourCount(const PointListNode *seed)
{
    int32_t n = 0;
    for (PointListNode *q : seed->neighbours) n += q != nullptr;
    return n;
}

void RecordNeighbour(PointListNode *seed, PointListNode *of)
{
    // A seed already listed is not added twice, and once the slots are full further neighbours are
    // dropped. The count BuildCells compares therefore levels off at the number of slots.
    for (PointListNode *q : seed->neighbours)
        if (q == of) return;
    for (PointListNode *&q : seed->neighbours)
        if (!q) {
            q = of;
            return;
        }
}

/* Orders the cell's vertices by decreasing angle about its centre. */
void OrderCell(PointListNode *cell)
{
    Vec3 d{0, 0, 0};
    int32_t n = 0;
    for (PointListNode *v = cell->next; v != cell; v = v->next, n++) d = Vec3Add(d, v->point);
    d = Vec3Normalize(d);
    Mat4 r;
    // Within about 8 degrees of the z axis the turn between d and that axis is poorly defined, or
    // undefined when they are opposite. The y axis then serves as reference, and the angle is
    // taken in the x-z plane instead of x-y.
    bool nearPole = std::fabs(Vec3Dot(d, Vec3{0, 0, -1})) > 0.99;
    MatRotationByAngle(nearPole ? Vec3{0, 1, 0} : Vec3{0, 0, -1}, d, &r);
    int32_t position = 0;
    for (PointListNode *v = cell->next; v != cell; v = v->next) {
        Vec3 w = Mat3MulVec(&r, v->point);
        double angle = nearPole ? std::atan2(w.z, w.x) : std::atan2(w.y, w.x);
        v->key = position++;
        // The sort key is negated to get decreasing angles. Only the cyclic order matters to later
        // steps, because AddOrientedCellTriangle settles the winding of each triangle itself.
        v->sortKey = (float)-angle;
    }
    PointListSort(cell);
}

double CornerCosine(const PointListNode *v)
{
    return CosAngleAtVertex(PointListPrev(v)->point, v->point, PointListNext(v)->point);
}

// The largest value wins in FanCell, so the last rule negates the squared distance from the y
// axis: a point on the axis scores 0 and beats one at distance 1, which scores -1.
double ApexValue(const PointListNode *v, int32_t rule)
{
    if (rule == 0) return Vec3Distance(v->point, PointListNext(v)->point);
    if (rule == 1) return std::fabs(v->point.y);
    return -(v->point.x * v->point.x + v->point.z * v->point.z);
}

} // namespace

void AddCellTriangle(Vec3 a, Vec3 b, Vec3 c, int32_t kind, const PointListNode *seed,
                     NetModel *model, double tolerance)
{
    int32_t ids[3];
    Vec3 corners[3] = {a, b, c};
    for (int32_t i = 0; i < 3; i++) {
        bool added = false;
        ids[i] = AddSolidVertex(model, corners[i], tolerance, &added);
        // The triangle is given up when a vertex gets no id, but corners entered before it stay in
        // the model.
        if (ids[i] < 0) return;
    }
    /* Two corners closer than the tolerance are one vertex: no area. */
    if (ids[0] == ids[1] || ids[1] == ids[2] || ids[2] == ids[0]) return;
    SolidFaceRequest request;
    InitSolidFaceRequest(&request);
    request.corners = ids;
    request.count = 3;
    request.deferred = 1;
    // The seed's key and band travel with each triangle, so the faces of one cell can be
    // recognised later. kind is 1 for a clipped ear and 0 for a fan triangle.
    request.rowKey = seed->key;
    request.centre = seed->point;
    request.hole = (uint8_t)kind;
    request.layerHint = (uint8_t)kind;
    request.colourTag = (int16_t)seed->bandNumber;
    AddSolidFace(model, &request);
}

void AddOrientedCellTriangle(Vec3 a, Vec3 b, Vec3 c, int32_t kind, const PointListNode *seed,
                             NetModel *model, double tolerance)
{
    // The sign of b against the normal tells which way the triangle faces as seen from the origin.
    // A positive value reverses the corners, and zero leaves them as given.
    Vec3 n = CrossOfDirections(a, b, c);
    if (Vec3Dot(b, n) > 0.0)
        AddCellTriangle(c, b, a, kind, seed, model, tolerance);
    else
        AddCellTriangle(a, b, c, kind, seed, model, tolerance);
}

void EarClipCell(PointListNode *cell, PointListNode *seed, NetModel *model,
                 const CellOptions *options)
{
    int32_t n = PointListCount(cell);
    if (n < 4) return;
    PointListNode *p = PointListFirst(cell);
    // Each original vertex is looked at once at most, and clipping stops at three vertices so that
    // FanCell still has a triangle to emit.
    for (int32_t step = 0; step < n && PointListCount(cell) > 3; step++) {
        // The successor is fetched first because p may be freed below.
        PointListNode *next = PointListNext(p);
        PointListNode *e = PointListPrev(p), *f = PointListNext(p);
        double ep = Vec3Distance(e->point, p->point), pf = Vec3Distance(p->point, f->point);
        // The two edges at p may differ by a factor of 15 at most: lengths 0.30 and 0.01 have a
        // ratio of 30, so that vertex stays.
        bool ratioOk = ep <= 15.0 * pf && pf <= 15.0 * ep;
        // Only a nearly straight corner between two clearly bent ones is cut. Removing p sharpens
        // the corners at e and f, and later steps measure them without it.
        if (CornerCosine(e) >= kCos160 && CornerCosine(p) < kCos160 && CornerCosine(f) >= kCos160 &&
            ratioOk) {
            AddOrientedCellTriangle(e->point, p->point, f->point, 1, seed, model,
                                    options->mergeDistance);
            PointListFreeNode(p);
        }
        p = next;
    }
}

void FanCell(PointListNode *cell, PointListNode *seed, NetModel *model, const CellOptions *options)
{
    int32_t n = PointListCount(cell);
    if (n < 3) return;
    PointListNode *apex = PointListFirst(cell);
    double best = ApexValue(apex, options->fanApexRule);
    for (PointListNode *v = PointListNext(apex); v != PointListFirst(cell); v = PointListNext(v)) {
        double value = ApexValue(v, options->fanApexRule);
        // The strict comparison keeps the earliest vertex on a tie, so the fan depends on the
        // order OrderCell left.
        if (value > best) {
            best = value;
            apex = v;
        }
    }
    // n - 2 triangles cover the polygon: five vertices give (apex, 1, 2), (apex, 2, 3) and (apex,
    // 3, 4), counting from the apex.
    PointListNode *r = PointListNext(apex);
    for (int32_t i = 0; i < n - 2; i++, r = PointListNext(r))
        AddOrientedCellTriangle(apex->point, r->point, PointListNext(r)->point, 0, seed, model,
                                options->mergeDistance);
}

void CellEmitter(PointListNode *cell, PointListNode *seed, NetModel *model,
                 const CellOptions *options)
{
    // A degenerate cell emits nothing and is not recorded as anyone's neighbour.
    if (PointListCount(cell) < 3) return;
    for (PointListNode *v = cell->next; v != cell; v = v->next)
        for (PointListNode *s : v->seedLinks)
            if (s) RecordNeighbour(s, seed);
    OrderCell(cell);
    if (options->earClip) EarClipCell(cell, seed, model, options);
    FanCell(cell, seed, model, options);
}

void BuildCell(PointListNode *seed, int32_t number, NetModel *model, const CellOptions *options,
               PointListNode *seeds)
{
    // The build number has to replace the key before the emitter copies it into the triangles.
    if (options->cutMode == 2) seed->key = number;
    PointListNode cell;
    PointListInit(&cell, seeds->allocator);
    ClipCellWithGrowingTolerance(seed, seeds, &cell, options);
    // Vertices move before they are emitted, so merging in the model compares the moved points.
    // With shrink 0.5 a vertex at length 1.2 goes to 1.1.
    if (options->shrink > 0.0)
        for (PointListNode *v = cell.next; v != &cell; v = v->next)
            v->point = Vec3Add(
                v->point, Vec3Scale(options->shrink, Vec3Sub(Vec3Normalize(v->point), v->point)));
    CellEmitter(&cell, seed, model, options);
    PointListFree(&cell);
    // Set even when the cell came out empty, since BuildCells ends only when no seed is left
    // undone.
    seed->done = 1;
}

void BuildCells(NetModel *model, const CellOptions *options, PointListNode *seeds)
{
    // All seeds are reset before any cell is built, because emitting one cell writes into the
    // neighbour slots of other seeds.
    for (PointListNode *s = seeds->next; s != seeds; s = s->next) {
        PlaneFromPointNormal(s->point, s->point, &s->plane);
        s->neighbours[0] = s->neighbours[1] = s->neighbours[2] = nullptr;
        s->done = 0;
    }
    for (int32_t number = 1;; number++) {
        PointListNode *next = nullptr;
        // Starting at -1 lets a seed without neighbours qualify, so the first cell is that of the
        // first seed. Later picks favour seeds bordering finished cells, and the build spreads
        // outward from there. Every pick scans the whole list, so the time grows with the square
        // of the seed count.
        int32_t most = -1;
        for (PointListNode *s = seeds->next; s != seeds; s = s->next) {
            if (s->done) continue;
            int32_t n = NeighbourCount(s);
            if (n > most) {
                most = n;
                next = s;
            }
        }
        if (!next) return;
        BuildCell(next, number, model, options, seeds);
    }
}

void BuildCellSolid(NetModel *model, BufferProcs *allocator, int32_t shape, int32_t fullDetail)
{
    BeginNetModel(model, allocator, kNetVertexLimit, kNetFaceLimit);
    PointListNode seeds;
    PointListInit(&seeds, allocator);
    CellOptions options;
    InitCellOptions(&options);
    MakeCellSeeds(&seeds, &options, shape);
    BuildCells(model, &options, &seeds);
    // The options are a separate local, so they can still be copied into the model after the seed
    // list is gone.
    PointListFree(&seeds);
    model->cutMode = options.cutMode;
    model->noOverlapTest = options.noOverlapTest;
    if (shape >= 231 && shape <= 263) model->anchorPieceLimit = 9999;
    // Geometry and links are worked out once, after every cell has added its triangles.
    ComputeFaceGeometry(model);
    LinkSolidFaces(model);
}
