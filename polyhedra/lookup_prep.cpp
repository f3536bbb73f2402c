/* The per-triangle preparations of the face lookup, made once at the end of
   every net build: each triangle's 1 / (2 area) and bounding box, and its
   corners on the solid as doubles. Host's thread. */
#include <initializer_list>

#include "polyhedra/net_model.h"
#include "polyhedra/net_steps.h"

void PrepareNetTriangle(NetModel *model, int32_t triangle)
{
    if (!model || triangle < 0 || triangle >= kNetVertexLimit) return;
    NetTriangle &t = model->triangles[triangle];
    for (int32_t k = 0; k < 3; k++)
        if (t.vertex[k] < 0 || t.vertex[k] >= kNetVertexLimit) {
            model->error = kNetErrVertexRange;
            return;
        }
    const NetVertex &a = model->vertices[t.vertex[0]], &b = model->vertices[t.vertex[1]],
                    &c = model->vertices[t.vertex[2]];
    float twice = (c.y - a.y) * (b.x - a.x) - (b.y - a.y) * (c.x - a.x);
    t.invArea2 = twice != 0.0f ? 1.0f / twice : 1.0f;
    t.xMin = t.xMax = a.x;
    t.yMin = t.yMax = a.y;
    for (const NetVertex *v : {&b, &c}) {
        if (v->x < t.xMin) t.xMin = v->x;
        if (v->x > t.xMax) t.xMax = v->x;
        if (v->y < t.yMin) t.yMin = v->y;
        if (v->y > t.yMax) t.yMax = v->y;
    }
}

void PrepareTriangleCorners(NetModel *model)
{
    if (!model) return;
    for (int32_t i = 0; i < model->triangleCount && i < kNetVertexLimit; i++) {
        NetTriangle &t = model->triangles[i];
        if (t.kind == kTriangleFree) continue;
        for (int32_t k = 0; k < 3; k++) {
            int32_t v = t.vertex[k];
            if (v < 0 || v >= kNetVertexLimit) continue;
            const NetVertex &r = model->vertices[v];
            t.corner[k] = Vec3{r.X, r.Y, r.Z};
        }
    }
}
