// render_set_preview: the preview half of the fixed render set (see
// tools/render_set.cpp). The plug-in's host runs always render at the best
// shading quality and full sampling; the dialog's preview renders at shading
// quality 1 to 3, with a sampling factor and a pan. This program sets up tile
// jobs for the preview target inside one process (the job set-up, the mapping
// pass and the tile shading, as a worker runs them) over a generated float
// source and writes every pixel's shaded colour (four floats) into
// OUT-FOLDER/preview-*.px, one file per render: a text line "panorel-px W H 4
// 32" and the floats as they stand in memory.
//
// Usage: render_set_preview OUT-FOLDER [--only SUBSTRING]
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frame/frame_globals.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "images/kernel_tables.h"
#include "images/mip_pyramid.h"
#include "images/tiled_image.h"
#include "platform/filter_record.h"
#include "render/input_prep.h"
#include "render/job_setup.h"
#include "render/render_driver.h"
#include "render/render_layer.h"

namespace {

const int32_t kWidth = 256, kHeight = 128;

struct Bench {
    SettingsRecord settings = {};
    SessionGlobals globals = {};
    std::unique_ptr<WorkStore> store{new WorkStore()};
    FilterRecord host = {};
    int16_t result = 0;
};

void MakeSource(Bench *b)
{
    TiledImage *src = &b->globals.sourceImage;
    CreateTiledImage(src, kWidth, kHeight, PixelType::RgbaFloat, PixelWrapX);
    for (int32_t y = 0; y < kHeight; y++)
        for (int32_t x = 0; x < kWidth; x++) {
            bool line = x % 16 == 0 || y % 16 == 0;
            float c[4] = {(x + 0.5f) / kWidth, (y + 0.5f) / kHeight,
                          ((x / 32 + y / 32) & 1) ? 0.8f : 0.2f, 1.0f};
            if (line) c[0] = c[1] = c[2] = 1.25f;
            PutPixelFloat(x, y, src, 0, c);
        }
    BuildKernelTables(src, KernelLanczos2);
    BuildImagePyramid(src);
}

// Renders the preview area of the current settings in tiles of 64 x 64 and
// returns four floats a pixel.
std::vector<float> RenderPreview(Bench *b, int32_t w, int32_t h)
{
    std::vector<float> out((size_t)w * h * 4);
    PrepareRenderInput(&b->globals);
    for (int32_t ty = 0; ty < h; ty += 64)
        for (int32_t tx = 0; tx < w; tx += 64) {
            IntRect job = {ty, tx, ty + 64 < h ? ty + 64 : h, tx + 64 < w ? tx + 64 : w};
            std::vector<PixelSample> grid((size_t)(job.right - job.left + 2) *
                                          (job.bottom - job.top + 2));
            std::unique_ptr<RenderLayer> layer(new RenderLayer());
            std::unique_ptr<JobMapping> mapping(new JobMapping());
            JobContext ctx = {&b->globals, &b->settings, &b->host,      b->store.get(),
                              job,         grid.data(),  mapping.get(), ty == 0 && tx == 0};
            PrepareJobLayer(&ctx, layer.get());
            RunJobLayer(layer.get(), &job);
            for (int32_t y = job.top; y < job.bottom; y++)
                for (int32_t x = job.left; x < job.right; x++)
                    std::memcpy(&out[((size_t)y * w + x) * 4], LayerCell(layer.get(), x, y)->colour,
                                4 * sizeof(float));
        }
    FreeRenderData(&b->globals);
    return out;
}

bool WriteFloats(const std::string &path, int32_t w, int32_t h, const std::vector<float> &px)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "panorel-px %d %d 4 32\n", (int)w, (int)h);
    bool ok = std::fwrite(px.data(), sizeof(float), px.size(), f) == px.size();
    return std::fclose(f) == 0 && ok;
}

struct Variant {
    int32_t quality, sampling, panX, panY;
};

std::string Num(int32_t n, int width)
{
    char b[32];
    std::snprintf(b, sizeof b, "%0*d", width, (int)n);
    return b;
}

} // namespace

int main(int argc, char **argv)
{
    std::string out, only;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            only = argv[++i];
        else if (out.empty() && argv[i][0] != '-')
            out = argv[i];
        else {
            std::fprintf(stderr, "usage: render_set_preview OUT-FOLDER [--only SUBSTRING]\n");
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: render_set_preview OUT-FOLDER [--only SUBSTRING]\n");
        return 2;
    }
    mkdir(out.c_str(), 0755);

    static Bench b;
    gSettings = &b.settings;
    gGlobals = &b.globals;
    gResultSlot = &b.result;
    gFilterRecord = &b.host;
    SetDefaultSettings();
    b.globals.workStore = b.store.get();
    b.globals.filterRect = IntRect{0, 0, kHeight, kWidth};
    b.host.planes = 4;
    b.host.depth = 32;
    b.host.filterCase = kFilterCaseEditableTransparencyNoSelection;
    b.host.inLayerPlanes = 3;
    MakeSource(&b);

    std::vector<int32_t> modes;
    for (int32_t m = 0; m <= 337; m++) modes.push_back(m);
    for (int32_t m : {800, 1038, 1042, 1043, 1045, 1047, 4035, 4043, 100335}) modes.push_back(m);
    int32_t count = 0, failures = 0;
    auto one = [&](const std::string &name, int32_t mode, Variant v) {
        if (!only.empty() && name.find(only) == std::string::npos) return;
        SetDefaultSettings();
        SettingsRecord *s = &b.settings;
        s->renderTarget = 1;
        s->outputMode = mode;
        s->previewQuality = v.quality;
        s->previewSampling = v.sampling;
        s->previewPanX = v.panX;
        s->previewPanY = v.panY;
        s->latitude = 12.0f;
        s->longitude = -33.0f;
        s->graticule = 4;
        s->indicatrix = mode % 2;
        int32_t w = kWidth / v.sampling, h = kHeight / v.sampling;
        std::vector<float> px = RenderPreview(&b, w, h);
        count++;
        if (!WriteFloats(out + "/" + name + ".px", w, h, px)) failures++;
    };
    for (int32_t m : modes) {
        one("preview-q1s2-" + Num(m, 6), m, {1, 2, 7, -3});
        one("preview-q2s1-" + Num(m, 6), m, {2, 1, 0, 0});
    }
    for (int32_t m : {1, 2, 3, 14, 16, 46, 80, 142})
        for (int32_t q = 1; q <= 3; q++)
            for (int32_t sampling = 1; sampling <= 3; sampling++)
                one("preview-grid-q" + Num(q, 1) + "s" + Num(sampling, 1) + "-" + Num(m, 3), m,
                    {q, sampling, 13 * (sampling - 1), 5 * (sampling - 1)});
    ReleaseTiledImage(&b.globals.sourceImage);
    std::printf("%d preview renders written to %s\n", (int)count, out.c_str());
    return failures ? 3 : 0;
}
