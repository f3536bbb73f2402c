/* Helpers of the output-map tests: a RenderLayer for one mode set up the way
   the job set-up does for the mapping, and one mapped sample. */
#pragma once

#include <cmath>
#include <cstring>
#include <memory>

#include "projections/output_map.h"
#include "projections/view_rotation.h"
#include "render/render_layer.h"

struct TestLayer {
    RenderLayer layer;
    JobMapping job;
};

inline std::unique_ptr<TestLayer> MakeTestLayer(int32_t mode, float aspect = 0.5f,
                                                float fov = 90.0f, NetModel *net = nullptr)
{
    auto t = std::make_unique<TestLayer>();
    std::memset(&t->layer, 0, sizeof t->layer);
    std::memset(&t->job, 0, sizeof t->job);
    RenderLayer &l = t->layer;
    l.outputMode = mode;
    l.inputProjection = 1;
    l.aspect = aspect;
    l.sourceAspect = 0.5f;
    l.outputWidth = l.hostWidth = 1000.0f;
    l.outputHeight = l.hostHeight = 1000.0f * aspect;
    l.fieldOfView = fov;
    float f = fov / 180.0f < 0.999f ? fov / 180.0f : 0.999f;
    float f4 = fov / 360.0f < 0.999f ? fov / 360.0f : 0.999f;
    l.viewFactor = 2.0f * std::tan(f * 90.0f * 3.14159265f / 180.0f);
    l.halfViewFactor = 2.0f * std::tan(f4 * 90.0f * 3.14159265f / 180.0f);
    l.net = net;
    RotationFromDegrees(0.0f, 0.0f, 0.0f, &l.rotation);
    SetOutputExtents(net, &l.view, aspect, &l, 0, fov);
    t->job.output.lastHit = t->job.output.previousHit = -1;
    t->job.output.colourTag = -1;
    return t;
}

inline PixelSample MapAt(TestLayer *t, double u, double v)
{
    PixelSample s;
    std::memset(&s, 0, sizeof s);
    s.code = kSampleInside;
    s.sourceImage = -1;
    s.gridFace = -1;
    s.stripKind = -1;
    s.secondShade = -1.0f;
    MapOutputPixel((float)u, (float)v, &t->layer, &s, &t->job);
    return s;
}

/* The unit position of a plane point (X, Y) of the closed-form maps. */
inline void PlaneToUnit(const RenderLayer &l, double X, double Y, double *u, double *v)
{
    *u = X / l.view.span + l.view.centre_x + 0.5;
    *v = Y / (l.view.span * l.aspect) + 0.5;
}
