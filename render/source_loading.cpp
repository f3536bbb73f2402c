// Source loading: each tile of level 0 is requested from the host as exactly
// that rectangle of its input (with one-pixel output and mask requests, so
// that the host prepares no output buffer), and the host's interleaved
// samples are converted into the tile: by bands of rows on the host's thread
// and a few helpers started once per load, all done before the next request
// (the host's buffer is valid until then).
#include "render/source_loading.h"

#include "frame/frame_globals.h"
#include "frame/host_access.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "images/mip_pyramid.h"
#include "images/tile_address.h"
#include "platform/cpu.h"
#include "platform/filter_record.h"
#include "platform/threads.h"
#include "render/host_exchange.h"
#include "render/host_region.h"
#include "render/input_modes.h"
#include "render/preview_region.h"
#include "render/render_driver.h"

namespace {

int32_t HostDepthCode()
{
    if (HostIs32Bit()) return 32;
    if (HostIs16Bit()) return 16;
    return 8;
}

} // namespace

static void ConvertHostTileRows(TiledImage *image, int32_t n, int32_t firstRow, int32_t endRow)
{
    FilterRecord *record = gFilterRecord;
    if (!image || !image->tiles || n < 0 || n >= image->tileCount || !record) return;
    int32_t depth = HostDepthCode();
    PixelType want = depth == 32   ? PixelType::RgbaFloat
                     : depth == 16 ? PixelType::Rgba16
                                   : PixelType::Rgba8;
    if (image->pixelType != want) return;
    TileDescriptor &tile = image->tiles[n];
    const unsigned char *in = (const unsigned char *)record->inData;
    if (!tile.pixels || !in) return;
    int32_t sampleBytes = depth / 8;
    int32_t stride = record->inHiPlane - record->inLoPlane + 1; // samples per pixel
    if (stride < 1) return;
    bool grey = record->planes < 3 || stride < 3;
    // The transparency plane must lie inside the pixel the host delivers.
    bool alpha = (record->filterCase == 4 || record->filterCase == 5) &&
                 record->inLayerPlanes >= 0 && record->inLayerPlanes < stride;
    int32_t alphaIndex = record->inLayerPlanes;
    int64_t pixelBytes = (int64_t)stride * sampleBytes;
    if (endRow > tile.height) endRow = tile.height;
    for (int32_t r = firstRow < 0 ? 0 : firstRow; r < endRow; r++) {
        const unsigned char *row = in + (int64_t)r * record->inRowBytes;
        unsigned char *out = tile.pixels + (int64_t)r * tile.width * image->bytesPerPixel;
        for (int32_t x = 0; x < tile.width; x++) {
            const unsigned char *p = row + x * pixelBytes;
            int32_t i1 = grey ? 0 : 1, i2 = grey ? 0 : 2;
            if (depth == 8) {
                uint32_t a = alpha ? p[alphaIndex] : 255;
                StoreU32(out + 4 * x, ((uint32_t)p[0] << 24) | ((uint32_t)p[i1] << 16) |
                                          ((uint32_t)p[i2] << 8) | a);
            } else if (depth == 16) {
                uint16_t a = alpha ? LoadU16(p + 2 * alphaIndex) : 32768;
                unsigned char *q = out + 8 * x;
                StoreU16(q, LoadU16(p));
                StoreU16(q + 2, LoadU16(p + 2 * i1));
                StoreU16(q + 4, LoadU16(p + 2 * i2));
                StoreU16(q + 6, a);
            } else {
                float a = alpha ? LoadF32(p + 4 * alphaIndex) : 1.0f;
                unsigned char *q = out + 16 * x;
                StoreF32(q, LoadF32(p));
                StoreF32(q + 4, LoadF32(p + 4 * i1));
                StoreF32(q + 8, LoadF32(p + 4 * i2));
                StoreF32(q + 12, a);
            }
        }
    }
}

void ConvertHostTile(TiledImage *image, int32_t n)
{
    ConvertHostTileRows(image, n, 0, INT32_MAX);
}

namespace {

// Helpers that convert bands of a tile's rows while the host's thread converts
// the first band. Each waits on its go event, converts the band it was given
// and signals done; stop ends it.
constexpr int32_t kMaxConvertHelpers = 7;

struct ConvertCrew;

struct ConvertHelper {
    ConvertCrew *crew = nullptr;
    PlatformThread *thread = nullptr;
    PlatformEvent *go = nullptr, *done = nullptr;
    int32_t firstRow = 0, endRow = 0;
};

struct ConvertCrew {
    TiledImage *image = nullptr;
    int32_t tile = 0;
    bool stop = false;
    int32_t helpers = 0;
    ConvertHelper helper[kMaxConvertHelpers];
};

void RunConvertHelper(void *argument)
{
    ConvertHelper *h = (ConvertHelper *)argument;
    for (;;) {
        PlatformWaitEvent(h->go, kPlatformWaitForever);
        if (h->crew->stop) return;
        ConvertHostTileRows(h->crew->image, h->crew->tile, h->firstRow, h->endRow);
        PlatformSignalEvent(h->done);
    }
}

// Starts up to one helper per further processor (none on one processor, or
// when threads or events cannot be had: the host's thread then converts alone).
void StartConvertCrew(ConvertCrew *crew, TiledImage *image)
{
    crew->image = image;
    int32_t wanted = PlatformProcessorCount() - 1;
    if (wanted > kMaxConvertHelpers) wanted = kMaxConvertHelpers;
    while (crew->helpers < wanted) {
        ConvertHelper &h = crew->helper[crew->helpers];
        h.crew = crew;
        h.go = PlatformCreateEvent();
        h.done = PlatformCreateEvent();
        h.thread = h.go && h.done ? PlatformStartThread(RunConvertHelper, &h, 0) : nullptr;
        if (!h.thread) {
            PlatformDestroyEvent(h.go);
            PlatformDestroyEvent(h.done);
            h.go = h.done = nullptr;
            break;
        }
        crew->helpers++;
    }
}

void StopConvertCrew(ConvertCrew *crew)
{
    crew->stop = true;
    for (int32_t i = 0; i < crew->helpers; i++) {
        ConvertHelper &h = crew->helper[i];
        PlatformSignalEvent(h.go);
        PlatformJoinThread(h.thread);
        PlatformDestroyEvent(h.go);
        PlatformDestroyEvent(h.done);
    }
    crew->helpers = 0;
}

// Converts tile n from the host's buffer: the rows split into equal bands, the
// first on this thread; returns when every band is done.
void ConvertTileWithCrew(ConvertCrew *crew, int32_t n)
{
    int32_t height = crew->image->tiles[n].height;
    int32_t bands = crew->helpers + 1;
    int32_t rows = (height + bands - 1) / bands;
    crew->tile = n;
    int32_t started = 0;
    for (int32_t i = 0; i < crew->helpers && rows * (i + 1) < height; i++) {
        ConvertHelper &h = crew->helper[i];
        h.firstRow = rows * (i + 1);
        h.endRow = h.firstRow + rows;
        PlatformSignalEvent(h.go);
        started++;
    }
    ConvertHostTileRows(crew->image, n, 0, rows);
    for (int32_t i = 0; i < started; i++)
        PlatformWaitEvent(crew->helper[i].done, kPlatformWaitForever);
}

} // namespace

static bool LoadHostSourceTiles(TiledImage *image)
{
    if (!image || !image->tiles) return false;
    SessionGlobals *globals = gGlobals;
    HostStateSnapshot snapshot;
    SaveHostRenderState(&snapshot, globals);
    // Making the filter area the render rectangle changes the RenderRect too:
    // it is put back with the host state, so a render's area is not lost.
    IntRect keptRenderRect = GetRenderRect();
    if (gSettings) {
        gSettings->previewPanX = 0;
        gSettings->previewPanY = 0;
    }
    SetRegionFields(HostFilterRect(), 1);
    bool ok = true;
    ConvertCrew crew;
    StartConvertCrew(&crew, image);
    for (int32_t n = image->firstTile[0]; n <= image->lastTile[0]; n++) {
        const TileDescriptor &tile = image->tiles[n];
        RequestHostTile(IntRect{tile.y0, tile.x0, tile.y0 + tile.height, tile.x0 + tile.width});
        RequestOnePixelOut();
        RequestOnePixelMask();
        CallHostAdvanceState();
        if (GetResult() != 0) {
            ok = false;
            break;
        }
        ConvertTileWithCrew(&crew, n);
    }
    StopConvertCrew(&crew);
    // Restored on failure too, so that the host is not left with a tile request.
    RestoreHostRenderState(&snapshot, globals);
    RestoreRenderRect(keptRenderRect);
    if (globals && gSettings) SetupImageRegion(globals, gSettings->previewSampling);
    return ok;
}

void LoadSourceImage(SessionGlobals *globals)
{
    if (!globals || !gSettings) return;
    TiledImage *source = &globals->sourceImage;
    // A failed load leaves the flag clear, so that the next render tries again;
    // the result word keeps the host's code.
    if (!LoadHostSourceTiles(source)) return;
    source->pixelWrapMode = SelectInputWrapMode(gSettings->inputProjection);
    source->uvEdgeMode = SelectInputEdgeMode(gSettings->inputProjection);
    BuildImagePyramid(source);
    gSettings->sourceLoaded = 1;
    SetupImageRegion(globals, gSettings->previewSampling);
}
