/* The output-plane window and the conversions from output pixels to
   normalised positions (u, v in [0, 1], 0 at the left and top edges). */
#pragma once

#include <cstdint>

#include "projections/complex.h"

struct IntRect;
struct TiledImage;

/* The window of the output plane that the output picture shows. */
struct PlaneView {
    double aspect;   /* output height / width */
    double x0, x1;   /* left and right ends, plane units */
    double y0, y1;   /* lower and upper ends */
    double centre_x; /* (x0 + x1) / 2 */
    double centre_y; /* (y0 + y1) / 2 */
    double scale;    /* min(1 / (x1 - x0), aspect / (y1 - y0)) */
    double span;     /* 1 / scale */
};

/* Note the argument order: both lower ends first. */
void SetupPlaneView(PlaneView *view, double aspect, double x0, double y0, double x1, double y1);
/* Plane y grows with v, that is downwards in the picture. */
void PixelToPlane(float u, float v, const PlaneView *view, Complex *out);
/* The unit position of pixel corner (column, row) of a render target whose
   pixels are factor output pixels apart from the origin, in the image the
   caller passes (width and height of its base level). */
void OutputPixelToUnit(float column, float row, float factor, float origin_x, float origin_y,
                       const TiledImage *image, float *u, float *v);
void OutputPixelCentreToUnit(float column, float row, float factor, float origin_x, float origin_y,
                             const TiledImage *image, float *u, float *v);

/* Width, height and height / width of the image rectangle (the session's
   filter rectangle). */
void ImageAspect(const IntRect *filterRect, float *width, float *height, float *aspect);

/* Removes at most one period from a coordinate difference above 0.5 or below
   -0.5 when enabled; the One form only when mode is 1. */
float WrapCoordinateIf(float value, int32_t enabled);
float WrapCoordinateIfOne(float value, int32_t mode);
