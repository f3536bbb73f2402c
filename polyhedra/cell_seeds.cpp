/* The seed recipes of the cell shapes: spirals, lines, meridians, rows,
   circles about the cube's corners, arcs on the faces of a base solid and
   cube tiles, each with the options it sets. */
#include <cmath>
#include <initializer_list>

#include "polyhedra/cells.h"
#include "polyhedra/easing.h"
#include "polyhedra/net_model.h"
#include "polyhedra/solid_catalogue.h"
#include "projections/maths.h"
#include "projections/stereographic.h"

namespace {

#include "polyhedra/cell_frames.inc"

/* Seeds added only where no seed lies within the merge distance; the band
   number goes on each one that was added. */
void AddSeed(Vec3 p, PointListNode *list, const CellOptions *options, int32_t key, int32_t band)
{
    // A null result means an earlier seed already holds the spot, and that seed keeps its own key
    // and band. The order in which a recipe adds its seeds therefore decides which key survives
    // where curves meet.
    PointListNode *node = AddPointIfApart(p, list, key, options->mergeDistance);
    if (node) node->bandNumber = band;
}

// u counts whole turns of longitude and v runs from the north pole at 0 to the other pole at 1.
// The spiral passes u above 1 and the rows pass it negative, so both rely on u winding round.
Vec3 Equirect(double u, double v)
{
    return EquirectToDir(u, v);
}

void SeedSpiral(PointListNode *list, const CellOptions *options, double turns, float bias)
{
    // 70 seeds per turn: 1.4 turns give 98 seeds and 3 turns give 210. The count must be at least
    // 2, because the next step divides by count - 1 to make e reach exactly 1 at the last seed.
    int32_t count = (int32_t)std::lround(70.0 * turns);
    for (int32_t d = 0; d < count; d++) {
        double e = (double)d / (double)(count - 1);
        if (bias != 0.5f) e = BiasCurve((float)e, bias);
        // The integer division raises the band every 14 seeds, five times a turn: d = 13 gives 65
        // / 70 + 1 = 1 and d = 14 gives 70 / 70 + 1 = 2. Two turns end at d = 139 in band 10.
        AddSeed(Equirect(turns * e, e), list, options, d, 5 * d / 70 + 1);
    }
}

void SeedSixLines(PointListNode *list, const CellOptions *options)
{
    // Each pair is the centre of one cube face and the direction of the line drawn across it. The
    // first line runs through (1, 0, 0) from (1, 0, -1) to (1, 0, 1).
    static const Vec3 kPairs[6][2] = {
        {{1, 0, 0}, {0, 0, 1}},  {{0, 1, 0}, {1, 0, 0}},  {{0, 0, 1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, 1}}, {{0, 0, -1}, {0, 1, 0}}, {{0, -1, 0}, {1, 0, 0}},
    };
    for (int32_t s = 0; s <= 19; s++)
        for (int32_t pair = 0; pair < 6; pair++)
            for (double sign : {1.0, -1.0}) {
                // s = 0 yields the face centre for both signs, and AddSeed drops the second copy.
                // Each line so keeps at most 39 of its 40 points.
                Vec3 p = Vec3Add(kPairs[pair][0], Vec3Scale(sign * s / 19.0, kPairs[pair][1]));
                AddSeed(Vec3Normalize(p), list, options, 5 * pair, -1);
            }
}

void SeedMeridians(PointListNode *list, const CellOptions *options)
{
    for (int32_t i = 0; i <= 39; i++) {
        // Meridians 0 and 0.5 start together at the north pole and stop three quarters of the way
        // down, forming one 270 degree arc. Meridians 0.25 and 0.75 do the same from the other
        // pole, a quarter turn round, so the two arcs interlock. The doubled pole seeds merge.
        double x = 0.75 * i / 39.0;
        AddSeed(Equirect(0.0, x), list, options, 1, -1);
        AddSeed(Equirect(0.5, x), list, options, 1, -1);
        AddSeed(Equirect(0.25, 1.0 - x), list, options, 3, -1);
        AddSeed(Equirect(0.75, 1.0 - x), list, options, 3, -1);
    }
}

/* Rows of three seeds winding down from the north pole. */
struct RowRecipe {
    // shape is the lookup key, and rows is both the divisor of the row number and, less 2, the
    // last row laid.
    int32_t shape, rows;
    // wind is the number of turns a strand makes as its biased height goes from 0 to 1, with the
    // sign giving the sense. moebius goes to SphereMoebius for each row seed.
    double wind, moebius;
    float bias;
    // Rows 1 to skip are left out, which opens a gap below the pole seed. Shape 160 starts at row
    // 6 of 130.
    int32_t skip;
    double merge, clipTolerance;
};

const RowRecipe kRowRecipes[] = {
    {160, 130, -2.0, -0.95, 0.18f, 5, 0.001, 0.00001},
    {161, 80, -0.2, 0.0, 0.5f, 0, 0.001, 0.00001},
    {162, 90, -2.0, -0.8, 0.3f, 0, 0.001, 0.00001},
    {163, 80, -0.5, 0.0, 0.5f, 0, 0.002, 0.0001},
    {164, 80, -0.0, 0.0, 0.5f, 0, 0.002, 0.00001},
};

void SeedRows(PointListNode *list, CellOptions *options, const RowRecipe &r)
{
    // The merge distance has to be in the options before the first AddSeed, which reads it from
    // there. The same value later merges the cell vertices.
    options->mergeDistance = r.merge;
    options->clipTolerance = r.clipTolerance;
    options->earClip = 1;
    options->cutMode = 1;
    // The pole seed goes in as it stands, without the SphereMoebius step that the row seeds take,
    // and its key differs from the strands' 0, 2 and 4.
    AddSeed(Equirect(0.0, 0.0), list, options, -101, -1);
    // Stopping at rows - 2 keeps the last row short of the far pole, where its three seeds would
    // fall together. With 80 rows the last fraction is 78 / 80 = 0.975 before the bias.
    for (int32_t i = 1; i <= r.rows - 2; i++) {
        if (i <= r.skip) continue;
        double d = BiasCurve((float)i / (float)r.rows, r.bias);
        for (int32_t j = 0; j < 3; j++) {
            // The three seeds of a row stand a third of a turn apart, and d * wind turns the whole
            // row, so equal j form one strand down the sphere. The key and the band both identify
            // that strand.
            Vec3 p = Equirect(j / 3.0 + d * r.wind + 0.2, d);
            SphereMoebius(&p, r.moebius);
            AddSeed(p, list, options, 2 * j, j);
        }
    }
}

void SeedCornerCircles(PointListNode *list, const CellOptions *options, int32_t mask, int32_t steps)
{
    static const Vec3 kAxes[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (int32_t i = 0; i < 6; i++) {
        Vec3 a = kAxes[i];
        double s = a.x + a.y + a.z, sweep = i % 2 == 0 ? -1.0 : 1.0;
        // Bit i reverses both circles of face i, while bit 6 + i reverses only the second. A mask
        // of 63 therefore reverses all twelve.
        bool first = (mask >> i) & 1, second = first || ((mask >> (6 + i)) & 1);
        // r and t are diagonal corners of the face on axis a, and rq and tq are the corners joined
        // to them by opposite edges. For a = (1, 0, 0), r = (1, 1, 1) pairs with rq = (1, -1, 1),
        // and t = (1, -1, -1) with tq = (1, 1, -1). The circles then pass through the edge
        // midpoints (1, 0, 1) and (1, 0, -1).
        Vec3 r{s, s, s};
        Vec3 rq{a.x + a.y - a.z, a.z + a.y - a.x, a.x + a.z - a.y};
        Vec3 t{a.x - a.y - a.z, a.y - a.z - a.x, a.z - a.x - a.y};
        Vec3 tq{a.z + a.x - a.y, a.x + a.y - a.z, a.y + a.z - a.x};
        SeedCornerCircle(r, rq, list, options, steps, 3 * i, sweep, first);
        SeedCornerCircle(t, tq, list, options, steps, 3 * i + 1, sweep, second);
    }
}

/* A base solid's corner frame: its faces in the order the mask bits
   address them. */
struct CellFrame {
    const double (*vertices)[3];
    const int16_t *faces; /* corners per face, face after face */
    int32_t faceCount, corners;
    Vec3 Corner(int32_t face, int32_t k) const
    {
        // k wraps round the face, so callers may count on from any corner that is not negative: on
        // a cube face k = 5 is corner 1.
        const double *v = vertices[faces[face * corners + k % corners]];
        return Vec3{v[0], v[1], v[2]};
    }
};

const CellFrame kTetrahedronFrame{kCellTetrahedronVertices, &kCellTetrahedronFaces[0][0], 4, 3};
const CellFrame kCubeFrame{kCellCubeVertices, &kCellCubeFaces[0][0], 6, 4};
const CellFrame kOctahedronFrame{kCellOctahedronVertices, &kCellOctahedronFaces[0][0], 8, 3};

/* For face i with centroid G and n corners, an arc about G for every corner
   j whose mask bit (numbered over the faces' corners in face order) is
   clear: from the midpoint of corners 0 and 1, offset j, n divisions. */
void SeedFaceArcs(PointListNode *list, const CellOptions *options, uint32_t mask,
                  const CellFrame &frame)
{
    // The bit of corner j on face i is i * n + j, so corner 1 of cube face 2 is bit 9. It advances
    // in the loop header so that skipped arcs are counted too. The three frames use 12, 24 and 24
    // bits, and higher mask bits have no effect.
    int32_t bit = 0;
    for (int32_t i = 0; i < frame.faceCount; i++) {
        int32_t n = frame.corners;
        Vec3 g{0, 0, 0};
        for (int32_t k = 0; k < n; k++) g = Vec3Add(g, frame.Corner(i, k));
        g = Vec3Scale(1.0 / n, g);
        // Every arc of the face starts from this one midpoint, and j alone turns it into place. On
        // a square face j = 1 covers 90 to 180 degrees. Neighbouring arcs share an end, which the
        // merge reduces to one seed.
        Vec3 start = Vec3Midpoint(frame.Corner(i, 0), frame.Corner(i, 1));
        for (int32_t j = 0; j < n; j++, bit++) {
            if (bit < 32 && ((mask >> bit) & 1)) continue;
            SeedArc(g, Vec3{0, 0, 0}, start, j, n, list, options, 32, j + 5 * i);
        }
    }
}

/* Face i of the cube takes mask bits 4i..4i+3 as f: a cross of two lines
   through the edge midpoints when f & 2, else when f & 4 two thirds of a
   turn about two opposite corners, starting at corner f & 3. */
void SeedCubeTiles(PointListNode *list, const CellOptions *options, uint32_t mask)
{
    const CellFrame &cube = kCubeFrame;
    for (int32_t i = 0; i < cube.faceCount; i++) {
        uint32_t f = (mask >> (4 * i)) & 15;
        int32_t k = (int32_t)(f & 3);
        Vec3 c[4];
        // Counting from corner k only matters for the arcs. They are reached with f & 2 clear, so
        // k is 0 or 1 and selects one diagonal pair of corners or the other. The cross is the same
        // two lines from any starting corner.
        for (int32_t j = 0; j < 4; j++) c[j] = cube.Corner(i, k + j);
        Vec3 m01 = Vec3Midpoint(c[0], c[1]), m12 = Vec3Midpoint(c[1], c[2]);
        Vec3 m23 = Vec3Midpoint(c[2], c[3]), m30 = Vec3Midpoint(c[3], c[0]);
        int32_t key = 1 + 5 * i;
        // The cross wins when both bits are set, so f = 6 draws lines. With neither bit set, as
        // for f = 0, 1, 8 or 9, the face gets no seeds.
        if (f & 2) {
            SeedLine(m12, m30, list, options, 32, key);
            SeedLine(m01, m23, list, options, 32, key);
        } else if (f & 4) {
            // Offset 2 of 3 divisions makes the angle run from 240 to 360 degrees, so the last of
            // the 33 seeds lands back on the starting midpoint.
            SeedArc(c[0], Vec3{0, 0, 0}, m01, 2, 3, list, options, 32, key);
            SeedArc(c[2], Vec3{0, 0, 0}, m23, 2, 3, list, options, 32, key);
        }
    }
}

/* The masks of the face-arc and cube-tile shapes 231..263. */
const uint32_t kFaceArcMasks[33] = {
    149386895,  543151857,  1360809450, 1672716220, 1675751130, 257920428,  1322456441,
    1357781369, 1530206207, 1633653961, 393378737,  458964745,  469874108,  769136339,
    1802805089, 1525986332, 1574924314, 1800216121, 2054370010, 1954400350, 73649096,
    179925904,  988399328,  410814628,  1157066619, 1182329001, 1538086762, 1658526615,
    1751723176, 691281203,  1185270025, 1234060790, 2095394044,
};

void CornerCircleTransforms(PointListNode *list, int32_t shape)
{
    // The moves act on the finished list, after the merge test of AddSeed, so seed spacing was
    // judged on the unmoved positions. Their order is part of the shape, since a tilt followed by
    // a Moebius map differs from the reverse.
    switch (shape) {
    case 192:
    case 193:
    case 196:
    case 198:
        SeedsTilt(list);
        SeedsMoebius(list, 0.3);
        break;
    case 197: SeedsMoebius(list, 0.35); break;
    case 200:
        SeedsTwist(list, 2.5132741228718345);
        SeedsMoebius(list, 0.35);
        break;
    case 210: SeedsTilt(list); break;
    default: /* 191, 194, 195, 199, 201..209 */
        SeedsMoebius(list, -0.25);
        SeedsTranslate(list, ComplexMake(1.0, 0.0));
        break;
    }
}

} // namespace

void MakeCellSeeds(PointListNode *list, CellOptions *options, int32_t shape)
{
    // Fields a case leaves alone keep the values the caller put there, so InitCellOptions has to
    // run first. Each case sets its merge distance before it lays seeds.
    switch (shape) {
    case 155:
        options->earClip = 1;
        options->fanApexRule = 2;
        options->cutMode = 1;
        SeedSpiral(list, options, 2.0, 0.5f);
        return;
    case 156:
        // A shrink of 1 carries each cell vertex the whole way onto the unit sphere.
        options->shrink = 1.0;
        options->mergeDistance = 0.0002;
        options->earClip = 1;
        options->fanApexRule = 2;
        SeedSpiral(list, options, 3.0, 0.4f);
        SeedsMoebius(list, -0.7);
        return;
    case 157:
        options->mergeDistance = 0.0002;
        options->clipTolerance = 0.00001;
        options->cutMode = 1;
        SeedSixLines(list, options);
        return;
    case 158:
        options->earClip = 1;
        options->cutMode = 1;
        SeedMeridians(list, options);
        return;
    case 159:
        options->fanApexRule = 2;
        options->earClip = 0;
        SeedSpiral(list, options, 1.4, 0.5f);
        return;
    default: break;
    }
    for (const RowRecipe &r : kRowRecipes)
        if (r.shape == shape) {
            SeedRows(list, options, r);
            return;
        }
    if (shape >= 191 && shape <= 210) {
        int32_t steps = 32;
        options->seedMask = CellSeedMask(shape);
        // Shape 210 replaces the looked-up mask, reversing all circles, and lays 16 seeds per
        // circle instead of 33.
        if (shape == 210) {
            options->seedMask = 63;
            steps = 15;
            options->mergeDistance = 0.0002;
        }
        SeedCornerCircles(list, options, options->seedMask, steps);
        CornerCircleTransforms(list, shape);
    } else if (shape >= 231 && shape <= 263) {
        // The table index is shape - 231: five tetrahedron entries, five cube, ten octahedron,
        // then thirteen cube-tile entries up to 263.
        uint32_t mask = kFaceArcMasks[shape - 231];
        options->seedMask = (int32_t)mask;
        if (shape <= 250) {
            // The solid recorded here and the frame passed below must split the shapes at the same
            // numbers. The tile shapes leave baseSolid as it was.
            options->baseSolid = shape <= 235 ? 16 : shape <= 240 ? 18 : 19;
            SeedFaceArcs(list, options, mask,
                         shape <= 235   ? kTetrahedronFrame
                         : shape <= 240 ? kCubeFrame
                                        : kOctahedronFrame);
        } else {
            SeedCubeTiles(list, options, mask);
        }
        SeedsMoebius(list, 0.3);
    }
}

void FindSeedVertices(PointListNode *seeds, const NetModel *model)
{
    // This overwrites the keys the recipes gave, so it belongs after BuildCells, which copies
    // those keys into the faces.
    for (PointListNode *p = seeds->next; p != seeds; p = p->next)
        p->key = FindSolidVertex(model, p->point, 0.002);
}
