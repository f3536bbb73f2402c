/* The net queries of the output mapping (polyhedra/output_map_deps.h):
   what a worker asks of a finished net about its solid, its triangles, its
   sample keys, its pieces' reference vertices and its discs. They only read
   the model; any thread while no build runs. */
#include <cmath>

#include "polyhedra/face_lookup_state.h"
#include "polyhedra/net_builder.h"
#include "polyhedra/net_model.h"
#include "polyhedra/output_map_deps.h"
#include "polyhedra/solid_catalogue.h"

// The index must lie below the net's current triangle count as well as the table limit, so records
// past the count are never read.
static bool ValidTriangle(const NetModel *net, int32_t t)
{
    return net && t >= 0 && t < kNetVertexLimit && t < net->triangleCount;
}

// Only the table limit is checked, not the net's own face count: a face past that count passes and
// yields whatever its record holds.
static bool ValidFace(int32_t f)
{
    return f >= 0 && f < kNetFaceLimit;
}

int32_t NetSolidId(const NetModel *net)
{
    return net ? net->solidId : -1;
}

int32_t NetSolidFaceCount(const NetModel *net)
{
    return net ? net->solidFaceCount : 0;
}

bool NetIsPanelSolid(const NetModel *net)
{
    return net && IsPanelSolid(net->solidId);
}

const void *NetTablePointer(const NetModel *net)
{
    return net ? (const void *)net->netXY : nullptr;
}

int32_t NetTriangleFace(const NetModel *net, int32_t triangle)
{
    return ValidTriangle(net, triangle) ? net->triangles[triangle].face : -1;
}

int32_t NetTrianglePiece(const NetModel *net, int32_t triangle)
{
    return ValidTriangle(net, triangle) ? net->triangles[triangle].piece : -1;
}

// The flags are tested in rising priority, each overwriting the key before it: region, then piece,
// then group, then layer. Reordering the tests changes the key when several flags are set. With no
// flag, no net or a face out of range, the face number itself comes back.
int32_t NetFaceSampleKey(const NetModel *net, const FaceLookupState *state, int32_t face)
{
    int32_t key = face;
    if (!net || !ValidFace(face)) return key;
    if (net->conformal && state) key = state->region;
    if (net->keyByPiece) key = net->faces[face].piece;
    if (net->keyByGroup) {
        int32_t s = net->faces[face].source;
        // The shift by one keeps 0 for a face without a valid source: group 4 gives key 5, a
        // missing source gives -1 + 1 = 0.
        key = (ValidFace(s) ? net->faces[s].group : -1) + 1;
    }
    if (net->keyByLayer) key = FaceLayerNumber(net, face);
    return key;
}

bool NetKeepsFaceKeysOffSource(const NetModel *net)
{
    return net && net->negateKey;
}

void NetPieceReferenceVertices(const NetModel *net, int32_t piece, Complex corners[3])
{
    for (int32_t i = 0; i < 3; i++) {
        // Piece 1 reads entries 0 to 2 and piece 2 entries 3 to 5, so piece 2 with i = 1 reads 3 *
        // 1 + 1 = 4. Other pieces look up vertex -1.
        int32_t v = net && (piece == 1 || piece == 2) ? net->seamVertex[3 * (piece - 1) + i] : -1;
        corners[i] = GetNetVertexComplex(net, v);
    }
}

void NetVerticalBounds(const NetModel *net, double *y0, double *y1)
{
    *y0 = net ? net->fittedTop : 0.0;
    *y1 = net ? net->fittedBottom : 0.0;
}

int32_t NetDiscCount(const NetModel *net)
{
    return net ? net->discCount : 0;
}

// Goes from the net face to its source solid face, that face's group and the group's slot, which
// names up to two discs. On success value is the squared distance to the chosen centre minus the
// squared radius: distance 5 and radius 3 give 16, and a point inside the sphere gives a negative
// number. On failure it returns 0 with value 99999 and positiveSide 0.
int NetNearestDiscEdge(const NetModel *net, int32_t face, Vec3 point, double *value,
                       int *positiveSide)
{
    *value = 99999.0;
    *positiveSide = 0;
    if (!net || !ValidFace(face)) return 0;
    int32_t piece = net->faces[face].piece;
    int32_t source = net->faces[face].source;
    if (!ValidFace(source)) return 0;
    int32_t group = net->faces[source].group;
    if (group < 0 || group >= kNetGroupTable) return 0;
    int32_t slot = net->groupLayer[group];
    if (slot < 0 || slot >= kCurvedSlots) return 0;
    const NetDisc *best = nullptr;
    double bestL = 0.0;
    for (int32_t k = 0; k < 2; k++) {
        int32_t d = net->slotGroupDisc[slot][k];
        if (d < 0 || d >= kNetDiscLimit || d >= net->discCount) continue;
        const NetDisc &disc = net->discs[d];
        if (disc.pieceKey != piece) continue;
        double l = Vec3LengthSq(Vec3Sub(point, disc.centrePosition));
        // Discs are ranked by squared distance to the centre, without the radius; on a tie the
        // first stays.
        if (!best || l < bestL) {
            best = &disc;
            bestL = l;
        }
    }
    if (!best) return 0;
    *value = bestL - best->radius * best->radius;
    // The small threshold makes a point on the plane, or off it by rounding only, count as not
    // positive.
    double side = best->plane[0] * point.x + best->plane[1] * point.y + best->plane[2] * point.z +
                  best->plane[3];
    *positiveSide = side > 0.00001 ? 1 : 0;
    return 1;
}

Complex NetVertexPosition(const NetModel *net, int32_t i)
{
    return GetNetVertexComplex(net, i);
}

Vec3f NetFaceCentroidDirection(const NetModel *net, int32_t face)
{
    // The fallback is a unit vector along z, so the result still has a direction.
    if (!net || !ValidFace(face)) return Vec3fMake(0.0f, 0.0f, 1.0f);
    return net->faces[face].centreDirectionF;
}

Complex NetFrameOffset(const NetModel *net)
{
    return net ? ComplexMake(net->frameCentreX, net->frameCentreY) : ComplexMake(0.0, 0.0);
}
