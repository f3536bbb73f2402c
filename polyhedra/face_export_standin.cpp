// STAND-IN for the per-face export layout (see the header).
#include "polyhedra/face_export_standin.h"

float PrepareFaceExportLayoutTemp(int32_t, int32_t, const void *, NetModel *)
{
    return 1.0f;
}
