/* Helpers of the output-map tests: the output parameters of one mode set up
   the way the job set-up does (the map from the mode's row, the view
   factors, the window), and one output position taken through the mode's
   map, the view rotation and the input projection, as the render's mapping
   does for a mode without a net (the maps get no face lookup here). */
#pragma once

#include <cmath>
#include <cstring>
#include <memory>

#include "projections/input_projection.h"
#include "projections/output_modes.h"
#include "projections/output_params.h"
#include "projections/output_point.h"
#include "projections/view_rotation.h"

struct TestOutput {
    OutputParams out;
    int32_t inputProjection;
    float sourceAspect;
    MollweideThetaTable *lazyTableB;
};

/* faceCount: the faces of the net a views grid shows. */
inline std::unique_ptr<TestOutput> MakeTestOutput(int32_t mode, float aspect = 0.5f,
                                                  float fov = 90.0f, int32_t faceCount = 0)
{
    auto t = std::make_unique<TestOutput>();
    std::memset(t.get(), 0, sizeof *t);
    OutputParams &o = t->out;
    o.mode = mode;
    o.map = OutputModeMap(mode);
    o.aspect = aspect;
    o.fieldOfView = fov;
    o.heightRatio = 1.0f;
    float f = fov / 180.0f < 0.999f ? fov / 180.0f : 0.999f;
    float f4 = fov / 360.0f < 0.999f ? fov / 360.0f : 0.999f;
    o.viewFactor = 2.0f * std::tan(f * 90.0f * 3.14159265f / 180.0f);
    o.halfViewFactor = 2.0f * std::tan(f4 * 90.0f * 3.14159265f / 180.0f);
    RotationFromDegrees(0.0f, 0.0f, 0.0f, &o.rotation);
    SetOutputExtents(faceCount, &o.view, aspect, &o, 0, fov);
    t->inputProjection = kInputEquirectangular;
    t->sourceAspect = 0.5f;
    return t;
}

struct MappedPoint {
    /* kSampleOutside; else the override or the map's code (the inside code
       where it gave none), kSampleOffSource where the source misses */
    int32_t code;
    Vec3f direction;        /* after the view rotation */
    float sourceU, sourceV; /* -1 outside */
};

inline MappedPoint MapAt(TestOutput *t, double u, double v)
{
    OutputPoint p;
    SetOutputPoint((float)u, (float)v, &t->out, &p);
    MapResult r = StartMapResult(Vec3fMake(0, 0, 1), nullptr);
    MappedPoint m = {kSampleOutside, r.direction, -1.0f, -1.0f};
    if (!t->out.map) return m;
    t->out.map(&p, &t->out, &r);
    m.direction = r.direction;
    if (r.outside) return m;
    m.code = r.codeOverride != -1 ? r.codeOverride : r.code >= -8 ? kSampleInside : r.code;
    if (t->out.anamorphosis == kAnamorphosisBefore) HalfSpaceDirection(&m.direction);
    ApplyOrientation(&t->out.rotation, t->out.mode, &m.direction);
    if (t->out.anamorphosis == kAnamorphosisAfter) HalfSpaceDirection(&m.direction);
    uint8_t off = 0;
    int32_t image = -1, region = 0;
    float alpha = 1.0f;
    MapDirectionToSource(t->inputProjection, 0, t->sourceAspect, m.direction, &m.sourceU,
                         &m.sourceV, &off, t->lazyTableB, &image, &region, &alpha, nullptr,
                         nullptr);
    if (off) m.code = kSampleOffSource;
    return m;
}

/* The unit position of a plane point (X, Y) of the closed-form maps. */
inline void PlaneToUnit(const OutputParams &o, double X, double Y, double *u, double *v)
{
    *u = X / o.view.span + o.view.centre_x + 0.5;
    *v = Y / (o.view.span * o.aspect) + 0.5;
}
