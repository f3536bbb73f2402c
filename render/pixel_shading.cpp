// pixel_shading.cpp: per-pixel shading of a mapped sample grid. A pixel
// whose four corners lie in one face takes one filtered sample with the
// footprint of the mapped corners; a pixel crossed by one straight seam
// blends two samples by the area on each side, found by bisection; every
// other pixel is supersampled (41 or 49 sub-samples).
#include "render/pixel_shading.h"

#include <cmath>
#include <cstring>

#include "images/mip_sampler.h"
#include "images/tiled_image.h"
#include "render/colour_ops.h"
#include "render/job_setup.h"
#include "render/mode_shading.h"
#include "render/render_layer.h"

static float FaceHashOf(int32_t code, int32_t region, int32_t outside)
{
    return (float)code + 0.707192f * (float)region + 3.1415925f * (float)outside;
}

static float FaceHash(const PixelSample *s)
{
    return FaceHashOf(s->code, s->sourceRegion, s->outside);
}

static bool SameFace(const PixelSample *a, const PixelSample *b)
{
    return a->code == b->code && a->sourceRegion == b->sourceRegion && a->outside == b->outside;
}

// The image a sample reads: a cube face of a cross input, or the main source.
// A cube face that could not be created gives null.
static const TiledImage *SampleImage(const PixelSample *s, const RenderLayer *layer)
{
    if (s->sourceImage == -1) return layer->source;
    int32_t i = s->sourceImage < 0 ? 0 : s->sourceImage > 5 ? 5 : s->sourceImage;
    const TiledImage *face = layer->cubeFaces[i];
    return face && face->tiles && face->baseWidth > 0 ? face : nullptr;
}

static int32_t ImageWrapMode(const TiledImage *image)
{
    return image ? image->pixelWrapMode : PixelWrapClamp;
}

// Brings a difference of source positions the short way round a wrapping image.
static void FoldDifference(float *du, float *dv, int32_t wrap)
{
    if (wrap == PixelWrapBoth || wrap == PixelWrapX) {
        if (*du > 0.5f)
            *du -= 1.0f;
        else if (*du < -0.5f)
            *du += 1.0f;
    }
    if (wrap == PixelWrapBoth) {
        if (*dv > 0.5f)
            *dv -= 1.0f;
        else if (*dv < -0.5f)
            *dv += 1.0f;
    }
}

struct SourcePoint {
    float u, v;
};

static SourcePoint Reflect(const PixelSample *c, const PixelSample *x, int32_t wrap)
{
    float du = x->sourceU - c->sourceU, dv = x->sourceV - c->sourceV;
    FoldDifference(&du, &dv, wrap);
    return {c->sourceU - du, c->sourceV - dv};
}

// Footprint at grid position (gx, gy) whose mapping is c: du/dx, du/dy,
// dv/dx, dv/dy from the diagonal neighbours that lie in the same face.
static void FaceFootprint(float gx, float gy, const PixelSample *c, RenderLayer *layer, float fp[4])
{
    int32_t wrap = ImageWrapMode(SampleImage(c, layer));
    PixelSample n[4]; // lower right, upper right, lower left, upper left
    bool mapped[4] = {false, false, false, false};
    static const float kOff[4][2] = {{0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}};
    auto in = [&](int k) {
        if (!mapped[k]) {
            ComputePixelSample(gx + kOff[k][0], gy + kOff[k][1], layer, &n[k]);
            mapped[k] = true;
        }
        return SameFace(&n[k], c);
    };
    enum { LR, UR, LL, UL };
    SourcePoint f, x1, x2;
    bool found = false;
    auto sides = [&]() {
        if (in(UR)) {
            x1 = {n[UR].sourceU, n[UR].sourceV};
            x2 = Reflect(c, &n[UR], wrap);
            return true;
        }
        if (in(LL)) {
            x2 = {n[LL].sourceU, n[LL].sourceV};
            x1 = Reflect(c, &n[LL], wrap);
            return true;
        }
        return false;
    };
    if (in(LR)) {
        f = {n[LR].sourceU, n[LR].sourceV};
        found = sides();
    }
    if (!found && in(UL)) {
        f = Reflect(c, &n[UL], wrap);
        found = sides();
    }
    if (!found) {
        fp[0] = fp[1] = fp[2] = fp[3] = 0.0f;
        return;
    }
    fp[0] = f.u - x2.u; // du/dx
    fp[1] = f.u - x1.u; // du/dy
    fp[2] = f.v - x2.v; // dv/dx
    fp[3] = f.v - x1.v; // dv/dy
}

static void ClearMappingCache(MappingCache *cache)
{
    for (int i = 0; i < 4; i++) cache->key[i] = -9999.0f;
}

// Maps grid position (gx, gy) and gives its footprint, once per face per pixel.
static void CachedPixelMapping(float gx, float gy, RenderLayer *layer, PixelSample *s, float fp[4],
                               MappingCache *cache)
{
    ComputePixelSample(gx, gy, layer, s);
    if (IsFlatSample(s, layer)) {
        fp[0] = fp[1] = fp[2] = fp[3] = 0.0f;
        return;
    }
    float key = FaceHash(s);
    for (int i = 0; i < 4; i++) {
        if (cache->key[i] == -9999.0f) {
            FaceFootprint(gx, gy, s, layer, cache->footprint[i]);
            cache->key[i] = key;
            std::memcpy(fp, cache->footprint[i], 4 * sizeof(float));
            return;
        }
        if (cache->key[i] == key) {
            std::memcpy(fp, cache->footprint[i], 4 * sizeof(float));
            return;
        }
    }
    FaceFootprint(gx, gy, s, layer, fp);
}

// The image a non-flat sample reads, or null when the sample is flat or its
// cube face is missing; then out holds its flat or off-source colour.
static const TiledImage *ImageOrFlatColour(const PixelSample *s, bool flat,
                                           const RenderLayer *layer, float out[4])
{
    if (flat) {
        SampleCodeColor(s->code, layer, out);
        return nullptr;
    }
    const TiledImage *image = SampleImage(s, layer);
    if (!image) SampleCodeColor(kSampleOffSource, layer, out);
    return image;
}

// The layer colour of a mapped sub-sample (paths 0 and -1).
static void SampleAt(const PixelSample *s, const float fp[4], float sharpen, RenderLayer *layer,
                     float out[4])
{
    const TiledImage *image = ImageOrFlatColour(s, s->flat, layer, out);
    if (!image) return;
    layer->seamFlag = 0;
    SampleLevelSlot slot = {layer->samplingLevel, layer->seamFlag};
    SampleAnisotropic(fp[0], fp[2], fp[1], fp[3], s->sourceU, s->sourceV, 0, image, out, sharpen,
                      &slot);
    layer->samplingLevel = slot.level;
}

// The layer colour of pixel (x, y) from its grid corners (paths 1 and 2),
// read from the grid cell itself, which stands as the pixel's sample.
static void SampleFromCorners(const PixelSample *here, int32_t x, int32_t y, int path,
                              float sharpen, RenderLayer *layer, float out[4])
{
    const TiledImage *image = ImageOrFlatColour(here, IsFlatCode(here->code, layer), layer, out);
    if (!image) return;
    const PixelSample *left = LayerCell(layer, x - 1, y), *up = LayerCell(layer, x, y - 1);
    const PixelSample *diag = LayerCell(layer, x - 1, y - 1);
    float uL = left ? left->sourceU : -1, vL = left ? left->sourceV : -1;
    float uU = up ? up->sourceU : -1, vU = up ? up->sourceV : -1;
    float uD = diag ? diag->sourceU : -1, vD = diag ? diag->sourceV : -1;
    int32_t wrap = ImageWrapMode(image);
    float u = WrapAverageU(WrapAverageU(uL, uD, wrap), WrapAverageU(uU, here->sourceU, wrap), wrap);
    float v = WrapAverageV(WrapAverageV(vL, vD, wrap), WrapAverageV(vU, here->sourceV, wrap), wrap);
    SampleLevelSlot slot = {layer->samplingLevel, layer->seamFlag};
    if (path == 1)
        SampleAnisotropicFromNeighbours(uL, vL, uU, vU, here->sourceU, here->sourceV, u, v, image,
                                        out, sharpen, &slot);
    else
        SampleIsotropicFromNeighbours(uL, vL, uU, vU, here->sourceU, here->sourceV, u, v, image,
                                      out, sharpen, &slot);
    layer->samplingLevel = slot.level;
}

// Averages the premultiplied sub-sample colours into out (straight alpha).
static void ResolveSamples(const float sum[3], float alphaSum, int32_t count, float out[4])
{
    if (alphaSum > 0.0f) {
        for (int c = 0; c < 3; c++) out[c] = sum[c] / alphaSum;
        out[3] = alphaSum / (float)count;
    } else {
        out[0] = out[1] = out[2] = out[3] = 0.0f;
    }
}

// Paths 1 and 2: one sample of pixel (x, y) from its corners, with no
// sub-sample grid, mapping or footprint cache.
static void ShadeFromCorners(int32_t x, int32_t y, float sharpen, float out[4], RenderLayer *layer,
                             int path, ShadingRecord *rec)
{
    rec->sampleCount = 1;
    const PixelSample *here = LayerCell(layer, x, y);
    if (!here) { // transparent, and no mode shades an outside sample
        out[0] = out[1] = out[2] = out[3] = 0.0f;
        return;
    }
    float colour[4];
    SampleFromCorners(here, x, y, path, sharpen, layer, colour);
    ApplyModeShading(here, colour, layer);
    // the sums of one sub-sample, as the sub-sample grid adds them
    float sum[3];
    for (int c = 0; c < 3; c++) sum[c] = 0.0f + colour[c] * colour[3];
    ResolveSamples(sum, 0.0f + colour[3], 1, out);
}

// Shades pixel (x, y) by one path: 1 and 2 from the grid corners, -1 one
// mapped sample at local point (cx, cy), 0 the supersampling grid chosen by
// the record's seam flags.
static void ShadePixel(int32_t x, int32_t y, float cx, float cy, float sharpen, float out[4],
                       RenderLayer *layer, int path, ShadingRecord *rec)
{
    if (path == 1 || path == 2) {
        ShadeFromCorners(x, y, sharpen, out, layer, path, rec);
        return;
    }
    int kind = path == 0 ? rec->seamFlags : 0;
    int nx = 1, ny = 1;
    float step = 0.0f;
    if (kind == 1) {
        nx = 41;
        step = 1.0f / 40.0f;
    }
    if (kind == 2) {
        ny = 41;
        step = 1.0f / 40.0f;
    }
    if (kind == 3) {
        nx = ny = 7;
        step = 1.0f / 6.0f;
    }
    MappingCache cache;
    ClearMappingCache(&cache);
    float sum[3] = {0, 0, 0}, alphaSum = 0.0f;
    int32_t count = 0;
    for (int j = 0; j < ny; j++)
        for (int i = 0; i < nx; i++) {
            PixelSample s;
            float colour[4];
            float lx = kind == 0 ? cx : kind == 2 ? 0.5f : i * step;
            float ly = kind == 0 ? cy : kind == 1 ? 0.5f : j * step;
            float fp[4];
            CachedPixelMapping((float)(x - 1) + lx, (float)(y - 1) + ly, layer, &s, fp, &cache);
            SampleAt(&s, fp, sharpen, layer, colour);
            if (kind != 0) {
                // Seam positions for the outlines: the last sub-sample of each border
                // row and column that still matches the corner where it starts.
                if (j == 0 && s.code == rec->code[kCornerUL]) rec->seamUpper = lx;
                if (j == ny - 1 && s.code == rec->code[kCornerLL]) rec->seamLower = lx;
                if (i == 0 && s.code == rec->code[kCornerUL]) rec->seamLeft = ly;
                if (i == nx - 1 && s.code == rec->code[kCornerUR]) rec->seamRight = ly;
            }
            ApplyModeShading(&s, colour, layer);
            for (int c = 0; c < 3; c++) sum[c] += colour[c] * colour[3];
            alphaSum += colour[3];
            count++;
        }
    ResolveSamples(sum, alphaSum, count, out);
    rec->sampleCount = count;
}

static void ShadePixelByPath(int32_t x, int32_t y, float sharpen, float out[4], RenderLayer *layer,
                             int path, ShadingRecord *rec)
{
    ShadePixel(x, y, 0.0f, 0.0f, sharpen, out, layer, path, rec);
}

int32_t ClassifyCornerFaces(const ShadingRecord *r)
{
    float ul = r->hash[kCornerUL], ur = r->hash[kCornerUR];
    float ll = r->hash[kCornerLL], lr = r->hash[kCornerLR];
    if (ul == ur && ur == ll && ll == lr) return 0;
    if (ur == ul && lr == ll && ll != ul) return 1;
    if (ul == ll && ur == lr && ur != ul) return 2;
    if (ur == ll && ll == lr) return 3;
    if (ul == ll && ll == lr) return 4;
    if (ul == ur && ur == lr) return 5;
    if (ul == ur && ur == ll) return 6;
    return 7;
}

// Finds where the segment p0 -> p1 (pixel-local) passes from hash a to hash
// b, to 1/64. Fails when any mapped point lies in a third face.
static bool BisectFaceSeam(int32_t x, int32_t y, const float p0[2], const float p1[2], float a,
                           float b, RenderLayer *layer, float *t, float seam[2])
{
    PixelSample s;
    auto map = [&](float lx, float ly) {
        ComputePixelSample((float)(x - 1) + lx, (float)(y - 1) + ly, layer, &s);
        return FaceHash(&s);
    };
    float h0 = map(p0[0], p0[1]);
    if (h0 != a && h0 != b) return false;
    float h1 = map(p1[0], p1[1]);
    if (h1 != a && h1 != b) return false;
    float lo = 0.0f, hi = 1.0f, m = 0.5f;
    for (int k = 0; k < 6; k++) {
        m = (lo + hi) / 2.0f;
        seam[0] = p0[0] + m * (p1[0] - p0[0]);
        seam[1] = p0[1] + m * (p1[1] - p0[1]);
        float h = map(seam[0], seam[1]);
        if (h != a && h != b) return false;
        if (h == h0)
            lo = m;
        else
            hi = m;
    }
    *t = m;
    return true;
}

static bool ShadeSeamPixel(int32_t x, int32_t y, int32_t cls, float sharpen, float out[4],
                           RenderLayer *layer, ShadingRecord *rec)
{
    rec->seamUpper = rec->seamLower = rec->seamLeft = rec->seamRight = 0.5f;
    float t, seam[2], first[4], second[4];
    if (cls == 1 || cls == 2) {
        float p0[2] = {0.5f, 0.0f}, p1[2] = {0.5f, 1.0f};
        float other = rec->hash[kCornerLL];
        if (cls == 2) {
            p0[0] = 0.0f;
            p0[1] = 0.5f;
            p1[0] = 1.0f;
            p1[1] = 0.5f;
            other = rec->hash[kCornerUR];
        }
        if (!BisectFaceSeam(x, y, p0, p1, rec->hash[kCornerUL], other, layer, &t, seam))
            return false;
        ShadePixel(x, y, p0[0], p0[1], sharpen, first, layer, -1, rec);
        ShadePixel(x, y, p1[0], p1[1], sharpen, second, layer, -1, rec);
        LerpRgbaWeighted(out, first, second, 1.0f - t);
        if (cls == 1)
            rec->seamLeft = rec->seamRight = seam[1];
        else
            rec->seamUpper = rec->seamLower = seam[0];
        rec->sampleCount = 2;
        return true;
    }
    // Classes 3 to 6: one corner cut off. Corner positions and the corners at
    // the ends of its two edges (the horizontal one first).
    static const float kPos[4][2] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}}; // LR, LL, UR, UL
    static const int kOdd[7] = {0, 0, 0, kCornerUL, kCornerUR, kCornerLL, kCornerLR};
    static const int kAcross[4] = {kCornerLL, kCornerLR, kCornerUL, kCornerUR}; // same row
    static const int kAlong[4] = {kCornerUR, kCornerUL, kCornerLR, kCornerLL};  // same column
    static const int kOpposite[4] = {kCornerUL, kCornerUR, kCornerLL, kCornerLR};
    int odd = kOdd[cls], h = kAcross[odd], v = kAlong[odd];
    float t1, t2, s1[2], s2[2];
    if (!BisectFaceSeam(x, y, kPos[odd], kPos[h], rec->hash[odd], rec->hash[h], layer, &t1, s1))
        return false;
    if (!BisectFaceSeam(x, y, kPos[odd], kPos[v], rec->hash[odd], rec->hash[v], layer, &t2, s2))
        return false;
    int opp = kOpposite[odd];
    ShadePixel(x, y, kPos[odd][0], kPos[odd][1], sharpen, first, layer, -1, rec);
    ShadePixel(x, y, kPos[opp][0], kPos[opp][1], sharpen, second, layer, -1, rec);
    LerpRgbaWeighted(out, second, first, t1 * t2 / 2.0f);
    if (kPos[odd][1] == 0.0f)
        rec->seamUpper = s1[0];
    else
        rec->seamLower = s1[0];
    if (kPos[odd][0] == 0.0f)
        rec->seamLeft = s2[1];
    else
        rec->seamRight = s2[1];
    rec->sampleCount = 2;
    return true;
}

// The corners' FaceHashes, which only the seam classes and bisections read:
// a pixel inside one face never needs them.
static void FillCornerHashes(ShadingRecord *rec)
{
    for (int k = 0; k < 4; k++)
        rec->hash[k] = FaceHashOf(rec->code[k], rec->region[k], rec->outside[k]);
}

static void ShadePixelEdgeAware(int32_t x, int32_t y, float sharpen, float out[4],
                                RenderLayer *layer, ShadingRecord *rec)
{
    FillCornerHashes(rec);
    rec->seamClass = ClassifyCornerFaces(rec);
    if (rec->seamClass >= 1 && rec->seamClass <= 6 &&
        ShadeSeamPixel(x, y, rec->seamClass, sharpen, out, layer, rec))
        return;
    ShadePixelByPath(x, y, sharpen, out, layer, 0, rec);
}

static void ShadePixelBest(int32_t x, int32_t y, float sharpen, float out[4], RenderLayer *layer,
                           ShadingRecord *rec)
{
    if (rec->seamFlags == 0) {
        // Corners in one face: where nothing smaller can hide between them,
        // or where they are the plain inside of the picture and the map
        // makes no pieces, the pixel is shaded from them alone.
        if (!layer->centreMayHideAFace && rec->code[kCornerLR] == kSampleInside) {
            ShadePixelByPath(x, y, sharpen, out, layer, 1, rec);
            return;
        }
        PixelSample centre;
        ComputePixelSample((float)x - 0.5f, (float)y - 0.5f, layer, &centre);
        if (centre.code == rec->code[kCornerLR] && centre.sourceRegion == rec->region[kCornerLR] &&
            centre.outside == rec->outside[kCornerLR]) {
            ShadePixelByPath(x, y, sharpen, out, layer, 1, rec);
            return;
        }
        rec->seamFlags = 3; // a feature smaller than the pixel lies inside it
    }
    ShadePixelEdgeAware(x, y, sharpen, out, layer, rec);
}

void ShadeOutputPixel(int32_t x, int32_t y, float sharpen, RenderLayer *layer, int32_t quality,
                      ShadingRecord *rec)
{
    rec->seamFlags = 0;
    rec->sampleCount = 0;
    rec->seamClass = 0;
    rec->seamUpper = rec->seamLower = rec->seamLeft = rec->seamRight = 0.5f;
    static const int kDx[4] = {0, -1, 0, -1}, kDy[4] = {0, 0, -1, -1}; // LR, LL, UR, UL
    for (int k = 0; k < 4; k++) {
        const PixelSample *c = LayerCell(layer, x + kDx[k], y + kDy[k]);
        rec->code[k] = c ? c->code : -10003;
        rec->region[k] = c ? c->sourceRegion : -10002;
        rec->outside[k] = c ? c->outside : 0;
    }
    auto differ = [&](int a, int b) {
        return rec->code[a] != rec->code[b] || rec->region[a] != rec->region[b] ||
               rec->outside[a] != rec->outside[b];
    };
    if (differ(kCornerUL, kCornerUR) || differ(kCornerLL, kCornerLR)) rec->seamFlags |= 1;
    if (differ(kCornerUL, kCornerLL) || differ(kCornerUR, kCornerLR)) rec->seamFlags |= 2;
    layer->seamFlag = rec->seamFlags != 0;
    float *out = rec->colour;
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    if (quality == kQualityBest)
        ShadePixelBest(x, y, sharpen, out, layer, rec);
    else if (quality == kQualityBetter)
        ShadePixelByPath(x, y, sharpen, out, layer, 1, rec);
    else if (quality == kQualityGood)
        ShadePixelByPath(x, y, sharpen, out, layer, 2, rec);
}

void ShadeOutputPixelRgba(float out[4], float sharpen, int32_t x, int32_t y, RenderLayer *layer,
                          int32_t quality, ShadingRecord *rec)
{
    ShadeOutputPixel(x, y, sharpen, layer, quality, rec);
    std::memcpy(out, rec->colour, 4 * sizeof(float));
}
