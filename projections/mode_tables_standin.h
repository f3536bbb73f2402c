// STAND-IN until the conformal lookup tables and the meridian arc table are
// built: the lookups that the job set-up makes on the host's thread so that a
// render's table is resident before its workers start. Every lookup answers
// (0, 0) and builds nothing. Delete with mode_tables_standin.cpp when the
// real tables land.
#pragma once

#include "projections/complex.h"
#include "projections/vec3.h"

struct TiledImage;
struct RobinsonInverseTable; // shared with the meridian arc table

Complex QuincuncialTable(double a, double b, TiledImage *slot);
Complex EqualSquareaTable(double a, double b, TiledImage *slot);
Complex WinkelInverseTable(double a, double b, TiledImage *slot);
Complex LookupTable2(double a, double b, Vec3f *point, TiledImage *slot);
float MeridianArcInverse(float s, RobinsonInverseTable *table, float shape, int variant);
