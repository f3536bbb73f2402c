// Builds the three weight sets (11-bit, 15-bit and float) of the kernel
// tables from a raw kernel evaluated per tap and phase.
#include "images/kernel_tables.h"

#include <cmath>

namespace {

const double kPi = 3.141592653;

double Lanczos2(double x)
{
    if (x <= -2.0 || x >= 2.0) return 0.0;
    if (x == 0.0) return 1.0;
    double px = kPi * x;
    return (std::sin(px) / px) * (std::sin(px / 2.0) / (px / 2.0));
}

// Normalises raw tap values of one phase into the three weight sets. The
// integer sets truncate taps 0..3 toward zero and give tap 4 the remainder,
// so every phase sums exactly to 2048 and 32768.
void StorePhase(KernelTables *tables, int32_t phase, const double raw[kKernelTaps])
{
    double k = 1.0 / (raw[0] + raw[1] + raw[2] + raw[3] + raw[4]);
    float w[kKernelTaps];
    for (int t = 0; t < 4; t++) w[t] = (float)(k * raw[t]);
    w[4] = 1.0f - (w[0] + w[1] + w[2] + w[3]);
    int32_t sum11 = 0, sum15 = 0;
    for (int t = 0; t < 4; t++) {
        int32_t w11 = (int32_t)(2048.0f * w[t]);
        int32_t w15 = (int32_t)(32768.0f * w[t]);
        tables->weights11[KernelIndex(t, phase)] = w11;
        tables->weights15[KernelIndex(t, phase)] = w15;
        sum11 += w11;
        sum15 += w15;
    }
    tables->weights11[KernelIndex(4, phase)] = 2048 - sum11;
    tables->weights15[KernelIndex(4, phase)] = 32768 - sum15;
    for (int t = 0; t < kKernelTaps; t++) tables->weightsFloat[KernelIndex(t, phase)] = w[t];
}

} // namespace

// Every TiledImage reset loads this kernel: it is computed once (25,600 sines)
// and copied after that.
void BuildLanczosKernel(KernelTables *tables)
{
    static const KernelTables lanczos = [] {
        KernelTables built;
        for (int32_t i = 0; i < kKernelPhases; i++) {
            double raw[kKernelTaps];
            for (int32_t t = 0; t < kKernelTaps; t++) {
                // Twenty sub-positions 1/21 apart average the kernel over most of a pixel.
                double s = 0.0;
                for (int32_t j = 0; j < 20; j++) s += Lanczos2(i / 128.0 - 2.0 + t - j / 21.0);
                raw[t] = s;
            }
            StorePhase(&built, i, raw);
        }
        return built;
    }();
    *tables = lanczos;
}

static void BuildGaussianKernel(KernelTables *tables)
{
    const double floorValue = std::pow(2.0, -16.0);
    for (int32_t i = 0; i < kKernelPhases; i++) {
        double raw[kKernelTaps];
        for (int32_t t = 0; t < kKernelTaps; t++) {
            double x = i / 128.0 - 2.5 + t;
            if (x < -2.0) x = -2.0;
            if (x > 2.0) x = 2.0;
            raw[t] = std::pow(2.0, -4.0 * x * x) - floorValue;
        }
        StorePhase(tables, i, raw);
    }
}

void BuildKernelTables(TiledImage *image, int32_t kind)
{
    if (kind == KernelLanczos2)
        BuildLanczosKernel(&image->kernels);
    else if (kind == KernelGaussian)
        BuildGaussianKernel(&image->kernels);
}
