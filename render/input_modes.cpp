// Wrap and edge modes by InputProjection: full-turn pictures wrap round in x
// (equirectangular ones also cross the poles), a tiling cube face wraps both
// ways, everything else clamps.
#include "render/input_modes.h"

#include "projections/input_projection.h"

PixelWrapMode SelectInputWrapMode(int32_t input)
{
    switch (input) {
    case kInputEquirectangular:
    case kInputEqualAreaCylinder:
    case kInputCylindrical:
    case kInputGores12:
    case kInputMercator:
    case kInputGores6: return PixelWrapX;
    case kInputTilingCubeFace: return PixelWrapBoth;
    default: return PixelWrapClamp;
    }
}

UvEdgeMode SelectInputEdgeMode(int32_t input)
{
    switch (input) {
    case kInputEquirectangular:
    case kInputEqualAreaCylinder: return UvEdgePoles;
    case kInputCylindrical:
    case kInputGores12:
    case kInputMercator:
    case kInputGores6: return UvEdgeWrapU;
    default: return UvEdgeClamp;
    }
}
