/* random.cpp: the classic 15-bit linear congruential generator. */
#include "platform/random.h"

static uint32_t randomState = 1;

void PlatformSeedRandom(uint32_t seed)
{
    randomState = seed;
}

int32_t PlatformRandom(void)
{
    randomState = randomState * 214013u + 2531011u;
    return (int32_t)((randomState >> 16) & 0x7fff);
}
