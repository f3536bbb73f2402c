/* Spherical cells: seed points are laid along lines, arcs, spirals and
   circles on the unit sphere; every seed's spherical Voronoi cell is cut out
   in the seed's tangent plane by the bisector planes of the other seeds,
   ordered about its centre, optionally rid of thin ears, and fanned into
   triangles of a NetModel. The cells of neighbouring seeds meet at shared
   points, so the solid is the polyhedron of the seeds' tangent planes. The
   face-strip curves use the same emitter. Host's thread only. */
#pragma once

#include <cstdint>

#include "platform/filter_record.h"
#include "polyhedra/point_list.h"

struct NetModel;

struct CellOptions {
    uint8_t earClip;          /* cut nearly straight boundary points as thin ears */
    uint8_t noOverlapTest;    /* copied into the model: the unfolding skips its overlap test */
    int32_t cutMode;          /* copied into the model; 2 also numbers the cells in build order */
    int32_t fanApexRule;      /* 0 longest following edge, 1 largest |y|, else nearest the y axis */
    int32_t seedMask;         /* bits of the seed recipes that take one */
    int32_t baseSolid;        /* SolidId whose faces carry the seeds (face arcs) */
    double shrink;            /* when positive, cell vertices move toward the sphere by it */
    double mergeDistance;     /* seeds and cell vertices closer than this are one */
    double clipTolerance;     /* first tolerance of the plane tests */
    PointListNode *edgeEdits; /* when set, receives one edge-edit node per seed segment */
};

/* Ear clip 0, no-overlap test 1, CutMode 0, apex rule 0, mask 0, base 0,
   shrink 0, merge 0.002, clip tolerance 1e-5, no edge-edit list. */
void InitCellOptions(CellOptions *options);

/* Seeds. Nodes come from the list head's allocator. */
/* count + 1 seeds from A to B along the chord, pushed onto the sphere. */
void SeedLine(Vec3 a, Vec3 b, PointListNode *list, const CellOptions *options, int32_t count,
              int32_t key);
/* count + 1 seeds: S turned about the axis A - B through B by 2 pi / b
   times (a + i / count). */
void SeedArc(Vec3 axisPoint, Vec3 centre, Vec3 start, double offset, double divisions,
             PointListNode *list, const CellOptions *options, int32_t count, int32_t key);
/* count + 1 seeds on the circle about P (about Q when reversed) through the
   midpoint of P and Q, swept by x thirds of a turn and pushed along the axis
   onto the far side of the sphere. */
void SeedCornerCircle(Vec3 p, Vec3 q, PointListNode *list, const CellOptions *options,
                      int32_t count, int32_t key, double sweep, bool reverse);
void SeedsMoebius(PointListNode *list, double amount);
void SeedsTwist(PointListNode *list, double twist);
void SeedsTranslate(PointListNode *list, Complex by);
void SeedsTilt(PointListNode *list);
/* The seeds and the options of a cell shape (SolidId 155..164, 191..210,
   231..263). The face-arc and cube-tile recipes build their base solid on a
   temporary model taken from the list head's allocator. */
void MakeCellSeeds(PointListNode *list, CellOptions *options, int32_t shape);
/* Every seed's key becomes the id of the model's solid vertex within 0.002
   of it, or -1. */
void FindSeedVertices(PointListNode *seeds, const NetModel *model);

/* Cells. */
/* The cell solid of a shape: seeds, cells, the options copied into the
   model, geometry and links. fullDetail has no effect. */
void BuildCellSolid(NetModel *model, BufferProcs *allocator, int32_t shape, int32_t fullDetail);
/* Builds every seed's cell, taking next the first seed with the most
   recorded neighbours. */
void BuildCells(NetModel *model, const CellOptions *options, PointListNode *seeds);
void BuildCell(PointListNode *seed, int32_t number, NetModel *model, const CellOptions *options,
               PointListNode *seeds);
/* The vertices of the seed's cell, in its tangent plane, into `cell`: up to
   eight tries, the tolerance growing fivefold, until it has 3 or more. */
void ClipCellWithGrowingTolerance(PointListNode *seed, PointListNode *seeds, PointListNode *cell,
                                  const CellOptions *options);
void ClipCell(PointListNode *seed, PointListNode *seeds, PointListNode *cell, double tolerance,
              double mergeDistance);
/* Orders the cell about its centre, clips ears when asked and fans it into
   outward triangles of the model; records the seed as a neighbour of every
   seed that shaped the cell. */
void CellEmitter(PointListNode *cell, PointListNode *seed, NetModel *model,
                 const CellOptions *options);
void EarClipCell(PointListNode *cell, PointListNode *seed, NetModel *model,
                 const CellOptions *options);
void FanCell(PointListNode *cell, PointListNode *seed, NetModel *model, const CellOptions *options);
/* Adds (a, b, c) or (c, b, a), whichever faces outward. */
void AddOrientedCellTriangle(Vec3 a, Vec3 b, Vec3 c, int32_t kind, const PointListNode *seed,
                             NetModel *model, double tolerance);
void AddCellTriangle(Vec3 a, Vec3 b, Vec3 c, int32_t kind, const PointListNode *seed,
                     NetModel *model, double tolerance);

/* The face-strip curves of a cell shape: the ring of faces about every
   vertex of the cell solid (built on a temporary model) becomes one face of
   the model through the centres of those faces, emitted with the options. */
void BuildFaceStrips(NetModel *model, BufferProcs *allocator, int32_t cellShape,
                     const CellOptions *options);
