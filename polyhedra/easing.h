/* The bias and gain easing curves of the generated solids: they space the
   band quads of the spiral and zig-zag spheres toward the poles and the seed
   rows of the cell shapes. Single precision throughout, pure. */
#pragma once

/* t^(-log2 b); 0 for t = 0. BiasCurve(t, 0.5) is t. */
float BiasCurve(float t, float b);
/* Two bias halves about t = 0.5 with exponent -log2(1 - g): flat near 0 and
   1, steep in the middle. Below 0.001 gives 0, above 0.999 gives 1. */
float GainCurve(float t, float g);
