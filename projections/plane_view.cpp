/* Output-plane window and pixel-to-unit conversions. */
#include "projections/plane_view.h"

#include <algorithm>

#include "base/int_rect.h"
#include "images/tiled_image.h"

// The smaller of the two fits wins, so the whole box stays in view: aspect 0.5 with a box 4 wide
// and 1 high gives min(0.25, 0.5), a span of 4 and a visible height of 2 about the box's centre.
void SetupPlaneView(PlaneView *view, double aspect, double x0, double y0, double x1, double y1)
{
    view->aspect = aspect;
    view->x0 = x0;
    view->x1 = x1;
    view->y0 = y0;
    view->y1 = y1;
    view->centre_x = (x0 + x1) / 2.0;
    view->centre_y = (y0 + y1) / 2.0;
    view->scale = std::min(1.0 / (x1 - x0), aspect / (y1 - y0));
    view->span = 1.0 / view->scale;
}

void PixelToPlane(float u, float v, const PlaneView *view, Complex *out)
{
    // The double 0.5 keeps this in double; u = 0.5 lands on centre_x.
    out->re = (u - 0.5) * view->span + view->centre_x;
    out->im = (v - 0.5) * view->aspect * view->span + view->centre_y;
}

void OutputPixelToUnit(float column, float row, float factor, float origin_x, float origin_y,
                       const TiledImage *image, float *u, float *v)
{
    // The two half-pixel terms add up to one pixel: column 0, origin 0 and width 1000 give u =
    // 0.001.
    float gx = column * factor + origin_x + 0.5f, gy = row * factor + origin_y + 0.5f;
    *u = (2.0f * gx + 1.0f) * (0.5f / (float)image->baseWidth);
    *v = (2.0f * gy + 1.0f) * (0.5f / (float)image->baseHeight);
}

void OutputPixelCentreToUnit(float column, float row, float factor, float origin_x, float origin_y,
                             const TiledImage *image, float *u, float *v)
{
    // The half is added before scaling, so factor 4 shifts by two output pixels.
    OutputPixelToUnit(column + 0.5f, row + 0.5f, factor, origin_x, origin_y, image, u, v);
}

// The rectangle's width must not be zero, as it divides the height.
void ImageAspect(const IntRect *filterRect, float *width, float *height, float *aspect)
{
    *width = (float)(filterRect->right - filterRect->left);
    *height = (float)(filterRect->bottom - filterRect->top);
    *aspect = *height / *width;
}

float WrapCoordinateIf(float value, int32_t enabled)
{
    if (enabled == 0) return value;
    // Exactly 0.5 stays; 0.7 becomes -0.3, but 1.8 only 0.8.
    if (value > 0.5f) return value - 1.0f;
    if (value < -0.5f) return value + 1.0f;
    return value;
}

float WrapCoordinateIfOne(float value, int32_t mode)
{
    // Mode 2, though non-zero, leaves the value unwrapped.
    return WrapCoordinateIf(value, mode == 1);
}
