/* Unfolding and piece layout: a generated solid's faces laid out in the
   plane as net pieces (grown face by face across uncut edges, refusing a
   face that would overlap its piece), small pieces joined by anchor edges,
   and the pieces turned and laid out in a row. Also the walks along a
   piece's boundary and the net-vertex lookups that the decorations share.
   UnfoldSolid and ChooseAnchorEdges are declared with BuildNet's steps in
   polyhedra/net_steps.h. Host's thread only (the lookups only read). */
#pragma once

#include <cstdint>

#include "projections/complex.h"

struct NetModel;
struct FacePolygon;

/* |a - b| < 0.0025. */
bool NearlyEqual(double a, double b);
/* Net edges of the face that have a net neighbour. */
int32_t NetNeighbourCount(const NetModel *model, int32_t netFace);

/* Boundary walk. */
/* The first net face of the piece with an edge without a net neighbour,
   and that edge; false when there is none. */
bool FindPieceBoundaryEdge(const NetModel *model, int32_t piece, int32_t *face, int32_t *edge);
/* From the boundary edge (face, edge) to the next one round the boundary:
   on to the next corner, crossing linked edges round that corner; false
   when the links lead nowhere. */
bool NextBoundaryEdge(const NetModel *model, int32_t *face, int32_t *edge);

/* The first net vertex of a face of piece `key` that shows solid vertex
   `solidVertex` (-1 none). */
int32_t FindPieceVertexOfSolidVertex(const NetModel *model, int32_t solidVertex, int32_t key);

/* Growth of the pieces. */
bool FaceAllowedInPiece(const NetModel *model, int32_t face, int32_t n);
/* The lowest solid face not placed and allowed in piece n (-1 none); the
   picked form also needs the face's picked byte. */
int32_t FirstFreeFace(const NetModel *model, int32_t n);
int32_t FirstFreePickedFace(const NetModel *model, int32_t n);
/* Starts and grows piece n; false for n of 25 or more (error 9, when a
   face is left), when no free face is left or when it cannot be placed. */
bool StartNetPiece(NetModel *model, int32_t n);
/* Attaches the unplaced solid neighbours of net face netFace (of depth
   `depth`) to piece n; returns how many were attached. */
int32_t AttachNeighbourFaces(NetModel *model, int32_t netFace, int32_t depth, int32_t n);
/* The order in which a face's edges are tried; returns the net corner
   count, the positions beyond the edges that qualify hold -1. */
int32_t CandidateEdgeOrder(const NetModel *model, int32_t netFace, int32_t order[10]);
/* The polygon's corners as net vertices of its piece and a net face of
   them; returns the net face or -1. */
int32_t PlaceNetFace(NetModel *model, FacePolygon *polygon);
/* Puts the polygon's corner `corner` on corner `edge` of the net face and
   the edge before that corner along the face's edge; mirrors it once when
   it comes out the other way round. */
void AlignPolygonToEdge(FacePolygon *polygon, int32_t corner, int32_t netFace, int32_t edge,
                        const NetModel *model);
/* The polygon overlaps a net face of its own piece (false when the model
   skips the test). The bounding box of the polygon is updated. */
bool OverlapsPiece(FacePolygon *polygon, const NetModel *model);
/* The polygon and the net face overlap in more than their boundaries. */
bool FacesOverlap(const FacePolygon *polygon, int32_t netFace, const NetModel *model);

/* Anchors: un-cuts one boundary edge of a small piece; false when no
   strategy finds one. */
bool ChooseAnchorEdge(NetModel *model, int32_t piece);

/* Layout. */
void LayoutNetRows(NetModel *model);
void ComputePieceRotations(NetModel *model, int32_t first, int32_t last);
void RotatePieces(NetModel *model);
/* Every used net vertex of a piece after j moves by dx; in y by dy those of
   piece j (mode 0) or of the pieces after j (mode 1). */
void ShiftPieces(NetModel *model, double dx, double dy, int32_t j, int32_t mode);
/* Moves the piece by the similarity that takes p to a and the direction
   p -> q onto a -> b. */
void JoinPieceAt(NetModel *model, Complex a, Complex b, Complex p, Complex q, int32_t piece);
/* The box of the piece's used net vertices; -2.22 for all four without. */
void PieceBounds(const NetModel *model, int32_t piece, double *xMin, double *xMax, double *yMin,
                 double *yMax);
