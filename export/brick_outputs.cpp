// The brick sphere's outputs: the plan's layer producer and its squares, the
// statistics page, the LDraw file, and the command that writes them.
#include "export/brick_outputs.h"

#include <cstdio>
#include <cstring>

#include "base/paths.h"
#include "base/text.h"
#include "export/export_commands.h"
#include "export/export_jobs.h"
#include "export/export_status.h"
#include "export/export_ui_deps.h"
#include "export/text_output.h"
#include "frame/frame_globals.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "images/tiled_image.h"
#include "platform/clock.h"
#include "platform/host_export.h"
#include "render/brick_sphere.h"
#include "render/host_exchange.h"
#include "render/render_pool.h"

namespace {

const char kCrLf[] = "\r\n";

// An 8-bit channel value as the image's pixel type stores it.
int32_t PlanChannel(PixelType type, int32_t v, bool alpha)
{
    switch (type) {
    // Spreads 0..255 over 0..32768 by filling the seven low bits from v itself: 128 gives 16384 +
    // 64 = 16448. 255 is a separate case because the formula would stop at 32767.
    case PixelType::Rgba16: return v >= 255 ? 32768 : (v << 7) | (v >> 1);
    case PixelType::RgbaFloat: {
        // The float travels as its bit pattern because PutPixelInts takes integers. Alpha ignores
        // v and is stored as 1.
        float f = alpha ? 1.0f : (float)v / 255.0f;
        int32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return bits;
    }
    default: return v;
    }
}

void PutPlanPixel(TiledImage *image, int32_t x, int32_t y, const int32_t rgb[3])
{
    PixelType t = image->pixelType;
    PutPixelInts(x, y, image, 0, PlanChannel(t, rgb[0], false), PlanChannel(t, rgb[1], false),
                 PlanChannel(t, rgb[2], false), PlanChannel(t, 255, true));
}

// A part line: colour, position, the identity rotation and the part file.
void PutLDrawPart(TextOutput *out, const BrickGrid *g, int32_t x, int32_t y, int32_t z, int32_t x0,
                  int32_t y0, int32_t z0)
{
    int32_t colour = BrickCellColor(g, x, y, z);
    // Colour 0 is an empty cell and gets no line.
    if (colour == 0) return;
    char line[128];
    // A cell is 20 units wide and layerHeight tall. Y and Z are subtracted, so higher layers get a
    // smaller Y and later rows a smaller Z: with x0 = -100 and z0 = 100, the cell at x = 3, y = 2
    // lands at X -40, Z 60.
    snprintf(line, sizeof line, "1 %d %d %d %d 1 0 0 0 1 0 0 0 1 %s\r\n",
             (int)GetLDrawColorCode(colour), (int)(x0 + 20 * x), (int)(y0 - g->layerHeight * z),
             (int)(z0 - 20 * y), g->plates ? "3024.DAT" : "3005.DAT");
    PutText(out, line);
}

// The derived path of the page or the model; false (and the failure shown)
// when it does not fit.
bool DerivedPath(const PathRecord *plan, const char *extension, PathRecord *out)
{
    if (PathWithExtension(plan, out, extension, false)) return true;
    // The failure is shown here, so callers only return a code.
    ShowExportFailure(plan->path, kFileOpenFailed);
    return false;
}

// The file the page or the model goes to when no plan is written: a save
// dialog for the first of them that is on.
bool ChooseBrickFilesPath(SessionGlobals *globals, PathRecord *out)
{
    // With both outputs on, the page names the file, and the model's path is later derived from
    // the same choice.
    bool stats = gSettings->sphereStats != 0;
    return ChooseExportPath(globals, stats ? "Sphere statistics.html" : "Brick sphere.ldr",
                            stats ? 3 : 4,
                            stats ? "Save the sphere statistics" : "Save an LDraw file", out);
}

} // namespace

// Cells repeat every 9 pixels and neighbours share a border line; the extra pixel closes the last
// one, so 10 cells need 91.
int32_t BrickPlanSide(int32_t layers, int32_t plates)
{
    return 9 * BrickGridSide(layers, plates) + 1;
}

// Pass 0 draws the cell as empty with a grey border, and pass 1 draws only coloured cells, with a
// black one. Borders are shared, so pass 0 must cover the whole layer first, or an empty neighbour
// drawn later would turn a black edge grey.
void DrawBrickPlanCell(const BrickGrid *g, TiledImage *image, int32_t x, int32_t y, int32_t z,
                       int32_t pass)
{
    int32_t e = BrickGridHasCells(g) ? BrickCellColor(g, x, y, z) : kBrickFallbackColour;
    if (pass == 0) e = 0;
    if (pass == 1 && e == 0) return;
    // A coloured cell without the visible flag gets a black 2 x 2 dot in its centre.
    bool hidden = e != 0 && !(BrickCellFlags(g, x, y, z) & kBrickVisible);
    int32_t rgba[4];
    GetBrickDisplayRgba(e, rgba);
    static const int32_t kGrey[3] = {230, 230, 230}, kBlack[3] = {0, 0, 0};
    // The square is 10 pixels wide on a 9-pixel pitch: cell 2 covers 18 to 27 and cell 3 starts at
    // 27.
    for (int32_t i = 0; i < 10; i++)
        for (int32_t j = 0; j < 10; j++) {
            const int32_t *c = rgba;
            if (i == 0 || i == 9 || j == 0 || j == 9)
                c = e == 0 ? kGrey : kBlack;
            else if (hidden && (i == 4 || i == 5) && (j == 4 || j == 5))
                c = kBlack;
            PutPlanPixel(image, 9 * x + j, 9 * y + i, c);
        }
}

// k counts from 1, and layers must come in order: the first call builds the grid in the
// descriptor, later calls draw from it, and the call for the last layer counts its colours and
// frees it.
int16_t RenderBrickPlanLayer(SessionGlobals *globals, TiledImage *image, int32_t k, uint8_t *cancel,
                             ExportDescriptor *d)
{
    if (!globals || !globals->workStore || !gSettings || !image || !image->tiles)
        return kExportNoSurface;
    BrickGrid *grid = d->brickGrid;
    if (!grid) return kExportNoBrickGrid;
    if (k == 1) {
        int16_t built = BuildExportBrickSphere(grid, globals);
        if (built == kResultOutOfMemory) return kExportNoBrickGrid;
        if (built != kResultOk) return built;
    }
    if (!BrickGridHasCells(grid)) return kExportNoBrickGrid;
    int32_t n = BrickGridSide(grid->layers, grid->plates);
    for (int32_t pass = 0; pass < 2; pass++)
        for (int32_t y = 0; y < n; y++)
            for (int32_t x = 0; x < n; x++) DrawBrickPlanCell(grid, image, x, y, k - 1, pass);
    ReportExportLayerProgress(1.0f);
    // The abort is tested after drawing, so a cancel on the last layer still reaches the count and
    // the free below.
    if (TestHostAbort()) {
        if (cancel) *cancel = 1;
        ProgressCancelling(globals);
    }
    if (k == grid->layers) {
        // The page reads these counts when it follows the plan.
        CountBrickColors(grid, &globals->workStore->brickCounts);
        // Freed only after the count, which reads the cells.
        FreeBrickGrid(grid);
    }
    return cancel && *cancel ? kExportCancelled : kExportOk;
}

FileStatus WriteSphereStatistics(const BrickColorCounts *counts, int32_t layers,
                                 const PathRecord *path)
{
    FileStatus status = kFileOk;
    TextOutput *out = OpenTextOutput(path, &status);
    if (!out) return status;
    // Each line is formatted, then its breaks appended.  A break is CR LF
    // alone: inside <pre> a "<br>" as well would break every line twice.
    char line[128];
    // Text is cut to the line buffer before the breaks are added, so a longer text leaves no room
    // for them.
    auto put = [&](const char *text, int32_t breaks) {
        CopyText(line, sizeof line, text);
        for (int32_t i = 0; i < breaks; i++) AppendBreak(line, sizeof line);
        PutText(out, line);
    };
    char text[96];
    put("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">", 1);
    put("<html><head><title>Sphere statistics</title></head><body><pre>", 0);
    snprintf(text, sizeof text, "Cell count for %d-layer sphere:", (int)layers);
    put(text, 1);
    put("(A 2x4 brick counts as 8 cells)", 3);
    put("color      total   visible", 2);
    // Colour 0 means empty and is skipped. The last index is kBrickColourCount itself, so the
    // count arrays need one entry more than that.
    for (int32_t i = 1; i <= kBrickColourCount; i++) {
        // The widths match the heading: totals end in column 16 and visible counts in column 26.
        snprintf(text, sizeof text, "%-11s%5d     %5d", BrickColourName(i), (int)counts->total[i],
                 (int)counts->visible[i]);
        put(text, 1);
    }
    put("</pre></body></html>", 1);
    return CloseTextOutput(out);
}

FileStatus WriteLDrawFile(const BrickGrid *g, const PathRecord *path, int64_t seconds)
{
    // Tested before opening, so a grid without cells creates no file.
    if (!BrickGridHasCells(g)) return kFileOpenFailed;
    FileStatus status = kFileOk;
    TextOutput *out = OpenTextOutput(path, &status);
    if (!out) return status;
    char date[64], line[96];
    FormatDateText(date, sizeof date, seconds);
    PutText(out, "0 Brick sphere generated by Panorel 2 ");
    PutText(out, date);
    PutText(out, kCrLf);
    // The integer halves put the middle cell at the origin: n = 11 gives x0 = -100, and cell 5
    // lands at 0. An even n sits off centre: 10 cells run from -100 to 80.
    int32_t n = BrickGridSide(g->layers, g->plates), L = g->layers;
    // LDraw's vertical axis points down: the first layer has the largest Y.
    int32_t x0 = (n / 2) * -20, z0 = (n / 2) * 20, y0 = (L / 2) * g->layerHeight;
    for (int32_t k = 1; k <= L; k++) {
        // STEP separates layers, so L layers get L - 1 of them.
        if (k > 1) PutText(out, "0 STEP\r\n");
        snprintf(line, sizeof line, "0 Layer %d of %d\r\n", (int)k, (int)L);
        PutText(out, line);
        for (int32_t y = 0; y < n; y++)
            for (int32_t x = 0; x < n; x++) PutLDrawPart(out, g, x, y, k - 1, x0, y0, z0);
    }
    PutText(out, "0\r\n");
    return CloseTextOutput(out);
}

// Builds a grid of its own, because the plan's is freed with its last layer. There is no early
// return, so the grid is freed and the cursor restored on failure too.
int16_t ExportBrickLDraw(SessionGlobals *globals, const PathRecord *path)
{
    SetWaitCursor();
    BrickGrid grid = {};
    int16_t status = BuildExportBrickSphere(&grid, globals);
    if (status == kResultOutOfMemory) status = kExportNoBrickGrid;
    // Build results, export codes and file statuses share one int16_t here, so their success
    // values must stay equal and their failure codes distinct.
    if (status == kExportOk) status = WriteLDrawFile(&grid, path, PlatformSystemSeconds());
    FreeBrickGrid(&grid);
    RestoreCursor();
    return status;
}

// Writes the plan, then the page, then the model, the last two at paths derived from
// spherePlanPath. That path must therefore be settled first, by the plan's export or by the
// dialog.
int16_t ExportBrickSphereFiles(SessionGlobals *globals)
{
    if (!globals || !globals->workStore || !gSettings) return kExportNoSurface;
    SettingsRecord *s = gSettings;
    s->exportKind = kExportSpherePlan;
    // With every output off there is nothing to write: said, not done.
    if (!s->spherePlan && !s->sphereStats && !s->ldraw) {
        const HostExportRequest *request = CurrentExportRequest();
        ShowExportFailure(request && request->path ? request->path : "Sphere plan.psd",
                          kExportNothingChosen);
        return kExportNothingChosen;
    }
    int16_t first = kExportOk;
    bool counted = false;
    if (s->spherePlan) {
        // The page and the model follow only a plan that was written.
        int16_t status = ExportPsdWithDialogTo(globals, "Sphere plan.psd", &s->spherePlanPath);
        if (status != kExportOk) return status;
        // The plan's last layer has left its colour counts in the work store, so the page needs no
        // second build.
        counted = true;
    } else if (s->sphereStats || s->ldraw) {
        if (!ChooseBrickFilesPath(globals, &s->spherePlanPath)) return kExportCancelled;
    }
    if (s->sphereStats) {
        PathRecord page;
        if (!DerivedPath(&s->spherePlanPath, ".html", &page)) return kFileOpenFailed;
        int16_t status = kExportOk;
        if (!counted) {
            BrickGrid grid = {};
            status = BuildExportBrickSphere(&grid, globals);
            if (status == kResultOutOfMemory) status = kExportNoBrickGrid;
            if (status == kExportOk) CountBrickColors(&grid, &globals->workStore->brickCounts);
            FreeBrickGrid(&grid);
        }
        // A grid that could not be built writes no page.
        if (status == kExportOk)
            status = WriteSphereStatistics(&globals->workStore->brickCounts, s->brickLayers, &page);
        // A page that fails to build or write is noted and the model is still tried; only a path
        // that does not fit ends the command early.
        NoteExportFailure(&first, status, page.path);
    }
    if (s->ldraw) {
        PathRecord model;
        if (!DerivedPath(&s->spherePlanPath, ".ldr", &model))
            return first ? first : kFileOpenFailed;
        NoteExportFailure(&first, ExportBrickLDraw(globals, &model), model.path);
    }
    return first;
}
