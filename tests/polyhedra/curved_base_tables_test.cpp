/* The base solids of the curved polyhedra: the rows that are fixed data, and
   the rules every generated table keeps (closed, counter-clockwise from
   outside, regular with its edge and radius, faces in their stated order). */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "polyhedra/curved_polyhedra.h"
#include "projections/vec3.h"

namespace {

using Face = std::vector<int>;

// The table is one run of ids per face, each ended by a 0, so face f can only be reached by
// walking past those before it. The inner loop stops on the 0 and the extra step moves p to the
// next face's first id.
std::vector<Face> Faces(const CurvedBaseSolid &s)
{
    std::vector<Face> faces;
    const uint16_t *p = s.faces;
    for (int f = 0; f < s.faceCount; f++) {
        Face face;
        while (*p) face.push_back(*p++);
        p++;
        faces.push_back(face);
    }
    return faces;
}

// Ids count from 1, since 0 ends a face list, so id 1 reads doubles 0 to 2 and id 2 reads doubles
// 3 to 5. An id of 0 would read before the table.
Vec3 Vertex(const CurvedBaseSolid &s, int id)
{
    const double *v = s.vertices + 3 * (id - 1);
    return Vec3{v[0], v[1], v[2]};
}

// Searches for the vertex at -v and gives -1 when there is none, as on the tetrahedron. The
// callers use it on the dodecahedron and icosahedron, where each vertex has an opposite.
int OppositeVertex(const CurvedBaseSolid &s, int id)
{
    Vec3 v = Vertex(s, id);
    for (int j = 1; j <= s.vertexCount; j++)
        if (Vec3Distance(Vertex(s, j), Vec3Scale(-1.0, v)) < 1e-9) return j;
    return -1;
}

// Compares corners as sets, on sorted copies. Reflecting a face through the centre reverses its
// turning direction and may change its starting corner, so comparing the lists in order would
// reject true opposites.
bool SameCorners(Face a, Face b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// Looks for b followed by a, the reverse of the direction asked for, because two faces wound the
// same way run along their common edge in opposite directions. The modulo includes the edge from
// the last corner back to the first.
bool SharesEdge(const Face &f, int a, int b)
{
    for (size_t k = 0; k < f.size(); k++)
        if (f[k] == b && f[(k + 1) % f.size()] == a) return true;
    return false;
}

TEST(CurvedBaseTablesTest, EveryTableIsClosedRegularAndOutward)
{
    struct Row {
        int32_t type, vertices, faces, corners;
        double edge, radius;
    } rows[] = {
        {0, 4, 4, 3, 1, 0.612372},       {1, 8, 6, 4, 1, 0.866025},
        {2, 6, 8, 3, std::sqrt(2.0), 1}, {3, 20, 12, 5, 1, 1.401259},
        {4, 12, 20, 3, 1, 0.951057},     {5, 3, 2, 3, std::sqrt(3.0), 1},
        {6, 4, 2, 4, std::sqrt(2.0), 1}, {8, 5, 2, 5, 1.175571, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.type);
        const CurvedBaseSolid *s = CurvedBaseSolidFor(row.type);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->vertexCount, row.vertices);
        EXPECT_EQ(s->faceCount, row.faces);
        EXPECT_EQ(s->corners, row.corners);
        EXPECT_NEAR(s->edge, row.edge, 1e-6);
        EXPECT_NEAR(s->radius, row.radius, 1e-6);
        for (int i = 1; i <= s->vertexCount; i++)
            EXPECT_NEAR(Vec3Length(Vertex(*s, i)), s->radius, 1e-12);
        // Counts each edge by direction. A closed, consistently wound surface uses every direction
        // once and also has its reverse. The two-faced solids pass too: {1, 2, 3} gives 1-2, 2-3,
        // 3-1 and {3, 2, 1} gives 3-2, 2-1, 1-3.
        std::map<std::pair<int, int>, int> directed;
        for (const Face &f : Faces(*s)) {
            ASSERT_EQ((int)f.size(), s->corners);
            Vec3 centre{0, 0, 0}, normal{0, 0, 0};
            for (size_t k = 0; k < f.size(); k++) {
                Vec3 a = Vertex(*s, f[k]), b = Vertex(*s, f[(k + 1) % f.size()]);
                EXPECT_NEAR(Vec3Distance(a, b), s->edge, 1e-12);
                directed[{f[k], f[(k + 1) % f.size()]}]++;
                centre = Vec3Add(centre, a);
                // The cross products of successive corners add up to the face normal times twice
                // its area. Neither this sum nor the corner sum is scaled, as only the sign of
                // their dot product is used.
                normal = Vec3Add(normal, Vec3Cross(a, b));
            }
            // Types 5, 6 and 8 are flat polygons centred on the origin, so their corner sum
            // vanishes and the sign would say nothing.
            if (row.type <= 4) {
                EXPECT_GT(Vec3Dot(normal, centre), 0.0); /* outward */
            }
        }
        for (const auto &[edge, count] : directed) {
            EXPECT_EQ(count, 1);
            EXPECT_EQ(directed.count({edge.second, edge.first}), 1u); /* closed */
        }
    }
}

TEST(CurvedBaseTablesTest, FixedRows)
{
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0, a = phi * phi / 2.0, h = phi / 2.0;
    struct Point {
        int32_t type, id;
        Vec3 at;
    } points[] = {
        {0, 1, {0, 0.204124, -0.57735}},
        {0, 2, {0.5, 0.204124, 0.288675}},
        {0, 3, {-0.5, 0.204124, 0.288675}},
        {0, 4, {0, -0.612372, 0}},
        {1, 1, {-0.5, -0.5, -0.5}},
        {1, 2, {-0.5, -0.5, 0.5}},
        {1, 3, {-0.5, 0.5, -0.5}},
        {1, 8, {0.5, 0.5, 0.5}},
        {2, 1, {-1, 0, 0}},
        {2, 2, {0, 1, 0}},
        {2, 3, {0, 0, -1}},
        {2, 4, {0, 0, 1}},
        {2, 5, {0, -1, 0}},
        {2, 6, {1, 0, 0}},
        {3, 1, {-0.5, 0, -1.309017}},
        {3, 2, {-0.5, 0, 1.309017}},
        {3, 3, {0, -1.309017, -0.5}},
        {3, 4, {0, -1.309017, 0.5}},
        {3, 5, {0, a, -0.5}},
        {3, 6, {0, a, 0.5}},
        {3, 7, {0.5, 0, -a}},
        {3, 8, {0.5, 0, a}},
        {3, 9, {-a, -0.5, 0}},
        {3, 10, {-a, 0.5, 0}},
        {3, 11, {-h, -h, -h}},
        {3, 12, {-h, -h, h}},
        {3, 13, {-h, h, -h}},
        {3, 14, {-h, h, h}},
        {3, 15, {h, -h, -h}},
        {3, 18, {h, h, h}},
        {3, 19, {a, -0.5, 0}},
        {3, 20, {a, 0.5, 0}},
        {4, 1, {0.809017, -0.425325, 0.262866}},
        {4, 2, {-0.809017, 0.425325, -0.262866}},
        {5, 2, {-0.5, 0, 0.866025}},
        {8, 2, {0.309017, 0, 0.951057}},
    };
    for (const Point &p : points) {
        Vec3 v = Vertex(*CurvedBaseSolidFor(p.type), p.id);
        // The expected points are mostly rounded to six decimals, hence a tolerance far wider than
        // the 1e-12 used on the tables themselves.
        EXPECT_NEAR(Vec3Distance(v, p.at), 0.0, 2e-6) << p.type << " row " << p.id;
    }
    struct Listed {
        int32_t type, face;
        Face corners;
    } listed[] = {
        {0, 0, {1, 4, 3}},          {0, 1, {3, 2, 1}},       {0, 2, {4, 1, 2}},
        {0, 3, {3, 4, 2}},          {1, 0, {8, 4, 2, 6}},    {1, 1, {8, 6, 5, 7}},
        {1, 2, {8, 7, 3, 4}},       {1, 3, {4, 3, 1, 2}},    {1, 4, {1, 3, 7, 5}},
        {1, 5, {2, 1, 5, 6}},       {2, 0, {4, 5, 6}},       {2, 1, {4, 6, 2}},
        {2, 2, {4, 2, 1}},          {2, 3, {4, 1, 5}},       {2, 4, {3, 6, 5}},
        {2, 5, {3, 2, 6}},          {2, 6, {3, 1, 2}},       {2, 7, {3, 5, 1}},
        {3, 0, {14, 10, 9, 12, 2}}, {4, 0, {2, 12, 8}},      {4, 1, {2, 8, 7}},
        {5, 0, {1, 2, 3}},          {5, 1, {3, 2, 1}},       {6, 0, {1, 2, 3, 4}},
        {6, 1, {4, 3, 2, 1}},       {8, 0, {1, 2, 3, 4, 5}}, {8, 1, {5, 4, 3, 2, 1}},
    };
    // Here the order counts, starting corner included: a rotated list of the same corners fails.
    for (const Listed &l : listed)
        EXPECT_EQ(Faces(*CurvedBaseSolidFor(l.type))[l.face], l.corners)
            << l.type << " face " << l.face;
}

TEST(CurvedBaseTablesTest, FaceOrderOfDodecahedronAndIcosahedron)
{
    /* Faces that are not listed start at their lowest id. */
    std::vector<Face> d = Faces(*CurvedBaseSolidFor(3)), ico = Faces(*CurvedBaseSolidFor(4));
    for (size_t f = 1; f < d.size(); f++)
        EXPECT_EQ(d[f][0], *std::min_element(d[f].begin(), d[f].end())) << f;
    for (size_t f = 2; f < ico.size(); f++)
        EXPECT_EQ(ico[f][0], *std::min_element(ico[f].begin(), ico[f].end())) << f;

    /* Dodecahedron: faces 1-5 across face 0's edges 0-4, 6-11 opposite 0-5. */
    const CurvedBaseSolid &ds = *CurvedBaseSolidFor(3);
    // For k = 0 the edge of face 0 is 14 to 10, so face 1 must contain 10 followed by 14.
    for (int k = 0; k < 5; k++) EXPECT_TRUE(SharesEdge(d[1 + k], d[0][k], d[0][(k + 1) % 5])) << k;
    for (int f = 0; f < 6; f++) {
        Face opposite;
        for (int id : d[f]) opposite.push_back(OppositeVertex(ds, id));
        EXPECT_TRUE(SameCorners(d[6 + f], opposite)) << f;
    }

    /* Icosahedron: the fan about vertex 2 turns on through faces 2-4, 5-9 lie
       across its outer edges, 10-19 opposite faces 0-9; rows 3-12 follow
       (x, y, z) order apart from the three that the first faces fix. */
    const CurvedBaseSolid &is = *CurvedBaseSolidFor(4);
    for (int f = 1; f < 5; f++) {
        // Neighbouring fan faces share the spoke from vertex 2: face 0 is {2, 12, 8} and face 1 is
        // {2, 8, 7}, so 8 ends one and follows the 2 in the other.
        EXPECT_EQ(ico[f][0], 2);
        EXPECT_EQ(ico[f][1], ico[f - 1][2]) << f;
    }
    // Closes the fan: the last corner of face 4 must be 12, where face 0 began.
    EXPECT_EQ(ico[4][2], ico[0][1]);
    // Corners 1 and 2 of a fan face form the edge away from vertex 2. For face 0 that is 12 to 8,
    // so face 5 must hold 8 followed by 12.
    for (int f = 0; f < 5; f++) EXPECT_TRUE(SharesEdge(ico[5 + f], ico[f][1], ico[f][2])) << f;
    for (int f = 0; f < 10; f++) {
        Face opposite;
        for (int id : ico[f]) opposite.push_back(OppositeVertex(is, id));
        EXPECT_TRUE(SameCorners(ico[10 + f], opposite)) << f;
    }
    // Rows 7, 8 and 12 are the three fixed by faces 0 and 1, so row 6 is compared directly with
    // row 9.
    std::vector<int> free = {3, 4, 5, 6, 9, 10, 11};
    for (size_t i = 1; i < free.size(); i++) {
        Vec3 a = Vertex(is, free[i - 1]), b = Vertex(is, free[i]);
        EXPECT_TRUE(a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && a.z < b.z))))
            << free[i];
    }
}

} // namespace
