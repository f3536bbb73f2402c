// Interpolation kernel tables of a TiledImage: 5 taps x 128 phases of a
// Lanczos-2 kernel averaged over sub-positions, or of a soft Gaussian.
// Built by the thread that owns the image, before any lookup reads them.
#pragma once

#include <cstdint>

#include "images/tiled_image.h"

enum KernelKind : int32_t {
    KernelLanczos2 = 0,
    KernelGaussian = 1,
};

// Fills the image's tables with the kernel of that KernelKind (another kind
// leaves them as they were).
void BuildKernelTables(TiledImage *image, int32_t kind);
// The Lanczos-2 tables (also those of every new TiledImage).
void BuildLanczosKernel(KernelTables *tables);

// Weight of tap t at phase i in a tap-major table.
inline int32_t KernelIndex(int32_t tap, int32_t phase)
{
    return tap * kKernelPhases + phase;
}
