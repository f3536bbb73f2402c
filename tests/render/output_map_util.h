/* Helpers of the output mapping driver's tests: a RenderLayer for one mode,
   its output parameters set up as the job set-up does, and one sample mapped
   through MapOutputPixel. */
#pragma once

#include <cstring>
#include <memory>

#include "render/output_map.h"
#include "render/render_layer.h"
#include "tests/projections/output_test_util.h"

struct TestLayer {
    RenderLayer layer;
    JobMapping job;
};

inline std::unique_ptr<TestLayer> MakeTestLayer(int32_t mode, float aspect = 0.5f,
                                                float fov = 90.0f)
{
    auto t = std::make_unique<TestLayer>();
    std::memset(&t->layer, 0, sizeof t->layer);
    std::memset(&t->job, 0, sizeof t->job);
    RenderLayer &l = t->layer;
    l.out = MakeTestOutput(mode, aspect, fov)->out;
    l.inputProjection = kInputEquirectangular;
    l.sourceAspect = 0.5f;
    l.outputWidth = l.hostWidth = 1000.0f;
    l.outputHeight = l.hostHeight = 1000.0f * aspect;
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
