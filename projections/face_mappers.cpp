/* The conformal face mappers of the conformal nets: the shared template
   (table lookup, per-face reflection and turn, inverse stereographic step,
   per-face change of axes) with one row of constants per mapper, the mappers
   of their own shape (32, 34, the region-tested 52 to 56, 43, 60 and 62),
   and the region test of the tetrahedral and octahedral nets. */
#include "projections/face_mappers.h"

#include <cmath>

#include "projections/conformal_tables.h"
#include "projections/matrix.h"
#include "projections/output_point.h"
#include "projections/stereographic.h"

namespace {

// Turns a face number and two triangle weights into a direction on the sphere. On the shared path
// ConformalFaceCore picks a core or a constants row, a table lookup gives a complex number, some
// faces mirror it, a per-face angle turns it, and a projection lifts it to the sphere, where a
// last change of axes places it on its part of the solid. The remaining mappers are called
// directly and follow similar steps. Nothing here keeps writable state: the table slot and outputs
// belong to the caller. Success does not clear *outside, so the caller must set it to 0
// beforehand.
constexpr float Deg(double d)
{
    return (float)(d * 0.017453292519943295);
}

/* Per-face angle tables, radians, index = face. */
const float kA30[] = {Deg(0),   Deg(0),   Deg(72),  Deg(72),  Deg(144), Deg(144), Deg(216),
                      Deg(216), Deg(288), Deg(288), Deg(0),   Deg(0),   Deg(72),  Deg(72),
                      Deg(144), Deg(144), Deg(216), Deg(216), Deg(288), Deg(288)};
// Angles run past a full turn to keep the 72 degree steps visible; 410.4 acts as 50.4, since only
// their sine and cosine matter.
const float kA40[] = {Deg(194.4), Deg(194.4), Deg(266.4), Deg(266.4), Deg(338.4),
                      Deg(338.4), Deg(410.4), Deg(410.4), Deg(482.4), Deg(482.4),
                      Deg(-14.4), Deg(-14.4), Deg(57.6),  Deg(57.6),  Deg(129.6),
                      Deg(129.6), Deg(201.6), Deg(201.6), Deg(273.6), Deg(273.6)};
const float kA58[] = {Deg(90),  Deg(180), Deg(180), Deg(270), Deg(270), Deg(360),
                      Deg(360), Deg(90),  Deg(270), Deg(360), Deg(360), Deg(90),
                      Deg(90),  Deg(180), Deg(180), Deg(270)};
const double kA32[] = {
    0.0, 0.0, -2.0943951023931953, -2.0943951023931953, -4.1887902047863905, -4.1887902047863905,
    0.0, 0.0, -2.0943951023931953, -2.0943951023931953, -4.1887902047863905, -4.1887902047863905};
const float kA34[] = {Deg(-240), Deg(-240), Deg(-120), Deg(-120)};
// Multiplies the imaginary part, so faces 0 and 3 are mirrored and 1 and 2 are not; an odd/even
// test could not express this.
const float kSign34[] = {-1.0f, 1.0f, 1.0f, -1.0f};
const float kA36[] = {Deg(0),   Deg(60),  Deg(60),  Deg(120), Deg(120), Deg(180),
                      Deg(180), Deg(240), Deg(240), Deg(300), Deg(300), Deg(360),
                      Deg(0),   Deg(60),  Deg(60),  Deg(120), Deg(120), Deg(180),
                      Deg(180), Deg(240), Deg(240), Deg(300), Deg(300), Deg(360)};
const float kA59[] = {Deg(0),   Deg(60),  Deg(0),   Deg(60),  Deg(60),  Deg(120),
                      Deg(60),  Deg(120), Deg(120), Deg(180), Deg(120), Deg(180),
                      Deg(180), Deg(240), Deg(180), Deg(240), Deg(240), Deg(300),
                      Deg(240), Deg(300), Deg(300), Deg(360), Deg(300), Deg(360)};
const float kA41[] = {Deg(0),   Deg(60),  Deg(60),  Deg(120), Deg(120), Deg(180),
                      Deg(180), Deg(240), Deg(240), Deg(300), Deg(300), Deg(360),
                      Deg(120), Deg(180), Deg(180), Deg(240), Deg(240), Deg(300),
                      Deg(300), Deg(360), Deg(0),   Deg(60),  Deg(60),  Deg(120)};
// Three runs of twelve faces; TemplateCore finds the run again as f / 12, so the order of the runs
// matters.
const float kA42[] = {
    Deg(150), Deg(210), Deg(210), Deg(270), Deg(270), Deg(330), Deg(330), Deg(390), Deg(390),
    Deg(450), Deg(450), Deg(510), Deg(330), Deg(390), Deg(390), Deg(450), Deg(450), Deg(510),
    Deg(510), Deg(570), Deg(210), Deg(270), Deg(270), Deg(330), Deg(-30), Deg(30),  Deg(30),
    Deg(90),  Deg(90),  Deg(150), Deg(150), Deg(210), Deg(210), Deg(270), Deg(270), Deg(330)};
const float kA71[] = {
    Deg(90),  Deg(150), Deg(150), Deg(210), Deg(210), Deg(270), Deg(270), Deg(330), Deg(330),
    Deg(390), Deg(390), Deg(450), Deg(210), Deg(270), Deg(270), Deg(330), Deg(330), Deg(390),
    Deg(390), Deg(450), Deg(90),  Deg(150), Deg(150), Deg(210), Deg(210), Deg(270), Deg(270),
    Deg(330), Deg(330), Deg(390), Deg(390), Deg(450), Deg(450), Deg(510), Deg(510), Deg(570)};
// One cycle of six, shared by mappers 52 and 55 and indexed by f % 6; the solid's face f / 6 is
// handled separately.
const float kA55[] = {Deg(0), Deg(240), Deg(240), Deg(120), Deg(120), Deg(0)};

/* What the template does after the turn. */
enum AfterRule : int32_t {
    kNegateZ,        /* z negated from the split face on */
    kHalves,         /* Re z negated from the split on; (-z, x, -y) before it, (z, x, -y) after */
    kPointy,         /* mapper 59 */
    kPowerTwoThirds, /* mappers 42 and 71: the 2/3 power, turned by the face's third */
};

// One mapper's constants. TemplateCore trusts count as the bound of angles, and split is read only
// by the kNegateZ and kHalves rules.
struct TemplateRow {
    int32_t mapper;
    int32_t table;
    const float *angles;
    int32_t count;
    // Variant 1 reads the second entry and any other variant the first.
    double offset[2];        /* by variant */
    uint8_t squaredVariants; /* bit v: variant v takes the squared step */
    int32_t rule;
    int32_t split;
};

// Supplies two initialisers, the pointer and its length, so the count follows the table when it is
// edited. The argument must be a real array, because sizeof on a pointer would give a wrong count.
#define ROW_ANGLES(a) a, (int32_t)(sizeof a / sizeof a[0])
const TemplateRow kTemplates[] = {
    {30, 3, ROW_ANGLES(kA30), {3.4557519183, 3.4557519183}, 2, kNegateZ, 10},
    {40, 3, ROW_ANGLES(kA40), {0.0, 0.0}, 0, kHalves, 10},
    {58, 9, ROW_ANGLES(kA58), {0.0, 0.0}, 0, kHalves, 8},
    {41, 5, ROW_ANGLES(kA41), {0.0, 0.0}, 0, kHalves, 12},
    {36, 5, ROW_ANGLES(kA36), {0.5235987755, 0.0}, 2, kNegateZ, 12},
    {59, 5, ROW_ANGLES(kA59), {0.5235987755, 0.5235987755}, 0, kPointy, 0},
    {42, 5, ROW_ANGLES(kA42), {0.0, 0.0}, 0, kPowerTwoThirds, 0},
    {71, 5, ROW_ANGLES(kA71), {0.0, 0.0}, 0, kPowerTwoThirds, 0},
};
#undef ROW_ANGLES

// Null means the mapper has no row; both callers rely on that to report an unknown number.
const TemplateRow *FindTemplate(int32_t mapper)
{
    for (const TemplateRow &row : kTemplates)
        if (row.mapper == mapper) return &row;
    return nullptr;
}

Complex TableAt(int32_t table, double a, double b, TiledImage *slot)
{
    switch (table) {
    case 3: return LookupTable3(a, b, slot);
    case 4: return LookupTable4(a, b, slot);
    case 5: return LookupTable5(a, b, slot);
    case 7: return LookupTable7(a, b, slot);
    case 8: return LookupTable8(a, b, slot);
    case 9: return LookupTable9(a, b, slot);
    }
    // A number without a case yields the plane's origin, not an error.
    return ComplexMake(0.0, 0.0);
}

Complex Turn(Complex z, double angle)
{
    return ComplexMul(z, ComplexCis(angle));
}

/* Step 5: the front-hemisphere step, or the squared one. */
Vec3f SphereStep(Complex z, bool squared)
{
    Vec3f d;
    // The power step's outside flag goes to a scratch byte, so squaring never marks the pixel as
    // outside. Only the plain step below doubles the coordinates, so callers pass z unscaled for
    // both.
    if (squared) {
        uint8_t scratch = 0;
        PlaneComplexPowerToSphereF(z.re, z.im, 2.0, &scratch, &d, 0);
    } else {
        InverseStereographicF((float)(2.0 * z.re), (float)(2.0 * z.im), &d);
    }
    return d;
}

void MarkOutside(Vec3f *direction, uint8_t *outside)
{
    *outside = 1;
    *direction = Vec3fMake(0.0f, 0.0f, 1.0f);
}

/* Mappers 32 and 34 clamp a point beyond the hypotenuse onto it. */
float ClampedW2(float w0, float w2)
{
    // For example w0 = 0.7 and w2 = 0.4 gives 0.3, which makes the pair sum to 1 before the table
    // is read.
    return w0 + w2 > 1.0f ? 1.0f - w0 : w2;
}

void Core32(int32_t f, float w0, float w2, int32_t variant, TiledImage *slot, Vec3f *direction,
            uint8_t *outside)
{
    if (f < 0 || f >= (int32_t)(sizeof kA32 / sizeof kA32[0]))
        return MarkOutside(direction, outside);
    Complex z = LookupTable4(w0, ClampedW2(w0, w2), slot);
    // Even faces are mirrored here, whereas TemplateCore mirrors the odd ones.
    if (f % 2 == 0) z.im = -z.im;
    // The offsets are 240, 270 and -90 degrees. Face 2 in variant 0 gets -120 + 240 = 120 degrees.
    double theta = kA32[f] + (variant == 0   ? 4.188790204
                              : variant == 1 ? 4.712388979794897
                                             : -1.5707963268333334);
    Vec3f d = SphereStep(Turn(z, theta), variant == 1);
    // In variant 2 the two halves of the solid differ by a half turn about y; in the other
    // variants faces 6 to 11 are the mirror image in z.
    if (variant == 2)
        d = f <= 5 ? Vec3fMake(-d.z, d.y, d.x) : Vec3fMake(d.z, d.y, -d.x);
    else if (f > 5)
        d.z = -d.z;
    *direction = d;
}

void Core34(int32_t f, float w0, float w2, TiledImage *slot, Vec3f *direction, uint8_t *outside)
{
    if (f < 0 || f >= (int32_t)(sizeof kA34 / sizeof kA34[0]))
        return MarkOutside(direction, outside);
    Complex z = LookupTable4(w0, ClampedW2(w0, w2), slot);
    z.im *= kSign34[f];
    // Cubing triples the angles, so -240 and -120 become whole turns and the common -90 becomes
    // -270. The four faces therefore differ only by the mirror above and the half chosen below.
    z = ComplexPowReal(Turn(z, kA34[f] - 1.5707963268333334), 3.0);
    Vec3 d;
    InverseStereographicD(2.0 * z.re, 2.0 * z.im, &d);
    *direction = NarrowVec3(f < 2 ? Vec3Make(d.x, -d.z, d.y) : Vec3Make(d.x, d.z, d.y));
}

void TemplateCore(const TemplateRow *row, int32_t f, float w0, float w2, int32_t variant,
                  TiledImage *slot, Vec3f *direction, uint8_t *outside)
{
    // The check has to come before angles[f] is read; it also keeps f / 12 within 0 to 2 for the
    // tables of 36.
    if (f < 0 || f >= row->count) return MarkOutside(direction, outside);
    Complex z = TableAt(row->table, w0, w2, slot);
    // Mirroring must precede the turn, as conjugating afterwards would reverse the angle as well.
    if (f % 2 == 1) z.im = -z.im;
    // For mapper 30, variant 0, face 2, this is 72 + 198 = 270 degrees.
    z = Turn(z, row->angles[f] + row->offset[variant == 1 ? 1 : 0]);
    if (row->rule == kHalves && f >= row->split) z.re = -z.re;
    // This rule works in double precision throughout and returns early, bypassing SphereStep and
    // the axis changes of the other rules.
    if (row->rule == kPowerTwoThirds) {
        Vec3 d = InverseStereographic(z);
        uint8_t scratch = 0;
        SphereComplexPowerThunk(&d, 1.5, &scratch);
        int32_t third = f / 12;
        if (row->mapper == 42) {
            RotateAboutY(&d, third * 2.0943951023931953);
            d = Vec3Make(d.x, -d.z, d.y);
        } else if (third != 1) {
            // Third 0 turns by -240 degrees and third 2 by -480, which equals -120. Third 1 would
            // turn by a full -360, so it is skipped.
            RotateAboutY(&d, -(third + 2) * 2.0943951023931953);
        }
        *direction = NarrowVec3(d);
        return;
    }
    // A mask of 2 has only bit 1 set, so variant 1 is squared and variant 0 is not.
    Vec3f d = SphereStep(z, (row->squaredVariants >> variant) & 1);
    switch (row->rule) {
    case kNegateZ:
        if (f >= row->split) d.z = -d.z;
        break;
    case kHalves:
        // The second half already had Re z negated before projection; together with the opposite
        // sign of z here that places it on the other side.
        d = f < row->split ? Vec3fMake(-d.z, d.x, -d.y) : Vec3fMake(d.z, d.x, -d.y);
        break;
    case kPointy: {
        // Bit 1 of f alternates the side in pairs: faces 0 and 1 keep z, 2 and 3 negate it, 4 and
        // 5 keep it. The angle table repeats its pairs in the same blocks of four.
        Vec3 e = (f & 2) ? Vec3Make(d.x, -d.z, -d.y) : Vec3Make(d.x, d.z, -d.y);
        uint8_t scratch = 0;
        // The power acts about the axis the line above has set up, so the -30 degree tilt has to
        // follow it.
        SphereComplexPower(&e, 0.333333333, &scratch, 0.0);
        RotateAboutX(&e, -0.5235987755982988);
        d = NarrowVec3(e);
        break;
    }
    }
    *direction = d;
}

/* The tetrahedron of the region test and NearestTetraVertex. */
const Vec3f kTetra[4] = {
    {0.94280905f, 0.0f, -0.33333334f},
    {-0.47140452f, 0.8164966f, -0.33333334f},
    {-0.47140452f, -0.8164966f, -0.33333334f},
    {0.0f, 0.0f, 1.0f},
};

} // namespace

// The result only says whether the mapper number is known. A face beyond the table still returns
// true, with *outside set.
bool ConformalFaceCore(int32_t mapper, int32_t f, float w0, float w2, int32_t variant,
                       TiledImage *slot, Vec3f *direction, uint8_t *outside)
{
    if (mapper == 32) {
        Core32(f, w0, w2, variant, slot, direction, outside);
        return true;
    }
    if (mapper == 34) {
        Core34(f, w0, w2, slot, direction, outside);
        return true;
    }
    const TemplateRow *row = FindTemplate(mapper);
    if (!row) return false;
    TemplateCore(row, f, w0, w2, variant, slot, direction, outside);
    return true;
}

int32_t ConformalFaceTableSize(int32_t mapper)
{
    if (mapper == 32) return (int32_t)(sizeof kA32 / sizeof kA32[0]);
    if (mapper == 34) return (int32_t)(sizeof kA34 / sizeof kA34[0]);
    // The answer is 6, the length of the angle cycle; the cores accept larger face numbers and
    // reduce them with f % 6.
    if (mapper == 52 || mapper == 55) return (int32_t)(sizeof kA55 / sizeof kA55[0]);
    const TemplateRow *row = FindTemplate(mapper);
    return row ? row->count : 0;
}

int32_t NearestTetraVertex(Vec3f direction)
{
    int32_t best = 0;
    float bestDot = 0.0f;
    for (int32_t i = 0; i < 4; i++) {
        Vec3f v = kTetra[i];
        // Equal vertex lengths make the dot products comparable. The direction itself need not be
        // of unit length, as its scale does not change which vertex wins.
        Vec3fNormalize(&v);
        float d = Vec3fDot(direction, v);
        if (i == 0 || d > bestDot) {
            best = i;
            bestDot = d;
        }
    }
    return best;
}

Vec3f RegionPointOf(Complex q)
{
    Vec3 p = InverseStereographic(q);
    // The sign of x matters to the tetrahedral test, because the three lower vertices of kTetra
    // are not symmetric under x to -x.
    return Vec3fMake((float)-p.x, (float)p.y, (float)p.z);
}

bool RegionOutside(Complex q, int32_t kind)
{
    if (kind == 1) return NearestTetraVertex(RegionPointOf(q)) != 3;
    if (kind == 2) {
        const double centres[3][2] = {{-1.4142135623730951, 0.0},
                                      {0.7071067811865476, 1.224744871},
                                      {0.7071067811865476, -1.224744871}};
        // All three discs must contain q. The origin, at distance 1.414 from each centre, is
        // inside; q = 1 is 2.414 from the first centre and so outside.
        for (const auto &c : centres)
            if (std::hypot(q.re - c[0], q.im - c[1]) > 1.7320508075688772) return true;
    }
    return false;
}

void ConformalFaceCore52(int32_t f, float w0, float w2, int32_t variant, TiledImage *slot,
                         Vec3f *direction, uint8_t *outside)
{
    // Only negative numbers are refused: f % 6 keeps the table index in range for any larger f.
    if (f < 0) return MarkOutside(direction, outside);
    int32_t k = f / 6;
    Complex z = LookupTable8(w2, w0, slot);
    if (f % 2 == 0) z.im = -z.im;
    double theta = kA55[f % 6];
    // Face 8 has k = 1 and table angle 240, so variant 2 turns it by 240 + 240 = 480 degrees, the
    // same as 120.
    if (variant == 2) theta += 2.0943951023931957 * (k == 1 ? 2 : 1);
    Vec3 d = InverseStereographic(Turn(z, theta));
    RotateAboutZ(&d, 0.5235987755982989);
    if (variant == 1) {
        // Here the caller's flag is passed instead of a scratch byte, so the half power can mark
        // the point as outside.
        SphereComplexPower(&d, 0.5, outside, 0.0);
    } else {
        d = Vec3Make(d.x, d.z, -d.y);
        if (k == 1) d = Vec3Make(-d.x, -d.y, d.z);
    }
    *direction = NarrowVec3(d);
}

void TetraConformalCore54(Vec3f point, int32_t k, Vec3f *direction)
{
    Vec3 p = Vec3FromFloat(point);
    RotateAboutZ(&p, 0.5235987755982989);
    RotateAboutX(&p, 0.3398369094541219);
    switch (k) {
    case 1:
        // The mirror in y reverses the sense of the shared x rotation after the switch, which then
        // cancels this one; face 1 keeps only the first tilt and the mirror.
        RotateAboutX(&p, 1.2309594173407747);
        p.y = -p.y;
        break;
    case 2:
        p.x = -p.x;
        RotateAboutY(&p, 2.0943951023931953);
        break;
    case 3:
        p.x = -p.x;
        RotateAboutY(&p, -2.0943951023931953);
        break;
    default: break;
    }
    RotateAboutX(&p, 1.2309594173407747);
    RotateAboutY(&p, 1.0471975511965979);
    *direction = NarrowVec3(Vec3Make(p.x, -p.z, p.y));
}

// f must not be negative, since f % 6 would then index before the angle table.
void OctaConformalCore55(int32_t f, float w0, float w2, TiledImage *slot, Vec3f *direction)
{
    int32_t k = f / 6;
    Complex z = LookupTable7(w2, w0, slot);
    if (f % 2 == 0) z.im = -z.im;
    z = Turn(z, kA55[f % 6]);
    // Lifts z straight up onto the unit hemisphere instead of projecting stereographically: |z| =
    // 0.6 gives a height of 0.8.
    Vec3 r = Vec3Make(z.re, z.im, SqrtClamped(1.0 - z.re * z.re - z.im * z.im));
    RotateAboutZ(&r, 0.5235987755982989);
    RotateAboutX(&r, -0.6154797086703874);
    double A, B;
    // Successive k are quarter turns about y. With the line after the switch, k = 1 returns the
    // tilted point unchanged and k = 0 gives (z, y, -x); k from 4 up negates y for the opposite
    // half.
    switch (k % 4) {
    case 0: A = r.x, B = r.z; break;
    case 1: A = -r.z, B = r.x; break;
    case 2: A = -r.x, B = -r.z; break;
    default: A = r.z, B = -r.x; break;
    }
    *direction = k <= 3 ? NarrowVec3(Vec3Make(B, r.y, -A)) : NarrowVec3(Vec3Make(A, -r.y, -B));
}

void OctaConformalCore56(Vec3f point, int32_t k, Vec3f *direction)
{
    Vec3 p = Vec3FromFloat(point);
    RotateAboutZ(&p, 1.5707963267948966);
    RotateAboutX(&p, -0.6154797086703874);
    double A, B;
    // A has the opposite sign from OctaConformalCore55 and the final line compensates, so the same
    // tilted point and k give the same direction in both. Change the two together.
    switch (k % 4) {
    case 0: A = -p.x, B = p.z; break;
    case 1: A = p.z, B = p.x; break;
    case 2: A = p.x, B = -p.z; break;
    default: A = -p.z, B = -p.x; break;
    }
    *direction = k <= 3 ? NarrowVec3(Vec3Make(B, p.y, A)) : NarrowVec3(Vec3Make(-A, -p.y, -B));
}

void CubeWarpMap62(Vec3f *p, TiledImage *slot)
{
    float ax = std::fabs(p->x), ay = std::fabs(p->y), az = std::fabs(p->z);
    // s and t point at the two coordinates lying in the cube face, so the warp is written back
    // into p while the dominant coordinate keeps its value and sign.
    float *s, *t;
    if (ax < ay && ay > az) {
        s = &p->x;
        t = &p->z;
    } else if (az > ax && az > ay) {
        s = &p->x;
        t = &p->y;
    } else {
        s = &p->y;
        t = &p->z;
    }
    Vec3f h;
    // The looked-up vector is divided by -z to bring it back to a plane: (0.3, 0.4, -0.5) becomes
    // 0.6 and 0.8.
    LookupTable2(*s, *t, &h, slot);
    *s = h.x / -h.z;
    *t = h.y / -h.z;
    // Needs both warped coordinates in place, as it turns the point on the cube into a direction
    // before the rotations.
    Vec3fNormalizeFast(p);
    Vec3 d = Vec3FromFloat(*p);
    RotateAboutZ(&d, 0.78539816325);
    RotateAboutX(&d, -0.6154797086703873);
    *p = NarrowVec3(d);
}

void SquareFaceCore60(Vec3f p, double x, double y, Complex v22, Complex v50, Vec3f *direction,
                      uint8_t *outside)
{
    Vec3 d = Vec3FromFloat(p);
    Vec3NormalizeZ(&d);
    RotateAboutX(&d, 0.7853981633974483);
    SphereComplexPower(&d, 2.0, outside, 0.0);
    // Above the midpoint height of the two vertices, the side of v22 on which x lies decides the
    // sign d.x must have. A wrong sign is corrected by a half turn about y, which negates x and z
    // together.
    if (y > (v22.im + v50.im) / 2.0) {
        bool wantNonPositive = x > v22.re;
        if (wantNonPositive ? d.x > 0.0 : d.x <= 0.0) {
            d.x = -d.x;
            d.z = -d.z;
        }
    }
    *direction = NarrowVec3(d);
}
