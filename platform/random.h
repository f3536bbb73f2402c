/* random.h: the program's own `rand`, the classic linear congruential generator.
 *
 * state := state * 214013 + 2531011 (mod 2^32); the result is (state >> 16) & 0x7fff,
 * 0..32767. The state starts at 1 in every loaded module and is per module, not per
 * thread: only the host's thread draws numbers.
 */
#pragma once

#include <stdint.h>

enum { kPlatformRandMax = 0x7fff };

void PlatformSeedRandom(uint32_t seed);
int32_t PlatformRandom(void);
