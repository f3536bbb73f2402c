/* Cell clipping against the definition of a spherical Voronoi cell: every
   cell vertex, pushed onto the sphere, is equally near its seed and two
   others and no nearer any other seed; the cells tile the sphere. */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "polyhedra/cells.h"
#include "polyhedra/point_list.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

/* Solid angle of the triangle (a, b, c) of unit vectors (Van Oosterom and
   Strackee). */
double TriangleSolidAngle(Vec3 a, Vec3 b, Vec3 c)
{
    double num = Vec3Dot(a, Vec3Cross(b, c));
    double den = 1.0 + Vec3Dot(a, b) + Vec3Dot(b, c) + Vec3Dot(c, a);
    return 2.0 * std::atan2(std::fabs(num), den);
}

/* Seeds: a Fibonacci lattice, jittered, so that no four are cocircular. */
void MakeSeeds(PointListNode *seeds, int32_t n, uint32_t jitterSeed)
{
    std::mt19937 rng(jitterSeed);
    std::uniform_real_distribution<double> jitter(-0.02, 0.02);
    for (int32_t i = 0; i < n; i++) {
        double y = 1.0 - 2.0 * (i + 0.5) / n, r = std::sqrt(1.0 - y * y);
        double a = i * kPi * (3.0 - std::sqrt(5.0));
        Vec3 p = Vec3Normalize(
            Vec3{r * std::cos(a) + jitter(rng), y + jitter(rng), r * std::sin(a) + jitter(rng)});
        PointListNode *s = PointListAddPoint(p, seeds, i);
        PlaneFromPointNormal(p, p, &s->plane);
    }
}

TEST(CellClipTest, CellsAreTheVoronoiCellsAndTileTheSphere)
{
    for (int32_t n : {12, 150}) {
        SCOPED_TRACE(n);
        PointListNode seeds;
        PointListInit(&seeds);
        MakeSeeds(&seeds, n, 5);
        std::vector<PointListNode *> order;
        for (PointListNode *s = seeds.next; s != &seeds; s = s->next) order.push_back(s);
        CellOptions options;
        InitCellOptions(&options);
        options.mergeDistance = 1e-9; /* keep every vertex: the sum is then exact */
        double total = 0.0;
        for (PointListNode *o : order) {
            PointListNode cell;
            PointListInit(&cell);
            ClipCellWithGrowingTolerance(o, &seeds, &cell, &options);
            EXPECT_EQ(PointListCount(&seeds), n); /* rejected seeds come back */
            ASSERT_GE(PointListCount(&cell), 3);
            std::vector<Vec3> ring;
            for (PointListNode *v = cell.next; v != &cell; v = v->next) {
                EXPECT_NEAR(Vec3Dot(v->point, o->point), 1.0, 1e-9); /* in the tangent plane */
                Vec3 u = Vec3Normalize(v->point);
                double own = Vec3Dot(u, o->point);
                int32_t ties = 0;
                for (PointListNode *s = seeds.next; s != &seeds; s = s->next) {
                    double d = Vec3Dot(u, s->point);
                    EXPECT_LE(d, own + 1e-9);
                    ties += std::fabs(d - own) < 1e-9;
                }
                EXPECT_GE(ties, 3);
                ring.push_back(u);
            }
            /* Order the ring about the seed and sum the fan's solid angles. */
            Vec3 e1 = Vec3Normalize(Vec3Cross(o->point, Vec3{0.3, 0.9, 0.1}));
            Vec3 e2 = Vec3Cross(o->point, e1);
            std::sort(ring.begin(), ring.end(), [&](Vec3 a, Vec3 b) {
                return std::atan2(Vec3Dot(a, e2), Vec3Dot(a, e1)) <
                       std::atan2(Vec3Dot(b, e2), Vec3Dot(b, e1));
            });
            for (size_t k = 0; k < ring.size(); k++)
                total += TriangleSolidAngle(o->point, ring[k], ring[(k + 1) % ring.size()]);
            PointListFree(&cell);
        }
        EXPECT_NEAR(total, 4.0 * kPi, 1e-9);
        PointListFree(&seeds);
    }
}

/* Every cell vertex, pushed onto the sphere, is no nearer any other seed
   than its own. Returns the number of vertices that break this. */
int32_t VerticesNearerAnotherSeed(const PointListNode *cell, const PointListNode *own,
                                  const PointListNode *seeds)
{
    int32_t bad = 0;
    for (PointListNode *v = cell->next; v != cell; v = v->next) {
        Vec3 u = Vec3Normalize(v->point);
        double mine = Vec3Dot(u, own->point);
        for (PointListNode *s = seeds->next; s != seeds; s = s->next)
            if (Vec3Dot(u, s->point) > mine + 1e-6) {
                bad++;
                break;
            }
    }
    return bad;
}

TEST(CellClipTest, RecordedNeighboursFirstStillGiveVoronoiCells)
{
    /* Seeds on arcs about the cube's corners (many cocircular), cut in
       the builder's order: a cell's recorded neighbours are clipped first,
       and a plane that starts without vertices must not be dropped while
       the cell is still open. */
    PointListNode seeds;
    PointListInit(&seeds);
    CellOptions options;
    InitCellOptions(&options);
    options.mergeDistance = 0.0002;
    const Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int32_t i = 0; i < 6; i++) {
        Vec3 a = axes[i];
        double s = a.x + a.y + a.z, sweep = i % 2 ? 1.0 : -1.0;
        SeedCornerCircle(Vec3{s, s, s}, Vec3{a.x + a.y - a.z, a.z + a.y - a.x, a.x + a.z - a.y},
                         &seeds, &options, 15, 3 * i, sweep, true);
        SeedCornerCircle(Vec3{a.x - a.y - a.z, a.y - a.z - a.x, a.z - a.x - a.y},
                         Vec3{a.z + a.x - a.y, a.x + a.y - a.z, a.y + a.z - a.x}, &seeds, &options,
                         15, 3 * i + 1, sweep, true);
    }
    SeedsTilt(&seeds);
    for (PointListNode *s = seeds.next; s != &seeds; s = s->next)
        PlaneFromPointNormal(s->point, s->point, &s->plane);
    int32_t bad = 0, cells = 0;
    for (;;) {
        PointListNode *next = nullptr;
        int32_t most = -1;
        for (PointListNode *s = seeds.next; s != &seeds; s = s->next) {
            int32_t n = (s->neighbours[0] != nullptr) + (s->neighbours[1] != nullptr) +
                        (s->neighbours[2] != nullptr);
            if (!s->done && n > most) {
                most = n;
                next = s;
            }
        }
        if (!next) break;
        PointListNode cell;
        PointListInit(&cell);
        ClipCellWithGrowingTolerance(next, &seeds, &cell, &options);
        bad += VerticesNearerAnotherSeed(&cell, next, &seeds);
        for (PointListNode *v = cell.next; v != &cell; v = v->next)
            for (PointListNode *s : v->seedLinks) {
                if (!s) continue;
                bool known = false;
                for (PointListNode *q : s->neighbours) known |= q == next;
                for (PointListNode *&q : s->neighbours)
                    if (!known && !q) {
                        q = next;
                        known = true;
                    }
            }
        PointListFree(&cell);
        next->done = 1;
        cells++;
    }
    EXPECT_EQ(cells, 180);
    EXPECT_EQ(bad, 0);
    PointListFree(&seeds);
}

} // namespace
