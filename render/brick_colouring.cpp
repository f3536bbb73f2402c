// The brick sphere's colours: sampling the source in a cell's directions
// through the input projection, the majority vote of a cell's sub-samples,
// the 3-D error diffusion and the colours of hidden cells.  Host's thread.
#include <cmath>

#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "images/tiled_image.h"
#include "polyhedra/face_lookup_state.h"
#include "projections/input_projection.h"
#include "projections/plane_view.h"
#include "projections/vec3.h"
#include "projections/view_rotation.h"
#include "render/brick_sphere.h"
#include "render/job_setup.h"

namespace {

// A channel of a float source as 0..255: round(255 v), clamped; NaN gives 0.
int32_t FloatChannel(float v)
{
    float c = std::round(255.0f * v);
    if (!(c > 0.0f)) return 0;
    return c > 255.0f ? 255 : (int32_t)c;
}

// The pixel of level 0 under (u, v) as four channels 0..255.
void ReadSourcePixel(const TiledImage *image, float u, float v, int32_t out[4])
{
    int32_t w = image->baseWidth, h = image->baseHeight;
    int32_t x = (int32_t)(u * (float)(w - 1)), y = (int32_t)(v * (float)(h - 1));
    x = x < 0 ? 0 : x >= w ? w - 1 : x;
    y = y < 0 ? 0 : y >= h ? h - 1 : y;
    switch (image->pixelType) {
    case PixelType::RgbaFloat:
    case PixelType::GrayFloat: {
        // The channels as values, not as the bit patterns that the integer
        // accessors carry them in; a transparent pixel is one of alpha <= 0.
        float c[4];
        GetPixelFloat(x, y, image, 0, c);
        for (int32_t k = 0; k < 3; k++) out[k] = FloatChannel(c[k]);
        out[3] = c[3] > 0.0f ? (FloatChannel(c[3]) > 0 ? FloatChannel(c[3]) : 1) : 0;
        return;
    }
    case PixelType::Gray16:
    case PixelType::Gray16Raw:
    case PixelType::Rgba16:
        GetPixelChannels(x, y, image, 0, &out[0], &out[1], &out[2], &out[3]);
        for (int32_t k = 0; k < 4; k++) {
            int32_t c = (out[k] + 1) >> 7;
            out[k] = c > 255 ? 255 : c;
        }
        return;
    default: GetPixelChannels(x, y, image, 0, &out[0], &out[1], &out[2], &out[3]); return;
    }
}

void SetLastSample(BrickGrid *g, int32_t r, int32_t gr, int32_t b, int32_t a)
{
    g->lastSample[0] = r;
    g->lastSample[1] = gr;
    g->lastSample[2] = b;
    g->lastSample[3] = a;
}

void SetMatchSample(BrickGrid *g, int32_t colour)
{
    int32_t m[3];
    GetBrickMatchRgb(colour, m);
    SetLastSample(g, m[0], m[1], m[2], 255);
}

BrickCell *Cell(BrickGrid *g, int32_t x, int32_t y, int32_t z)
{
    int32_t i = BrickCellIndex(g, x, y, z);
    return i < 0 ? nullptr : &g->cells[i];
}

// Sum of the exposures of the neighbours inside the grid not yet fixed.
int32_t SumOpenNeighbourExposure(BrickGrid *g, int32_t x, int32_t y, int32_t z)
{
    int32_t total = 0;
    for (int32_t k = -1; k <= 1; k++)
        for (int32_t j = -1; j <= 1; j++)
            for (int32_t i = -1; i <= 1; i++) {
                const BrickCell *c = (i || j || k) ? Cell(g, x + i, y + j, z + k) : nullptr;
                if (c && !(c->flags & kBrickFixed)) total += c->exposure;
            }
    return total;
}

// Hands the error to the open, exposed neighbours by their share of total.
// A cell takes error from at most 13 fixed neighbours of at most 6 x 255
// each, so the 16-bit sums cannot wrap.
void SpreadBrickError(BrickGrid *g, int32_t x, int32_t y, int32_t z, int32_t er, int32_t eg,
                      int32_t eb, int32_t total)
{
    if (total == 0) return;
    for (int32_t k = -1; k <= 1; k++)
        for (int32_t j = -1; j <= 1; j++)
            for (int32_t i = -1; i <= 1; i++) {
                BrickCell *c = (i || j || k) ? Cell(g, x + i, y + j, z + k) : nullptr;
                if (!c || (c->flags & kBrickFixed) || c->exposure == 0) continue;
                int32_t u = c->exposure;
                c->error[0] = (int16_t)(c->error[0] + er * u / total);
                c->error[1] = (int16_t)(c->error[1] + eg * u / total);
                c->error[2] = (int16_t)(c->error[2] + eb * u / total);
            }
}

int32_t Clamp255(int32_t v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

int32_t MostVoted(const int32_t votes[kBrickColourCount + 1])
{
    int32_t best = 0;
    for (int32_t i = 1; i <= kBrickColourCount; i++)
        if (votes[i] > votes[best]) best = i;
    return best;
}

// A filled, visible neighbour's colour gets a vote.
void VoteFor(const BrickGrid *g, int32_t x, int32_t y, int32_t z, int32_t votes[])
{
    int32_t colour = BrickCellColor(g, x, y, z);
    if (colour > 0 && colour <= kBrickColourCount && (BrickCellFlags(g, x, y, z) & kBrickVisible))
        votes[colour]++;
}

} // namespace

int32_t SampleBrickColor(BrickGrid *g, SessionGlobals *globals, float fx, float fy, float fz,
                         const ViewRotation *rotation)
{
    const SettingsRecord *s = gSettings;
    // The grid's y axis is the direction's x, its z axis (up) the direction's
    // y and its x axis the direction's z.
    Vec3f d = Vec3fMake(fy, fz, fx);
    Vec3fNormalize(&d);
    float width, height, aspect;
    ImageAspect(&globals->filterRect, &width, &height, &aspect);
    FaceLookupState lookup;
    const NetModel *inputNet = nullptr;
    if (IsSoccerInput(s->inputProjection)) {
        ResetFaceLookupState(&lookup);
        inputNet = globals->inputNet;
    }
    if (s->anamorphosis == 1) HalfSpaceDirection(&d);
    ApplyOrientation(rotation, -1, &d);
    float u = 0.0f, v = 0.0f, alphaFactor = 1.0f;
    uint8_t outside = 0;
    int32_t image = -1, region = 2;
    WorkStore *ws = globals->workStore;
    MapDirectionToSource(s->inputProjection, s->flip, aspect, d, &u, &v, &outside,
                         ws ? &ws->mollweideTable : nullptr, &image, &region, &alphaFactor,
                         inputNet, &lookup);
    // A cross input's directions fall on its cube faces, as in the render.
    const TiledImage *source = &globals->sourceImage;
    if (image >= 0) source = image <= 5 ? &globals->cubeFaces[image] : nullptr;
    if (outside || !source || !source->tiles || source->baseWidth < 1 || source->baseHeight < 1) {
        // No colour from here: the sample is transparent, so that a cell's
        // mean colour never takes in an earlier sample's.
        SetLastSample(g, 0, 0, 0, 0);
        return kBrickFallbackColour;
    }
    int32_t c[4];
    ReadSourcePixel(source, u, v, c);
    SetLastSample(g, c[0], c[1], c[2], c[3]);
    if (c[3] == 0) return kBrickFallbackColour;
    return NearestBrickColor(c[0], c[1], c[2], g->colourMask);
}

int32_t SampleBrickCell(BrickGrid *g, SessionGlobals *globals, int32_t x, int32_t y, int32_t z,
                        const ViewRotation *rotation)
{
    int32_t votes[kBrickColourCount + 1] = {};
    int32_t sum[3] = {0, 0, 0}, count = 0;
    // The 27 sub-samples sit at 1/6, 2/6 and 3/6 of the cell along each axis.
    for (int32_t i = 0; i < 3; i++)
        for (int32_t j = 0; j < 3; j++)
            for (int32_t k = 0; k < 3; k++) {
                float fx = ((float)x + (float)(i + 1) / 6.0f) / (float)g->nx - 0.5f;
                float fy = ((float)y + (float)(j + 1) / 6.0f) / (float)g->ny - 0.5f;
                float fz = ((float)z + (float)(k + 1) / 6.0f) / (float)g->nz - 0.5f;
                int32_t colour = SampleBrickColor(g, globals, fx, fy, fz, rotation);
                votes[colour < 0 ? 0 : colour > kBrickColourCount ? kBrickColourCount : colour]++;
                if (g->lastSample[3] != 0) {
                    for (int32_t c = 0; c < 3; c++) sum[c] += g->lastSample[c];
                    count++;
                }
            }
    if (count == 0) {
        SetMatchSample(g, kBrickFallbackColour);
        return kBrickFallbackColour;
    }
    SetLastSample(g, sum[0] / count, sum[1] / count, sum[2] / count, 255);
    return MostVoted(votes);
}

void DitherBrickCell(BrickGrid *g, SessionGlobals *globals, int32_t x, int32_t y, int32_t z,
                     const ViewRotation *rotation)
{
    BrickCell *cell = Cell(g, x, y, z);
    if (!cell || !(cell->flags & kBrickColourBits) || IsBrickCellCovered(g, x, y, z)) return;
    SampleBrickCell(g, globals, x, y, z, rotation);
    int32_t rgb[3];
    for (int32_t c = 0; c < 3; c++) rgb[c] = Clamp255(g->lastSample[c] + cell->error[c]);
    int32_t colour = NearestBrickColor(rgb[0], rgb[1], rgb[2], g->colourMask);
    cell->flags = (uint8_t)((cell->flags & ~kBrickColourBits) | colour | kBrickFixed);
    int32_t m[3];
    GetBrickMatchRgb(colour, m);
    int32_t e = cell->exposure;
    SpreadBrickError(g, x, y, z, e * (rgb[0] - m[0]), e * (rgb[1] - m[1]), e * (rgb[2] - m[2]),
                     SumOpenNeighbourExposure(g, x, y, z));
}

int32_t NeighbourBrickColor(const BrickGrid *g, int32_t x, int32_t y, int32_t z)
{
    int32_t votes[kBrickColourCount + 1] = {};
    for (int32_t ring = 1; ring <= 3; ring++) {
        VoteFor(g, x - ring, y, z, votes);
        VoteFor(g, x + ring, y, z, votes);
        VoteFor(g, x, y - ring, z, votes);
        VoteFor(g, x, y + ring, z, votes);
        if (MostVoted(votes) != 0) return MostVoted(votes);
    }
    VoteFor(g, x, y, z - 1, votes);
    VoteFor(g, x, y, z + 1, votes);
    if (MostVoted(votes) == 0) votes[kBrickFallbackColour]++;
    return MostVoted(votes);
}
