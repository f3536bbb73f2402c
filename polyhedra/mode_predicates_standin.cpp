// STAND-IN for the solid catalogue's mode predicates that the dialog's enables read,
// until the catalogue lands. Weak, so the catalogue's own definitions replace them;
// delete this file then.
#include "polyhedra/net_builder_standin.h"
#include "polyhedra/solid_catalogue_standin.h"

__attribute__((weak)) bool IsExportableSolidMode(int32_t mode)
{
    return IsNetMode(mode);
}

__attribute__((weak)) bool ModeIsCurveVariant(int32_t)
{
    return false;
}

__attribute__((weak)) bool ModeIsCellShape(int32_t)
{
    return false;
}
