/* The conformal nets' faces: a point of a triangle of a conformal net is
   mapped by its solid's face mapper (or a table remap of its weights and the
   triangle's corners), with the render's ConformalTableSlot. The region
   word that keys the pixel's samples comes back in the lookup state.
   Workers, each with its own state; the net is complete and the slot's
   table resident (the job set-up's warm-up). */
#include "polyhedra/conformal_face_maps.h"
#include "polyhedra/face_lookup.h"
#include "polyhedra/face_lookup_state.h"
#include "polyhedra/output_map_deps.h"
#include "projections/conformal_tables.h"
#include "projections/face_mappers.h"

namespace {
/* How a solid's faces are mapped: a face mapper of the common signature,
   a table remap of the weights, or the cube warp. */
typedef void (*FaceMapperFn)(int32_t t, float w0, float w1, float w2, Vec3f *direction,
                             const NetModel *net, TiledImage *slot, int32_t variant, int32_t *face,
                             uint8_t *outside);
typedef void (*WeightRemapFn)(float *w0, float *w1, float *w2, TiledImage *slot);

enum Finish { kFinishNone, kFinishSwapAxes, kFinishTilt35, kFinishTilt30 };

struct ConformalRow {
    int32_t solidId;
    FaceMapperFn mapper; /* or null */
    int32_t variant;
    WeightRemapFn remap; /* with a null mapper: remap, interpolate, finish */
    Finish finish;
    int32_t regionDivisor; /* region = face / divisor for the remaps */
};

const ConformalRow kRows[] = {
    {30, ConformalFaceMap30, 0, nullptr, kFinishNone, 1},
    {31, ConformalFaceMap30, 1, nullptr, kFinishNone, 1},
    {32, ConformalFaceMap32, 0, nullptr, kFinishNone, 1},
    {33, ConformalFaceMap32, 1, nullptr, kFinishNone, 1},
    {35, ConformalFaceMap32, 2, nullptr, kFinishNone, 1},
    {34, ConformalFaceMap34, 2, nullptr, kFinishNone, 1},
    {36, ConformalFaceMap36, 0, nullptr, kFinishNone, 1},
    {65, ConformalFaceMap36, 0, nullptr, kFinishNone, 1},
    {37, ConformalFaceMap36, 1, nullptr, kFinishNone, 1},
    {40, ConformalFaceMap40, 0, nullptr, kFinishNone, 1},
    {41, ConformalFaceMap41, 0, nullptr, kFinishNone, 1},
    {42, ConformalFaceMap42, 0, nullptr, kFinishNone, 1},
    {70, ConformalFaceMap42, 0, nullptr, kFinishNone, 1},
    {58, ConformalFaceMap58, 0, nullptr, kFinishNone, 1},
    {59, ConformalFaceMap59, 0, nullptr, kFinishNone, 1},
    {71, ConformalFaceMap71, 0, nullptr, kFinishNone, 1},
    {52, ConformalFaceMap52, 1, nullptr, kFinishNone, 1},
    {53, ConformalFaceMap52, 2, nullptr, kFinishNone, 1},
    {54, TetraConformalMap54, 0, nullptr, kFinishNone, 1},
    {55, OctaConformalMap55, 0, nullptr, kFinishNone, 1},
    {56, OctaConformalMap56, 0, nullptr, kFinishNone, 1},
    {43, TriangleFaceMap43, 0, nullptr, kFinishNone, 1},
    {61, TriangleFaceMap43, 0, nullptr, kFinishNone, 1},
    {38, nullptr, 0, TableBarycentric6, kFinishSwapAxes, 1},
    {39, nullptr, 0, TableBarycentric6, kFinishSwapAxes, 1},
    {67, nullptr, 0, TableBarycentric13, kFinishNone, 1},
    {68, nullptr, 0, TableBarycentric13, kFinishNone, 1},
    {69, nullptr, 0, TableBarycentric14, kFinishNone, 1},
    {72, nullptr, 0, TableBarycentric15, kFinishNone, 10},
    {57, nullptr, 0, TableBarycentric2, kFinishNone, 1},
    {46, nullptr, 0, TableBarycentric2, kFinishTilt35, 1},
    {66, nullptr, 0, TableBarycentric2, kFinishTilt35, 1},
    {47, nullptr, 0, TableBarycentric2, kFinishTilt30, 1},
    {51, nullptr, 0, TableBarycentric2, kFinishTilt30, 1},
};
} // namespace

void MapConformalNetPoint(const NetModel *model, int32_t triangle, float w0, float w1, float w2,
                          float x, float y, const void *, TiledImage *slot, Vec3f *direction,
                          uint8_t *outside, FaceLookupState *state)
{
    int32_t id = NetSolidId(model);
    int32_t region = 0;
    if (id == 60 || id == 64) {
        SquareFaceMap60(triangle, w0, w1, w2, x, y, direction, model, slot, &region, outside);
    } else if (id == 62 || id == 63) {
        *direction = InterpolateTrianglePointF(triangle, w0, w1, w2, model);
        CubeWarpMap62(direction, slot);
        region = NetTriangleFace(model, triangle);
    } else {
        const ConformalRow *row = nullptr;
        for (const ConformalRow &r : kRows)
            if (r.solidId == id) row = &r;
        if (!row) {
            *outside = 1; // a conformal net without a mapper shows nothing
            return;
        }
        if (row->mapper) {
            row->mapper(triangle, w0, w1, w2, direction, model, slot, row->variant, &region,
                        outside);
        } else {
            row->remap(&w0, &w1, &w2, slot);
            *direction = InterpolateTrianglePointF(triangle, w0, w1, w2, model);
            if (row->finish == kFinishSwapAxes) SwapAxesXY(direction);
            if (row->finish == kFinishTilt35) TiltDirection35(direction);
            if (row->finish == kFinishTilt30) TiltDirection30(direction);
            region = NetTriangleFace(model, triangle) / row->regionDivisor;
        }
    }
    if (state) state->region = region;
}
