/* STAND-IN for the generators of the generated solids until they are built:
   every generator leaves the model without faces, so generated solids have
   an empty net. Delete this file when the generators land. */
#include "polyhedra/solid_generators.h"

void BuildPolarCap(NetModel *, BufferProcs *, int32_t) {}
void BuildBandSphere(NetModel *, BufferProcs *, int32_t, int32_t) {}
void BuildZigzagSphere(NetModel *, BufferProcs *, int32_t, int32_t) {}
void BuildGlobe12(NetModel *, BufferProcs *) {}
void BuildSixtyQuadSolid(NetModel *, BufferProcs *, int32_t) {}
void BuildCurvedTetra(NetModel *, BufferProcs *, int32_t) {}
void BuildRoundedTetra(NetModel *, BufferProcs *, int32_t) {}
void BuildGeodesic(NetModel *, BufferProcs *, int32_t, int32_t) {}
void BuildSphericon(NetModel *, BufferProcs *, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void BuildCellSolid(NetModel *, BufferProcs *, int32_t, int32_t) {}
void BuildCurvedSolid(NetModel *, BufferProcs *, int32_t) {}
void BuildFaceStripSolid(NetModel *, BufferProcs *, int32_t) {}
void CompleteGroupTables(NetModel *) {}
