/* Prints, for every output mode with a PROJ counterpart, the largest error of
   its inverse map against PROJ: of the double-precision core and of the whole
   float mapping, in radians, at a few hundred random points.
   Usage: proj_errors [points]   (default 400) */
#include <cstdio>
#include <cstdlib>

#include "tools/proj_compare.h"

int main(int argc, char **argv)
{
    int n = argc > 1 ? std::atoi(argv[1]) : 400;
    if (n < 1 || n > 100000) n = 400;
    std::printf("%-6s %-22s %-28s %7s %12s %12s %8s\n", "mode", "name", "PROJ", "points",
                "core (rad)", "float (rad)", "outside");
    int failed = 0;
    for (const ProjCase &c : kProjCases) {
        ProjErrors e;
        if (!CompareWithProj(c, n, &e)) {
            std::printf("%-6d %-22s could not run proj\n", c.mode, c.name);
            failed = 1;
            continue;
        }
        std::printf("%-6d %-22s %-28s %7d %12.3e %12.3e %4d/%-4d\n", c.mode, c.name, c.proj,
                    e.points, e.core, e.whole, e.coreOutside, e.wholeOutside);
    }
    return failed;
}
