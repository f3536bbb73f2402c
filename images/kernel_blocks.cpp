// The 5 x 5 weighted sums of the RGBA kernel lookups: scalar code, and the
// same sums with SSE4.1 and AVX2 (each function compiled for its own
// instruction set, so the program runs on any x86-64 and picks at run time).
#include "images/kernel_blocks.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PANOREL_X86_VECTORS 1
#endif

#include "images/kernel_tables.h"
#include "images/tile_address.h"

namespace {

// --- Scalar sums ---------------------------------------------------------

// Rgba8: two channels share one 64-bit word, 32 bits apart (alpha and green
// low, blue and red high): the arithmetic is exact modulo 2^64, and as each
// channel's true sum lies within +-2^31 (255 x 2048 x 2048 < 2^31 and the
// negative lobes are small) the low lane is the low 32 bits taken as signed
// and the high lane what remains.
inline void SplitLanes(uint64_t v, int32_t *low, int32_t *high)
{
    int32_t l = (int32_t)(uint32_t)v;
    *low = l;
    *high = (int32_t)((v - (uint64_t)(int64_t)l) >> 32);
}

void Rgba8Scalar(const unsigned char *base, int64_t pitch, const int32_t *w, int32_t px, int32_t py,
                 float out[4])
{
    uint64_t cw[5], rw[5];
    for (int t = 0; t < 5; t++) {
        cw[t] = (uint64_t)(int64_t)w[KernelIndex(4 - t, px)];
        rw[t] = (uint64_t)(int64_t)w[KernelIndex(4 - t, py)];
    }
    uint64_t agTotal = 0, brTotal = 0;
    for (int r = 0; r < 5; r++) {
        const unsigned char *q = base + r * pitch;
        uint64_t ag = 0, br = 0;
        for (int c = 0; c < 5; c++) {
            uint32_t word = LoadU32(q + 4 * c);
            uint64_t alphaGreen = (uint64_t)(word & 255) | ((uint64_t)((word >> 16) & 255) << 32);
            uint64_t blueRed = (uint64_t)((word >> 8) & 255) | ((uint64_t)(word >> 24) << 32);
            ag += cw[c] * alphaGreen;
            br += cw[c] * blueRed;
        }
        agTotal += rw[r] * ag;
        brTotal += rw[r] * br;
    }
    int32_t a, g, b, red;
    SplitLanes(agTotal, &a, &g);
    SplitLanes(brTotal, &b, &red);
    const float scale = 1.0f / 4194304.0f;
    out[0] = (float)red * scale;
    out[1] = (float)g * scale;
    out[2] = (float)b * scale;
    out[3] = (float)a * scale;
}

// Rgba16: four unsigned 16-bit values per pixel; 64-bit sums, so that
// values up to 65535 cannot overflow; each row divided by 32768 truncating
// toward zero.
void Rgba16Scalar(const unsigned char *base, int64_t pitch, const int32_t *w, int32_t px,
                  int32_t py, float out[4])
{
    int64_t cw[5], total[4] = {0, 0, 0, 0};
    for (int c = 0; c < 5; c++) cw[c] = w[KernelIndex(4 - c, px)];
    for (int r = 0; r < 5; r++) {
        const unsigned char *q = base + r * pitch;
        int64_t row[4] = {0, 0, 0, 0};
        for (int c = 0; c < 5; c++)
            for (int ch = 0; ch < 4; ch++) row[ch] += cw[c] * LoadU16(q + 2 * (c * 4 + ch));
        int64_t rw = w[KernelIndex(4 - r, py)];
        for (int ch = 0; ch < 4; ch++) total[ch] += rw * (row[ch] / 32768);
    }
    for (int ch = 0; ch < 4; ch++) out[ch] = (float)total[ch] * (1.0f / 32768.0f);
}

void FloatScalar(const unsigned char *base, int64_t pitch, const float *w, int32_t px, int32_t py,
                 float out[4])
{
    float cw[5], total[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int c = 0; c < 5; c++) cw[c] = w[KernelIndex(4 - c, px)];
    for (int r = 0; r < 5; r++) {
        const unsigned char *q = base + r * pitch;
        float row[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int c = 0; c < 5; c++)
            for (int ch = 0; ch < 4; ch++) row[ch] += cw[c] * LoadF32(q + 16 * c + 4 * ch);
        float rw = w[KernelIndex(4 - r, py)];
        for (int ch = 0; ch < 4; ch++) total[ch] += rw * row[ch];
    }
    for (int ch = 0; ch < 4; ch++) out[ch] = total[ch];
}

const BlockSums kScalarSums = {Rgba8Scalar, Rgba16Scalar, FloatScalar};

#if PANOREL_X86_VECTORS

// Column weights of a phase as 16-bit pairs (c0, c1), (c2, c3), (c4, 0),
// one pair per 32-bit lane, for pmaddwd.
struct PairWeights {
    int32_t w01, w23, w4;
};

inline int32_t PairOf(int32_t low, int32_t high)
{
    return (int32_t)((uint32_t)(uint16_t)low | ((uint32_t)high << 16));
}

inline PairWeights PairColumnWeights(const int32_t *w, int32_t px)
{
    int32_t c[5];
    for (int t = 0; t < 5; t++) c[t] = w[KernelIndex(4 - t, px)];
    return {PairOf(c[0], c[1]), PairOf(c[2], c[3]), PairOf(c[4], 0)};
}

// The weights of rows r and r + 1 of phase py, one in each 128-bit half, for
// the AVX2 sums that take two rows at once.
__attribute__((target("avx2"))) inline __m256i RowWeightPair(const int32_t *w, int32_t r,
                                                             int32_t py)
{
    return _mm256_setr_m128i(_mm_set1_epi32(w[KernelIndex(4 - r, py)]),
                             _mm_set1_epi32(w[KernelIndex(3 - r, py)]));
}

// The two halves of the first four rows' total added, then the fifth row
// times its weight.
__attribute__((target("avx2"))) inline __m128i AddFifthRow(__m256i total2, __m128i row4,
                                                           const int32_t *w, int32_t py)
{
    __m128i total =
        _mm_add_epi32(_mm256_castsi256_si128(total2), _mm256_extracti128_si256(total2, 1));
    return _mm_add_epi32(total, _mm_mullo_epi32(row4, _mm_set1_epi32(w[KernelIndex(0, py)])));
}

// --- Rgba8 ---------------------------------------------------------------
// A pixel's bytes are alpha, blue, green, red in memory. A shuffle widens
// the same channel of two neighbouring pixels into adjacent 16-bit lanes,
// pmaddwd multiplies them by their column weights and adds the pair, so a
// row is three multiply-adds giving (alpha, blue, green, red) in 32-bit
// lanes; each row is then multiplied by its row weight. 32-bit lanes wrap
// as the scalar sums would and the true sums fit them, so the result is the
// scalar one bit for bit. The 16-byte loads at q and q + 4 end at the
// block's fifth pixel.

#define RGBA8_MASK01 0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1
#define RGBA8_MASK23 8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1
#define RGBA8_MASK4  12, -1, -1, -1, 13, -1, -1, -1, 14, -1, -1, -1, 15, -1, -1, -1

__attribute__((target("sse4.1"))) inline __m128i Rgba8Row(const unsigned char *q, __m128i w01,
                                                          __m128i w23, __m128i w4)
{
    const __m128i m01 = _mm_setr_epi8(RGBA8_MASK01);
    const __m128i m23 = _mm_setr_epi8(RGBA8_MASK23);
    const __m128i m4 = _mm_setr_epi8(RGBA8_MASK4);
    __m128i a = _mm_loadu_si128((const __m128i *)q);
    __m128i b = _mm_loadu_si128((const __m128i *)(q + 4));
    return _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_shuffle_epi8(a, m01), w01),
                                       _mm_madd_epi16(_mm_shuffle_epi8(a, m23), w23)),
                         _mm_madd_epi16(_mm_shuffle_epi8(b, m4), w4));
}

// (alpha, blue, green, red) sums times 2^-22 into out as red, green, blue,
// alpha.
__attribute__((target("sse4.1"))) inline void StoreRgba8(__m128i total, float out[4])
{
    __m128 f = _mm_mul_ps(_mm_cvtepi32_ps(total), _mm_set1_ps(1.0f / 4194304.0f));
    _mm_storeu_ps(out, _mm_shuffle_ps(f, f, _MM_SHUFFLE(0, 1, 2, 3)));
}

__attribute__((target("sse4.1"))) void Rgba8Sse41(const unsigned char *base, int64_t pitch,
                                                  const int32_t *w, int32_t px, int32_t py,
                                                  float out[4])
{
    PairWeights cw = PairColumnWeights(w, px);
    const __m128i w01 = _mm_set1_epi32(cw.w01), w23 = _mm_set1_epi32(cw.w23),
                  w4 = _mm_set1_epi32(cw.w4);
    __m128i total = _mm_setzero_si128();
    for (int r = 0; r < 5; r++) {
        __m128i row = Rgba8Row(base + r * pitch, w01, w23, w4);
        total =
            _mm_add_epi32(total, _mm_mullo_epi32(row, _mm_set1_epi32(w[KernelIndex(4 - r, py)])));
    }
    StoreRgba8(total, out);
}

// Two rows at once, one in each 128-bit half; the fifth row as above.
__attribute__((target("avx2"))) void Rgba8Avx2(const unsigned char *base, int64_t pitch,
                                               const int32_t *w, int32_t px, int32_t py,
                                               float out[4])
{
    PairWeights cw = PairColumnWeights(w, px);
    const __m256i w01 = _mm256_set1_epi32(cw.w01), w23 = _mm256_set1_epi32(cw.w23),
                  w4 = _mm256_set1_epi32(cw.w4);
    const __m256i m01 = _mm256_setr_epi8(RGBA8_MASK01, RGBA8_MASK01);
    const __m256i m23 = _mm256_setr_epi8(RGBA8_MASK23, RGBA8_MASK23);
    const __m256i m4 = _mm256_setr_epi8(RGBA8_MASK4, RGBA8_MASK4);
    __m256i total2 = _mm256_setzero_si256();
    for (int r = 0; r < 4; r += 2) {
        const unsigned char *q = base + r * pitch;
        __m256i a = _mm256_loadu2_m128i((const __m128i *)(q + pitch), (const __m128i *)q);
        __m256i b = _mm256_loadu2_m128i((const __m128i *)(q + pitch + 4), (const __m128i *)(q + 4));
        __m256i row =
            _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(a, m01), w01),
                                              _mm256_madd_epi16(_mm256_shuffle_epi8(a, m23), w23)),
                             _mm256_madd_epi16(_mm256_shuffle_epi8(b, m4), w4));
        total2 = _mm256_add_epi32(total2, _mm256_mullo_epi32(row, RowWeightPair(w, r, py)));
    }
    __m128i row4 = Rgba8Row(base + 4 * pitch, _mm256_castsi256_si128(w01),
                            _mm256_castsi256_si128(w23), _mm256_castsi256_si128(w4));
    StoreRgba8(AddFifthRow(total2, row4, w, py), out);
}

// --- Rgba16 --------------------------------------------------------------
// Values are taken as value - 32768, which fits a signed 16-bit lane, so
// pmaddwd can multiply them. As the weights of a phase sum to exactly 32768,
// a row's true sum S is S' + 2^30 with S' the sum over the shifted values,
// and S / 32768 truncated toward zero is floor(S' / 32768) + 32768, plus one
// where S is negative and not a multiple of 32768. The second stage sums
// (row quotient - 32768) x row weight likewise and adds 2^30 back in
// doubles (exact) before the one rounding to float. Every partial sum stays
// within 32 bits while the absolute weights of a phase total at most 46000
// (the Lanczos and Gaussian tables total about 39000); other tables take the
// scalar sums.

bool PhaseFitsShiftedSums(const int32_t *w, int32_t phase)
{
    int32_t sum = 0, absSum = 0;
    for (int t = 0; t < 5; t++) {
        int32_t v = w[KernelIndex(t, phase)];
        if (v > 32767 || v < -32767) return false;
        sum += v;
        absSum += v < 0 ? -v : v;
    }
    return sum == 32768 && absSum <= 46000;
}

bool ShiftedSumsFit(const int32_t *w, int32_t px, int32_t py)
{
    return PhaseFitsShiftedSums(w, px) && PhaseFitsShiftedSums(w, py);
}

#define RGBA16_MASK01 0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15
#define RGBA16_MASK4  0, 1, -1, -1, 2, 3, -1, -1, 4, 5, -1, -1, 6, 7, -1, -1

// (S / 32768 truncated) - 32768 from S' = S - 2^30, per 32-bit lane.
__attribute__((target("sse4.1"))) inline __m128i ShiftedQuotient(__m128i s)
{
    __m128i negative = _mm_cmpgt_epi32(_mm_set1_epi32(-1073741824), s);
    __m128i inexact = _mm_cmpgt_epi32(_mm_and_si128(s, _mm_set1_epi32(32767)), _mm_setzero_si128());
    return _mm_sub_epi32(_mm_srai_epi32(s, 15), _mm_and_si128(negative, inexact));
}

__attribute__((target("sse4.1"))) inline __m128i Rgba16Row(const unsigned char *q, __m128i w01,
                                                           __m128i w23, __m128i w4)
{
    const __m128i flip = _mm_set1_epi16((int16_t)0x8000);
    const __m128i m01 = _mm_setr_epi8(RGBA16_MASK01);
    const __m128i m4 = _mm_setr_epi8(RGBA16_MASK4);
    __m128i a = _mm_xor_si128(_mm_loadu_si128((const __m128i *)q), flip);
    __m128i b = _mm_xor_si128(_mm_loadu_si128((const __m128i *)(q + 16)), flip);
    __m128i c = _mm_xor_si128(_mm_loadl_epi64((const __m128i *)(q + 32)), flip);
    __m128i s = _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_shuffle_epi8(a, m01), w01),
                                            _mm_madd_epi16(_mm_shuffle_epi8(b, m01), w23)),
                              _mm_madd_epi16(_mm_shuffle_epi8(c, m4), w4));
    return ShiftedQuotient(s);
}

// T' + 2^30 in doubles, one rounding to float, times 2^-15; lanes are red,
// green, blue, alpha.
__attribute__((target("sse4.1"))) inline void StoreRgba16(__m128i total, float out[4])
{
    const __m128d offset = _mm_set1_pd(1073741824.0);
    __m128 low = _mm_cvtpd_ps(_mm_add_pd(_mm_cvtepi32_pd(total), offset));
    __m128 high = _mm_cvtpd_ps(_mm_add_pd(_mm_cvtepi32_pd(_mm_srli_si128(total, 8)), offset));
    _mm_storeu_ps(out, _mm_mul_ps(_mm_movelh_ps(low, high), _mm_set1_ps(1.0f / 32768.0f)));
}

__attribute__((target("sse4.1"))) void Rgba16Sse41(const unsigned char *base, int64_t pitch,
                                                   const int32_t *w, int32_t px, int32_t py,
                                                   float out[4])
{
    if (!ShiftedSumsFit(w, px, py)) return Rgba16Scalar(base, pitch, w, px, py, out);
    PairWeights cw = PairColumnWeights(w, px);
    const __m128i w01 = _mm_set1_epi32(cw.w01), w23 = _mm_set1_epi32(cw.w23),
                  w4 = _mm_set1_epi32(cw.w4);
    __m128i total = _mm_setzero_si128();
    for (int r = 0; r < 5; r++) {
        __m128i q = Rgba16Row(base + r * pitch, w01, w23, w4);
        total = _mm_add_epi32(total, _mm_mullo_epi32(q, _mm_set1_epi32(w[KernelIndex(4 - r, py)])));
    }
    StoreRgba16(total, out);
}

__attribute__((target("avx2"))) void Rgba16Avx2(const unsigned char *base, int64_t pitch,
                                                const int32_t *w, int32_t px, int32_t py,
                                                float out[4])
{
    if (!ShiftedSumsFit(w, px, py)) return Rgba16Scalar(base, pitch, w, px, py, out);
    PairWeights cw = PairColumnWeights(w, px);
    const __m256i w01 = _mm256_set1_epi32(cw.w01), w23 = _mm256_set1_epi32(cw.w23),
                  w4 = _mm256_set1_epi32(cw.w4);
    const __m256i flip = _mm256_set1_epi16((int16_t)0x8000);
    const __m256i m01 = _mm256_setr_epi8(RGBA16_MASK01, RGBA16_MASK01);
    const __m256i m4 = _mm256_setr_epi8(RGBA16_MASK4, RGBA16_MASK4);
    __m256i total2 = _mm256_setzero_si256();
    for (int r = 0; r < 4; r += 2) {
        const unsigned char *q = base + r * pitch, *q1 = q + pitch;
        __m256i a =
            _mm256_xor_si256(_mm256_loadu2_m128i((const __m128i *)q1, (const __m128i *)q), flip);
        __m256i b = _mm256_xor_si256(
            _mm256_loadu2_m128i((const __m128i *)(q1 + 16), (const __m128i *)(q + 16)), flip);
        __m256i c = _mm256_xor_si256(_mm256_setr_m128i(_mm_loadl_epi64((const __m128i *)(q + 32)),
                                                       _mm_loadl_epi64((const __m128i *)(q1 + 32))),
                                     flip);
        __m256i s =
            _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(a, m01), w01),
                                              _mm256_madd_epi16(_mm256_shuffle_epi8(b, m01), w23)),
                             _mm256_madd_epi16(_mm256_shuffle_epi8(c, m4), w4));
        __m256i negative = _mm256_cmpgt_epi32(_mm256_set1_epi32(-1073741824), s);
        __m256i inexact = _mm256_cmpgt_epi32(_mm256_and_si256(s, _mm256_set1_epi32(32767)),
                                             _mm256_setzero_si256());
        __m256i quotient =
            _mm256_sub_epi32(_mm256_srai_epi32(s, 15), _mm256_and_si256(negative, inexact));
        total2 = _mm256_add_epi32(total2, _mm256_mullo_epi32(quotient, RowWeightPair(w, r, py)));
    }
    __m128i q4 = Rgba16Row(base + 4 * pitch, _mm256_castsi256_si128(w01),
                           _mm256_castsi256_si128(w23), _mm256_castsi256_si128(w4));
    StoreRgba16(AddFifthRow(total2, q4, w, py), out);
}

// --- RgbaFloat -----------------------------------------------------------
// One pixel is one 4-float vector; the multiplies and adds are those of the
// scalar sums in the same order (a row from 0 up, column by column; the
// total from 0 up, row by row), so the result is the same bit for bit.

__attribute__((target("sse4.1"))) void FloatSse41(const unsigned char *base, int64_t pitch,
                                                  const float *w, int32_t px, int32_t py,
                                                  float out[4])
{
    __m128 cw[5];
    for (int c = 0; c < 5; c++) cw[c] = _mm_set1_ps(w[KernelIndex(4 - c, px)]);
    __m128 total = _mm_setzero_ps();
    for (int r = 0; r < 5; r++) {
        const float *q = (const float *)(const void *)(base + r * pitch);
        __m128 row = _mm_setzero_ps();
        for (int c = 0; c < 5; c++)
            row = _mm_add_ps(row, _mm_mul_ps(cw[c], _mm_loadu_ps(q + 4 * c)));
        total = _mm_add_ps(total, _mm_mul_ps(_mm_set1_ps(w[KernelIndex(4 - r, py)]), row));
    }
    _mm_storeu_ps(out, total);
}

// Two rows at once, one in each 128-bit half, added to the total in order.
__attribute__((target("avx2"))) void FloatAvx2(const unsigned char *base, int64_t pitch,
                                               const float *w, int32_t px, int32_t py, float out[4])
{
    __m256 cw[5];
    for (int c = 0; c < 5; c++) cw[c] = _mm256_set1_ps(w[KernelIndex(4 - c, px)]);
    __m128 total = _mm_setzero_ps();
    for (int r = 0; r < 4; r += 2) {
        const float *q = (const float *)(const void *)(base + r * pitch);
        const float *q1 = (const float *)(const void *)(base + (r + 1) * pitch);
        __m256 row = _mm256_setzero_ps();
        for (int c = 0; c < 5; c++)
            row =
                _mm256_add_ps(row, _mm256_mul_ps(cw[c], _mm256_loadu2_m128(q1 + 4 * c, q + 4 * c)));
        __m256 rw = _mm256_setr_m128(_mm_set1_ps(w[KernelIndex(4 - r, py)]),
                                     _mm_set1_ps(w[KernelIndex(3 - r, py)]));
        __m256 product = _mm256_mul_ps(rw, row);
        total = _mm_add_ps(total, _mm256_castps256_ps128(product));
        total = _mm_add_ps(total, _mm256_extractf128_ps(product, 1));
    }
    const float *q = (const float *)(const void *)(base + 4 * pitch);
    __m128 row = _mm_setzero_ps();
    for (int c = 0; c < 5; c++)
        row = _mm_add_ps(row, _mm_mul_ps(_mm256_castps256_ps128(cw[c]), _mm_loadu_ps(q + 4 * c)));
    total = _mm_add_ps(total, _mm_mul_ps(_mm_set1_ps(w[KernelIndex(0, py)]), row));
    _mm_storeu_ps(out, total);
}

const BlockSums kSse41Sums = {Rgba8Sse41, Rgba16Sse41, FloatSse41};
const BlockSums kAvx2Sums = {Rgba8Avx2, Rgba16Avx2, FloatAvx2};

#endif

} // namespace

const BlockSums *GetBlockSums(BlockSumPath path)
{
    switch (path) {
    case BlockSumPath::Scalar: return &kScalarSums;
#if PANOREL_X86_VECTORS
    case BlockSumPath::Sse41: return __builtin_cpu_supports("sse4.1") ? &kSse41Sums : nullptr;
    case BlockSumPath::Avx2: return __builtin_cpu_supports("avx2") ? &kAvx2Sums : nullptr;
#endif
    default: return nullptr;
    }
}
