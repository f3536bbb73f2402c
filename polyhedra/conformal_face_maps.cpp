/* The conformal face mappers by net triangle: thin wrappers that read the
   triangle's face, its interpolated corners and the net's split line, and
   call the mappers' cores. */
#include "polyhedra/conformal_face_maps.h"

#include "polyhedra/output_map_deps.h"
#include "projections/conformal_tables.h"
#include "projections/face_mappers.h"

// Gives the direction a defined value along with the flag. The flag is only raised here, and
// RegionFace leaves it untouched for inside points, so the caller has to clear it beforehand.
static void MarkOutside(Vec3f *direction, uint8_t *outside)
{
    *outside = 1;
    *direction = Vec3fMake(0.0f, 0.0f, 1.0f);
}

static void TemplateWrapper(int32_t mapper, int32_t t, float w0, float w2, Vec3f *direction,
                            const NetModel *net, TiledImage *slot, int32_t variant, int32_t *face,
                            uint8_t *outside)
{
    // The net face goes out unchanged as the sample key, unlike the region-tested mappers, which
    // divide it by 6. Only w0 and w2 reach the core; the middle weight is dropped.
    int32_t f = NetTriangleFace(net, t);
    *face = f;
    ConformalFaceCore(mapper, f, w0, w2, variant, slot, direction, outside);
}

// The number is pasted into the function name and also passed as the mapper argument, so the two
// cannot drift apart. Each instance needs a matching declaration in the header.
#define TEMPLATE_WRAPPER(n)                                                                        \
    void ConformalFaceMap##n(int32_t t, float w0, float, float w2, Vec3f *direction,               \
                             const NetModel *net, TiledImage *slot, int32_t variant,               \
                             int32_t *face, uint8_t *outside)                                      \
    {                                                                                              \
        TemplateWrapper(n, t, w0, w2, direction, net, slot, variant, face, outside);               \
    }
TEMPLATE_WRAPPER(30)
TEMPLATE_WRAPPER(40)
TEMPLATE_WRAPPER(58)
TEMPLATE_WRAPPER(32)
TEMPLATE_WRAPPER(34)
TEMPLATE_WRAPPER(36)
TEMPLATE_WRAPPER(59)
TEMPLATE_WRAPPER(41)
TEMPLATE_WRAPPER(42)
TEMPLATE_WRAPPER(71)
#undef TEMPLATE_WRAPPER

bool ConformalRegionTest(int32_t t, float w0, float w1, float w2, Vec3f *point, const NetModel *net,
                         int32_t kind)
{
    Vec3f q = InterpolateTrianglePointF(t, w0, w1, w2, net);
    // The flat x and y of the interpolated point are read as one stereographic coordinate, and z
    // is ignored. The sphere point is written whatever the test returns.
    Complex c = ComplexMake(q.x, q.y);
    *point = RegionPointOf(c);
    return RegionOutside(c, kind);
}

/* The region-tested mappers: outside the region the face is -5 and the
   direction (0, 0, 1); inside, the face of the underlying solid. Returns the
   net face, or -1 when outside. */
static int32_t RegionFace(int32_t t, float w0, float w1, float w2, Vec3f *point,
                          const NetModel *net, int32_t kind, Vec3f *direction, int32_t *face,
                          uint8_t *outside)
{
    int32_t f = NetTriangleFace(net, t);
    // A negative face ends the test early, leaving point unwritten. Callers may therefore use the
    // point only when the returned face is 0 or more.
    if (f < 0 || ConformalRegionTest(t, w0, w1, w2, point, net, kind)) {
        *face = -5;
        MarkOutside(direction, outside);
        return -1;
    }
    *face = f / 6;
    // Six net faces make up one face of the solid, so f = 13 stores face 2 while 13 itself is
    // returned. Cores 52 and 55 take this undivided number, cores 54 and 56 the divided one.
    return f;
}

void ConformalFaceMap52(int32_t t, float w0, float w1, float w2, Vec3f *direction,
                        const NetModel *net, TiledImage *slot, int32_t variant, int32_t *face,
                        uint8_t *outside)
{
    Vec3f p;
    int32_t f = RegionFace(t, w0, w1, w2, &p, net, 1, direction, face, outside);
    // This core also receives outside, so it can reject a point that passed the region test.
    if (f >= 0) ConformalFaceCore52(f, w0, w2, variant, slot, direction, outside);
}

void TetraConformalMap54(int32_t t, float w0, float w1, float w2, Vec3f *direction,
                         const NetModel *net, TiledImage *, int32_t, int32_t *face,
                         uint8_t *outside)
{
    Vec3f p;
    int32_t f = RegionFace(t, w0, w1, w2, &p, net, 1, direction, face, outside);
    // Works from the sphere point found by the region test rather than from the weights. The core
    // has no outside argument, so only that test can reject the pixel.
    if (f >= 0) TetraConformalCore54(p, f / 6, direction);
}

void OctaConformalMap55(int32_t t, float w0, float w1, float w2, Vec3f *direction,
                        const NetModel *net, TiledImage *slot, int32_t, int32_t *face,
                        uint8_t *outside)
{
    Vec3f p;
    int32_t f = RegionFace(t, w0, w1, w2, &p, net, 1, direction, face, outside);
    if (f >= 0) OctaConformalCore55(f, w0, w2, slot, direction);
}

void OctaConformalMap56(int32_t t, float w0, float w1, float w2, Vec3f *direction,
                        const NetModel *net, TiledImage *, int32_t, int32_t *face, uint8_t *outside)
{
    Vec3f p;
    // Region kind 2 applies here, where the other three region-tested mappers use kind 1.
    int32_t f = RegionFace(t, w0, w1, w2, &p, net, 2, direction, face, outside);
    if (f >= 0) OctaConformalCore56(p, f / 6, direction);
}

void TriangleFaceMap43(int32_t t, float w0, float w1, float w2, Vec3f *direction,
                       const NetModel *net, TiledImage *slot, int32_t, int32_t *face, uint8_t *)
{
    // The weights are rewritten in place before interpolation, so the direction comes from the
    // adjusted position. The sample key is the triangle number t itself, not its net face, and
    // outside is never written.
    TableBarycentric2(&w0, &w1, &w2, slot);
    *direction = InterpolateTrianglePointF(t, w0, w1, w2, net);
    *face = t;
}

void SquareFaceMap60(int32_t t, float w0, float w1, float w2, double x, double y, Vec3f *direction,
                     const NetModel *net, TiledImage *slot, int32_t *face, uint8_t *outside)
{
    // The adjusted weights must be in place before p is interpolated, while x and y pass to the
    // core unchanged.
    TableBarycentric2(&w0, &w1, &w2, slot);
    Vec3f p = InterpolateTrianglePointF(t, w0, w1, w2, net);
    *face = NetTriangleFace(net, t);
    // Vertices 22 and 50 are the ends of the net's split line, which ties this mapper to a net
    // whose numbering puts them there.
    SquareFaceCore60(p, x, y, NetVertexPosition(net, 22), NetVertexPosition(net, 50), direction,
                     outside);
}
