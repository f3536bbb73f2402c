/* The tetra tile's wrap: a point of the output plane brought back into the
   net's one copy of the repeated triangle tiling, for the face lookup of
   the tiled net and the face sweep lists of its bands. */
#include <cmath>

#include "polyhedra/face_lookup_state.h"
#include "polyhedra/output_map_deps.h"

void WrapTriangleTiling(float count, const NetModel *net, double x, double y, double *outX,
                        double *outY, const FaceLookupState *state)
{
    double c = y * 1.1547005384; /* 2 / sqrt 3 */
    double xs = c / 2.0 + x, ys = c;
    double y0 = 0.0, y1 = 0.0;
    NetVerticalBounds(net, &y0, &y1);
    if (y1 != y0) {
        double t = (ys - y0) / (y1 - y0) * count;
        ys = y0 + (t - std::floor(t)) * (y1 - y0);
    }
    double x0 = state->bandXMin, x1 = state->bandXMax;
    if (x1 != x0) {
        double t = (xs - x0) / (x1 - x0) * count;
        xs = x0 + (t - std::floor(t)) * (x1 - x0);
    }
    *outX = xs;
    *outY = ys;
}
