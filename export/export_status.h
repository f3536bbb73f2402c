// Status codes of the exports beside the file statuses, and the one-line
// cause that an export failure names for the user.
#pragma once
#include <cstdint>

constexpr int16_t kExportOk = 0;
constexpr int16_t kExportCancelled = 199;     // the user or the host cancelled
constexpr int16_t kExportNoSurface = -99;     // the export image could not be made
constexpr int16_t kExportSideTooLarge = -97;  // a side outside 1..kPsdMaxSide
constexpr int16_t kExportDataTooLarge = -96;  // layer data past a 32-bit length field
constexpr int16_t kExportNoFaces = -95;       // a face export of an output without faces
constexpr int16_t kExportNotAvailable = -94;  // an export this build does not offer yet
constexpr int16_t kExportNoBrickGrid = -93;   // the brick sphere's cells could not be allocated
constexpr int16_t kExportNoPolyhedron = -92;  // a geometry export of an output without a solid
constexpr int16_t kExportNothingChosen = -91; // a brick export with all three outputs off

// The cause as a short phrase ("writing the file failed"); never null.
const char *ExportFailureText(int16_t status);
