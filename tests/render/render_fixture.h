// A small render bench for the tests: settings, session and work records of
// their own, a float RGBA source built from a function of the source
// position, and a render of any area through the job set-up, the mapping
// pass, the tile shading and (optionally) the finishing into an RGBA buffer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/allocation.h"
#include "frame/frame_globals.h"
#include "frame/host_access.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "images/kernel_tables.h"
#include "images/mip_pyramid.h"
#include "images/tiled_image.h"
#include "platform/filter_record.h"
#include "render/input_modes.h"
#include "render/job_setup.h"
#include "render/render_layer.h"
#include "render/render_pool.h"
#include "render/source_image.h"

struct RenderFixture {
    SettingsRecord settings = {};
    SessionGlobals globals = {};
    std::unique_ptr<WorkStore> store{new WorkStore()};
    FilterRecord host = {};
    int16_t result = 0;
    int32_t width = 0, height = 0;

    RenderFixture()
    {
        gSettings = &settings;
        gGlobals = &globals;
        gResultSlot = &result;
        gFilterRecord = &host;
        SetDefaultSettings();
        SetMipLevelRunner(RunMipLevelPass);
        globals.workStore = store.get();
        host.planes = 4;
        host.depth = 32;
        host.filterCase = kFilterCaseEditableTransparencyNoSelection;
        host.inLayerPlanes = 3;
    }
    ~RenderFixture()
    {
        ReleaseTiledImage(&globals.sourceImage);
        FreeCubeFaceImages(&globals);
        // The row buffer that the input preparation makes sure of.
        FreeWorkBlock(&globals.rowBuffer, &globals.rowBufferHandle, HostBufferProcs());
        gSettings = nullptr;
        gGlobals = nullptr;
        gResultSlot = nullptr;
        gFilterRecord = nullptr;
        SetMipLevelRunner(nullptr);
    }

    // A w x h float source, the size of the host's image, whose pixel at normalised centre (u, v) is f(u, v).
    void MakeSource(int32_t w, int32_t h, int32_t input,
                    const std::function<void(float u, float v, float rgba[4])> &f)
    {
        width = w;
        height = h;
        globals.filterRect = IntRect{0, 0, h, w};
        settings.inputProjection = input;
        TiledImage *src = &globals.sourceImage;
        ReleaseTiledImage(src);
        CreateTiledImage(src, w, h, PixelType::RgbaFloat, SelectInputWrapMode(input));
        src->uvEdgeMode = SelectInputEdgeMode(input);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                float c[4];
                f((x + 0.5f) / w, (y + 0.5f) / h, c);
                PutPixelFloat(x, y, src, 0, c);
            }
        BuildKernelTables(src, KernelLanczos2);
        BuildImagePyramid(src);
    }

    // Shades the area (render-area pixels) tile by tile as the workers do and
    // returns its colours, row-major, four floats a pixel.
    std::vector<float> Shade(IntRect area)
    {
        int32_t w = area.right - area.left, h = area.bottom - area.top;
        std::vector<float> out((size_t)w * h * 4);
        for (int32_t ty = area.top; ty < area.bottom; ty += 256)
            for (int32_t tx = area.left; tx < area.right; tx += 256) {
                IntRect job = {ty, tx, ty + 256 < area.bottom ? ty + 256 : area.bottom,
                               tx + 256 < area.right ? tx + 256 : area.right};
                std::vector<PixelSample> grid((size_t)(job.right - job.left + 2) *
                                              (job.bottom - job.top + 2));
                std::unique_ptr<RenderLayer> layer(new RenderLayer());
                std::unique_ptr<JobMapping> mapping(new JobMapping());
                JobContext ctx = {
                    &globals, &settings,   &host,         store.get(),
                    job,      grid.data(), mapping.get(), ty == area.top && tx == area.left};
                PrepareJobLayer(&ctx, layer.get());
                RunJobLayer(layer.get(), &job);
                for (int32_t y = job.top; y < job.bottom; y++)
                    for (int32_t x = job.left; x < job.right; x++) {
                        const PixelSample *c = LayerCell(layer.get(), x, y);
                        for (int k = 0; k < 4; k++)
                            out[((size_t)(y - area.top) * w + (x - area.left)) * 4 + k] =
                                c->colour[k];
                    }
            }
        return out;
    }
    std::vector<float> ShadeAll() { return Shade(IntRect{0, 0, height, width}); }

    // A layer set up for one job over the whole area, for direct mapping calls.
    struct Probe {
        std::vector<PixelSample> grid;
        std::unique_ptr<RenderLayer> layer{new RenderLayer()};
        std::unique_ptr<JobMapping> mapping{new JobMapping()};
    };
    std::unique_ptr<Probe> MakeProbe()
    {
        std::unique_ptr<Probe> p(new Probe());
        IntRect job = {0, 0, height, width};
        p->grid.resize((size_t)(width + 2) * (height + 2));
        JobContext ctx = {&globals,       &settings,        &host, store.get(), job,
                          p->grid.data(), p->mapping.get(), true};
        PrepareJobLayer(&ctx, p->layer.get());
        return p;
    }
};
