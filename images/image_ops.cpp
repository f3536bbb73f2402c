// Copies and resampling between images, the push-pull gap fill and the test
// pattern. All of it runs on the calling thread; only the pyramid rebuilds
// that follow a change of level 0 use the pool.
#include "images/image_ops.h"

#include <cmath>

#include "images/filtered_lookup.h"
#include "images/mip_pyramid.h"
#include "images/tile_address.h"

namespace {

// Moves pixels between tiled images one at a time as four floats, which lets source and
// destination differ in storage. CopyTiledImage picks the route: a straight level copy for
// matching images, otherwise the resampler, and both end by rebuilding the destination's pyramid
// from level 0. The gap fill works inside one image and uses its coarser levels as scratch space,
// first averaging upwards and then filling downwards, so those two passes must run in that order.
// The rect copy, level copy, gap fill and test pattern do not rebuild the pyramid.
bool IsFloatType(PixelType type)
{
    return type == PixelType::GrayFloat || type == PixelType::RgbaFloat;
}

float ClampTo(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace

// Works on the same level number in both images. The rect is not clipped here, and an empty or
// inverted one copies nothing because the loops never start.
void CopyTiledImageRect(const TiledImage *source, IntRect rect, TiledImage *destination, int32_t x,
                        int32_t y, int32_t level)
{
    if (!source || !destination || !source->tiles || !destination->tiles) return;
    for (int32_t j = 0; j < rect.bottom - rect.top; j++) {
        for (int32_t i = 0; i < rect.right - rect.left; i++) {
            float c[4];
            GetPixelFloat(rect.left + i, rect.top + j, source, level, c);
            PutPixelFloat(x + i, y + j, destination, level, c);
        }
    }
}

void CopyTiledImageLevel(const TiledImage *source, TiledImage *destination, int32_t sourceLevel,
                         int32_t destinationLevel)
{
    if (!source || !destination || !source->tiles || !destination->tiles) return;
    // The level copy is for one pixel type; a pair of different types returns with the destination
    // unchanged, which is why CopyTiledImage tests the types before choosing this route.
    if (source->pixelType != destination->pixelType) return;
    if (sourceLevel > source->lastLevel || destinationLevel > destination->lastLevel) return;
    // The smaller extent wins on each axis separately: a 100 x 50 level copied to a 64 x 80 one
    // moves 64 x 50 pixels and leaves the rest of the destination as it was.
    int32_t w = source->levelWidth[sourceLevel] < destination->levelWidth[destinationLevel]
                    ? source->levelWidth[sourceLevel]
                    : destination->levelWidth[destinationLevel];
    int32_t h = source->levelHeight[sourceLevel] < destination->levelHeight[destinationLevel]
                    ? source->levelHeight[sourceLevel]
                    : destination->levelHeight[destinationLevel];
    for (int32_t y = 0; y < h; y++) {
        for (int32_t x = 0; x < w; x++) {
            float c[4];
            GetPixelFloat(x, y, source, sourceLevel, c);
            PutPixelFloat(x, y, destination, destinationLevel, c);
        }
    }
}

// Stretches the whole source over destinationRect: u and v run across the full picture, and
// sourceRect serves only to give the width ratio that selects the level.
static void ResampleTiledImage(const TiledImage *source, TiledImage *destination,
                               IntRect sourceRect, IntRect destinationRect, float bias)
{
    if (!source || !destination || !source->tiles || !destination->tiles) return;
    int32_t dw = destinationRect.right - destinationRect.left;
    int32_t dh = destinationRect.bottom - destinationRect.top;
    if (dw <= 0 || dh <= 0) return;
    float ratio = (float)(sourceRect.right - sourceRect.left) / (float)dw;
    // Each halving of the width is one level. From 1024 to 256 pixels the ratio is 4, log2 gives
    // 2, and a bias of 0.5 makes it 1.5: levels 1 and 2 blended half and half. Enlarging gives a
    // negative value, which the clamp turns into level 0.
    float level = std::log2(ratio) - bias;
    level = ClampTo(level, 0.0f, (float)source->lastLevel);
    int32_t n = (int32_t)level;
    float fraction = level - (float)n;
    bool floatDestination = IsFloatType(destination->pixelType);
    for (int32_t r = 0; r < dh; r++) {
        for (int32_t c = 0; c < dw; c++) {
            float u, v, colour[4];
            PixelCentreToUnit(c, r, &u, &v, dw, dh);
            SampleTiledImageNormalised(source, n, fraction, u, v, colour);
            // Float images may hold colours above 1, so their colour range is wider, while alpha
            // stays within 0 to 1 for either kind of destination.
            if (floatDestination) {
                for (int k = 0; k < 3; k++) colour[k] = ClampTo(colour[k], 0.0f, 65535.0f);
                colour[3] = ClampTo(colour[3], 0.0f, 1.0f);
            } else {
                for (int k = 0; k < 4; k++) colour[k] = ClampTo(colour[k], 0.0f, 1.0f);
            }
            PutPixelFloat(destinationRect.left + c, destinationRect.top + r, destination, 0,
                          colour);
        }
    }
    // The loop wrote level 0 only; without this the coarser levels would still show the previous
    // picture.
    BuildImagePyramid(destination);
}

void CopyTiledImage(const TiledImage *source, TiledImage *destination)
{
    if (!source || !destination) return;
    // A level copy moves pixels only between images of one type; any other
    // pair goes through the resampler, which converts.
    if (TiledImageSameSize(source, destination) && source->pixelType == destination->pixelType) {
        CopyTiledImageLevel(source, destination, 0, 0);
        BuildImagePyramid(destination);
        return;
    }
    // The rect's fields run top, left, bottom, right, so the height comes before the width.
    IntRect s = {0, 0, source->baseHeight, source->baseWidth};
    IntRect d = {0, 0, destination->baseHeight, destination->baseWidth};
    // Half a level finer than the size ratio asks for.
    ResampleTiledImage(source, destination, s, d, 0.5f);
}

// Builds level + 1 from a cross of five pixels centred on (2x, 2y). Colours are weighted by alpha
// so that transparent pixels do not darken the average: red 0.8 at alpha 1 and red 0.2 at alpha
// 0.5 give 0.9 / 1.5 = 0.6.
static void PullAlphaWeightedLevel(TiledImage *image, int32_t level)
{
    if (!image || !image->tiles || level + 1 > image->lastLevel) return;
    static const int32_t kTaps[5][2] = {{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}};
    for (int32_t y = 0; y < image->levelHeight[level + 1]; y++) {
        for (int32_t x = 0; x < image->levelWidth[level + 1]; x++) {
            float sum[3] = {0.0f, 0.0f, 0.0f}, weight = 0.0f;
            for (const auto &t : kTaps) {
                float c[4];
                GetPixelFloat(2 * x + t[0], 2 * y + t[1], image, level, c);
                // Nearly transparent pixels count as empty, so their colour cannot spread through
                // the coarser levels when nothing better is near.
                float a = c[3] < 0.0158730159f ? 0.0f : c[3];
                for (int k = 0; k < 3; k++) sum[k] += a * c[k];
                weight += a;
            }
            float out[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            // One usable tap is enough to make the coarser pixel opaque. With none it stays
            // transparent black, which also avoids dividing by zero and leaves the gap to a still
            // coarser level.
            if (weight > 0.0f) {
                for (int k = 0; k < 3; k++) out[k] = sum[k] / weight;
                out[3] = 1.0f;
            }
            PutPixelFloat(x, y, image, level + 1, out);
        }
    }
}

// Replaces the gaps of one level with colours from level + 1, which must already be filled itself.
// Pixels above the alpha threshold keep their colour and merely become opaque.
static void PushFillFromCoarser(TiledImage *image, int32_t level)
{
    if (!image || !image->tiles || level + 1 > image->lastLevel) return;
    float hi = IsFloatType(image->pixelType) ? 65535.0f : 1.0f;
    for (int32_t y = 0; y < image->levelHeight[level]; y++) {
        for (int32_t x = 0; x < image->levelWidth[level]; x++) {
            float c[4];
            GetPixelFloat(x, y, image, level, c);
            if (c[3] <= 0.02f) {
                // Fraction 0 keeps the sample on level + 1 alone. The integer halving maps pixels
                // 6 and 7 both to coarser pixel 3, matching the 2x centres of the pull.
                SampleTiledImageAtPixel(image, level + 1, 0.0f, (float)(x / 2), (float)(y / 2), c);
                for (int k = 0; k < 3; k++) c[k] = ClampTo(c[k], 0.0f, hi);
            }
            c[3] = 1.0f;
            PutPixelFloat(x, y, image, level, c);
        }
    }
}

void FillGapsPushPull(TiledImage *image)
{
    if (!image || !image->tiles || image->lastLevel == 0) return;
    // Pull runs from fine to coarse because each level is averaged from the one just written; push
    // then runs back so that each gap reads a finished level. An image with a single level has no
    // coarser source and is left alone.
    for (int32_t level = 0; level < image->lastLevel; level++) PullAlphaWeightedLevel(image, level);
    for (int32_t level = image->lastLevel - 1; level >= 0; level--)
        PushFillFromCoarser(image, level);
}

void FillTestPattern(TiledImage *image)
{
    if (!image || !image->tiles) return;
    for (int32_t y = 0; y < image->levelHeight[0]; y++) {
        for (int32_t x = 0; x < image->levelWidth[0]; x++) {
            int32_t t = x ^ y;
            // The channels are the same ramp shifted by about a third of 256, wrapping at 256. At
            // x = 5, y = 3, t is 6 and the colour is 6, 91, 176; the mask also brings the negative
            // 6 - 86 back into range.
            int32_t rgb[3] = {t & 255, (t + 85) & 255, (t - 86) & 255};
            switch (image->pixelType) {
            case PixelType::Gray8:
            case PixelType::Rgba8: PutPixelInts(x, y, image, 0, rgb[0], rgb[1], rgb[2], 255); break;
            case PixelType::GrayFloat:
            case PixelType::RgbaFloat:
                // For float pixels PutPixelInts is handed the bit patterns of the floats, not
                // their values, hence FloatBits around each channel.
                PutPixelInts(x, y, image, 0, (int32_t)FloatBits(rgb[0] / 255.0f),
                             (int32_t)FloatBits(rgb[1] / 255.0f),
                             (int32_t)FloatBits(rgb[2] / 255.0f), (int32_t)FloatBits(1.0f));
                break;
            default:
                PutPixelInts(x, y, image, 0, rgb[0] * 128, rgb[1] * 128, rgb[2] * 128, 255 * 128);
                break;
            }
        }
    }
}
