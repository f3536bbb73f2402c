/* STAND-IN: the sphericon output modes are 199..246 (solids 106..153). */
#include "polyhedra/solid_catalogue_standin.h"

bool ModeIsSphericon(int32_t mode)
{
    return mode >= 199 && mode <= 246;
}
