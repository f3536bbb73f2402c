// STAND-IN for the face layers and the per-face export layout (see the header).
#include "polyhedra/face_export_standin.h"

#include "polyhedra/net_model_standin.h"

int32_t CountFaceLayers(const NetModel *model)
{
    return model ? model->faceCount : 0;
}

float PrepareFaceExportLayoutTemp(int32_t, int32_t, const void *, NetModel *)
{
    return 1.0f;
}
