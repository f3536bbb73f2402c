/* STAND-IN for the brick sphere's preview ray tracer until the brick model is
   built: every ray misses. Delete this file when the brick sphere lands. */
#include "render/output_map.h"
#include "render/render_layer.h"

uint8_t TraceBrickRay(const BrickGrid *, BrickRay, PixelSample *sample)
{
    sample->code = kSampleOutside;
    return 0;
}
