// The 5 x 5 weighted sums of the RGBA interpolations, over a block of pixels
// given as its first pixel and a row pitch in bytes (a tile's memory, or a
// block gathered by the caller), in scalar code and in the processor's
// vector units. Every path gives the scalar result bit for bit. Used by the
// kernel lookups only; pure, any thread.
#pragma once

#include <cstdint>

// Block sums of one pixel type: weights are the image's 5 x 128 table of
// that type, px and py the column and row phases; out in the type's units.
using BlockSumInt = void (*)(const unsigned char *base, int64_t pitch, const int32_t *weights,
                             int32_t px, int32_t py, float out[4]);
using BlockSumFloat = void (*)(const unsigned char *base, int64_t pitch, const float *weights,
                               int32_t px, int32_t py, float out[4]);

struct BlockSums {
    BlockSumInt rgba8;       // 11-bit weights, one 32-bit sum, times 2^-22
    BlockSumInt rgba16;      // 15-bit weights, rows divided by 32768, times 2^-15
    BlockSumFloat rgbaFloat; // float weights, in floats
};

enum class BlockSumPath : int32_t {
    Scalar = 0,
    Sse41 = 1,
    Avx2 = 2,
};

// The sums of one path, or null when this build or processor lacks it.
const BlockSums *GetBlockSums(BlockSumPath path);
