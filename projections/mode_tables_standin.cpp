// STAND-IN for the conformal lookup tables and the meridian arc table.
#include "projections/mode_tables_standin.h"

Complex QuincuncialTable(double, double, TiledImage *)
{
    return Complex{0.0, 0.0};
}
Complex EqualSquareaTable(double, double, TiledImage *)
{
    return Complex{0.0, 0.0};
}
Complex WinkelInverseTable(double, double, TiledImage *)
{
    return Complex{0.0, 0.0};
}
Complex LookupTable2(double, double, Vec3f *point, TiledImage *)
{
    if (point) *point = Vec3f{0.0f, 0.0f, 1.0f};
    return Complex{0.0, 0.0};
}
float MeridianArcInverse(float s, RobinsonInverseTable *, float, int)
{
    return s;
}
