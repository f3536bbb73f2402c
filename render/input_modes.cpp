// Wrap and edge modes by InputProjection: full-turn pictures wrap round in x
// (equirectangular ones also cross the poles), a tiling cube face wraps both
// ways, everything else clamps.
#include "render/input_modes.h"

PixelWrapMode SelectInputWrapMode(int32_t input)
{
    switch (input) {
    case 1:  // equirectangular
    case 24: // equal-area cylinder
    case 5:  // cylindrical
    case 12: // gores: 12
    case 20: // Mercator
    case 25: // gores: 6
        return PixelWrapX;
    case 11: // tiling cube face
        return PixelWrapBoth;
    default: return PixelWrapClamp;
    }
}

UvEdgeMode SelectInputEdgeMode(int32_t input)
{
    switch (input) {
    case 1:
    case 24: return UvEdgePoles;
    case 5:
    case 12:
    case 20:
    case 25: return UvEdgeWrapU;
    default: return UvEdgeClamp;
    }
}
