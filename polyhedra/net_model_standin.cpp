// STAND-IN until the net model store lands: a model with no tables.
#include "polyhedra/net_model_standin.h"

void InitNetModel(NetModel *model)
{
    if (!model) return;
    int32_t key = model->rebuildCacheKey;
    *model = NetModel{};
    model->rebuildCacheKey = key;
    model->exportFace = -1;
    model->exportFaceCopy = -1;
}

void FreeNetModelTables(NetModel *model)
{
    if (model && model->tablesAllocated) {
        model->tablesAllocated = 0;
        model->solidReady = 0;
        model->netReady = 0;
    }
}
