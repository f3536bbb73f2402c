/* Prints, for every input projection with a PROJ counterpart, the largest
   error of MapDirectionToSource against PROJ in normalised source units,
   with the direction where it occurs and the bound the tests assert. */
#include <cstdio>

#include "tools/input_vs_proj.h"

int main()
{
    using namespace input_vs_proj;
    std::printf("%-22s %12s %12s   worst at (lon, lat)\n", "input", "max error", "bound");
    int failed = 0;
    for (const Case &c : Cases()) {
        Result r = Measure(c);
        if (!r.ran) {
            std::printf("%-22s  proj could not be run\n", c.name);
            return 2;
        }
        std::printf("%-22s %12.3e %12.1e   (%.2f, %.2f)\n", c.name, r.max_error, c.tolerance,
                    r.worst.lon, r.worst.lat);
        if (!(r.max_error <= c.tolerance)) failed++;
    }
    return failed ? 1 : 0;
}
