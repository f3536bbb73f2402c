// Choosing a colour: the host's colour services when it has them, else the program's
// picker (a hue and saturation field, a value bar, red, green and blue 0..255, 16 custom
// colours kept between calls, the prompt as title). Host's thread.
#pragma once
#include <cstdint>

#include "ui/control_drawing.h"

struct SessionGlobals;

// True with colour replaced (each 8-bit channel c as c x 257) when a colour was chosen;
// a cancelled or failed pick changes nothing.
bool ChooseColour(SessionGlobals *globals, const char *prompt, Rgb16 *colour);

// Hue (0..360), saturation and value (0..1) and 8-bit RGB, both ways.
void HsvToRgb(double h, double s, double v, int32_t rgb[3]);
void RgbToHsv(const int32_t rgb[3], double *h, double *s, double *v);
