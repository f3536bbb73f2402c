/* Net topology: the adjacency of a NetModel's faces on the solid and in the
   net, the per-edge flag words (cuts and marks), the face geometry that the
   unfolding and the decorations need, and the automatic choice of cut edges
   by the model's CutMode.

   Edge k of a face runs from corner k to corner k + 1 (mod the corner
   count). Faces share a winding, so two faces that share an edge traverse
   it in opposite directions. The neighbour across edge k is stored with its
   matching corner: the neighbour's corner that holds this edge's first
   vertex; the partner edge there is (matching corner - 1) mod its count.
   Every flag operation acts on an edge and on its partner.

   Host's thread only. */
#pragma once

#include <cstdint>

#include "polyhedra/net_model.h"

/* Cut strategies (the model's cutMode). */
enum CutMode {
    kCutNone = 0,
    kCutRows = 1,
    kCutCentreDistance = 2,
    kCutShortestEdge = 3,
    kCutShortestLongFaces = 4,
    kCutFold = 5,
    kCutNoneAlso = 6,
    kCutRowsWide = 7,
    kCutPairFaceGroups = 8,
    kCutPentagonGroups = 9,
};

/* A flat polygon: a solid face flattened into its own plane, or any closed
   run of 2-D corners. */
struct FacePolygon {
    NetVertexRecord corner[kFaceCornerLimit];
    int32_t count;
    int32_t netIds[kFaceCornerLimit];
    int32_t source; /* solid face */
    double tilt;    /* normal . (0, 0, -1) of the source face */
    float xMin, xMax, yMin, yMax;
};

/* One node of an edge-edit list: the two solid vertex ids of an edge and
   its marks. */
struct EdgeEdit {
    int32_t vertexA, vertexB;
    uint8_t withPrevious; /* also mark the edge before it attach-last */
    uint8_t start, second, anchor;
};

/* Cyclic successors and predecessors (-1 for a face or corner out of range). */
int32_t NextNetCorner(const NetModel *model, int32_t face, int32_t k);
int32_t NextSolidCorner(const NetModel *model, int32_t face, int32_t k);
int32_t PrevSolidCorner(const NetModel *model, int32_t face, int32_t k);
int32_t NextPolygonCorner(const FacePolygon *polygon, int32_t k);

/* Adjacency. */
/* The solid neighbour across the edge and the partner edge there; false
   (both -1) when there is none. */
bool SolidEdgePartner(const NetModel *model, int32_t face, int32_t edge, int32_t *neighbour,
                      int32_t *partnerEdge);
/* Recomputes the solid adjacency of all solid faces and the face use count
   of every solid vertex, then chooses the cut edges (ChooseCutEdges). */
void LinkSolidFaces(NetModel *model);
/* Links net faces first..first+n-1 by shared net vertex ids and counts the
   net face corners using each net vertex. */
void LinkNetFaceRange(NetModel *model, int32_t first, int32_t n);
/* Resets the net links of the first count faces and links them all. */
void LinkAllNetFaces(NetModel *model, int32_t count);

/* Flags (on the edge and its partner, unless said otherwise). */
void ClearEdgeFlags(NetModel *model, int32_t face, int32_t edge, int32_t mask);
void SetEdgeFlags(NetModel *model, int32_t face, int32_t edge, int32_t bits);
void ClearAttachMarks(NetModel *model, int32_t face, int32_t edge);
/* Clears the attach marks, then sets the cut bit. */
void MarkCut(NetModel *model, int32_t face, int32_t edge);
/* Clears the cut bit; false when the face or edge is -1. */
bool ClearEdgeCut(NetModel *model, int32_t face, int32_t edge);
/* Start (also raising the model's edge-edits byte and the face's picked
   byte), second and anchor marks, on this edge only. */
void SetEditMarks(NetModel *model, int32_t face, int32_t edge, bool start, bool second,
                  bool anchor);
/* The edge or its partner carries the bit (false without a neighbour). */
bool EdgeHasMark(const NetModel *model, int32_t face, int32_t edge, int32_t bit);
/* Neither attach mark on either side. */
bool EdgeUnmarked(const NetModel *model, int32_t face, int32_t edge);
/* Edges with a neighbour where either side carries a start or second mark. */
int32_t CountStartMarkedEdges(const NetModel *model, int32_t face);
void ApplyEdgeEdit(NetModel *model, const EdgeEdit *edit);
void ApplyEdgeEdits(NetModel *model, const EdgeEdit *edits, int32_t count);

/* Geometry. */
/* For every solid face: corner angles, normal, orientation and plane; the
   normal points so that the flattened face winds counter-clockwise. */
void ComputeFaceGeometry(NetModel *model);
/* For every net face: the corner angles and the edge angles. */
void ComputeNetFaceAngles(NetModel *model);
/* Sign of (prev - c) x (next - c) at the polygon's lowest corner (smallest
   y; among equal y the largest x): -1, 0 or +1. Negative is clockwise on
   the screen (y down). */
int32_t PolygonOrientation(const FacePolygon *polygon);
/* Flattens solid face `face` into its own plane (the normal turned to
   (0, 0, -1)); corners carry their solid vertex and the piece key. */
void FlattenSolidFace(const NetModel *model, int32_t face, FacePolygon *polygon, int32_t pieceKey);
double EdgeLength3D(const NetModel *model, int32_t face, int32_t edge);
double LongestEdge(const NetModel *model, int32_t face); /* 1 for face -1 */
/* Distance between the face's centre and its solid neighbour's across the
   edge (0 without a neighbour). */
double CentreDistanceAcross(const NetModel *model, int32_t face, int32_t edge);
int32_t MaxSolidVertexId(const NetModel *model); /* -1 for none */

/* Cut strategies. */
void ChooseCutEdges(NetModel *model);
void CutRowBoundaries(NetModel *model, int32_t face, bool strict);
/* The sixty-rhombus solids: pairs the 20 three-face groups into 10 pairs
   (face groups 1..10) and cuts a seam of three edges per pair. */
void PairFaceGroups(NetModel *model);
/* Every face touching the k-th five-face vertex gets group k + 1. */
void NumberFacesByPentagon(NetModel *model);
