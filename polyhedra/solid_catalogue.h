/* The solid catalogue: which solid (SolidId) every polyhedral OutputMode
   draws, how its net is laid out (LayoutKind), fitted (FitMode) and turned,
   and which of these a caller may override (LayoutSource); and the small
   predicates that sort solids into the families that the builders, the
   face lookup, the exporters and the dialog treat differently.

   Pure: reads nothing but the composite panel layouts. Any thread. */
#pragma once

#include <cstdint>

struct NetModel;

/* How BuildNet lays out the net. */
enum LayoutKind {
    kLayoutStored = 0,      /* the stored net with corner marks, no adjacency or tabs */
    kLayoutFull = 1,        /* adjacency, cuts, tabs per boundary loop, tiles, glue tabs */
    kLayoutLinked = 2,      /* stored or unfolded net plus solid adjacency */
    kLayoutFaceExport = 3,  /* as 1, with tab markers by edge pairs */
    kLayoutBare = 4,        /* no linking, rotation or triangulation */
    kLayoutStoredPlain = 5, /* as 0 without corner marks */
    kLayoutTiles = 6,       /* adjacency and tiles without tabs */
};

/* How the net is fitted into the output frame. */
enum FitMode {
    kFitScale = 0,   /* scale to fit keeping the aspect */
    kFitNone = 1,    /* no fit */
    kFitOffsets = 2, /* the caller's offset and scale */
};

/* Which of layout kind, fit mode and angle the caller gives. */
enum LayoutSource {
    kSourceCaller = 0,    /* the caller's */
    kSourceCatalogue = 1, /* the catalogue's */
    kSourceMixed = 2,     /* the caller's kind and fit, the catalogue's angle unless kind 3 */
};

struct SolidCatalogueEntry {
    int32_t solidId; /* -1: the mode has no net */
    int32_t layoutKind;
    int32_t fitMode;
    float angle; /* radians */
    int32_t layoutSource;
};

/* Fills the entry of an OutputMode: a catalogue row, else the secondary
   solid of a composite panel mode, else SolidId -1 with the other fields
   at their defaults (kind 0, fit 0, angle 0, source 0). */
void LookupSolidForMode(int32_t mode, SolidCatalogueEntry *entry);
int32_t SolidIdForMode(int32_t mode); /* the entry's SolidId */

bool IsNetMode(int32_t mode);
/* False for the flat and conformal nets and the panel solids; else
   IsNetMode. Gates the geometry and face-image exports. */
bool IsExportableSolidMode(int32_t mode);
/* The mode used when the current solid is exported as geometry. */
int32_t ExportVariantMode(int32_t mode);
bool ModeIsSphericon(int32_t mode);
bool ModeIsCurveVariant(int32_t mode);
bool ModeIsCellShape(int32_t mode);

bool IsStoredSolid(int32_t solidId); /* has static tables */
bool IsSphericonSolid(int32_t solidId);
bool IsCurveVariantSolid(int32_t solidId);
bool IsCellVariantSolid(int32_t solidId);
bool IsCellSolid(int32_t solidId);
int32_t CurveToCellSolid(int32_t solidId);
bool IsCurvedDisplaySolid(int32_t solidId);
bool IsCurvedExportSolid(int32_t solidId);
bool IsGeneratedSolid(int32_t solidId);
/* The secondary solids of the composite panel modes (square-frame fit, no
   culling of the face sweep). */
bool IsPanelSolid(int32_t solidId);
/* More than one piece and the link-pieces-by-partner-edges option. */
bool HasLinkedPieces(const NetModel *model);
/* The seed-line mask of a cell variant or face-strip curve; 0 otherwise. */
int32_t CellSeedMask(int32_t solidId);

/* The catalogue's rows, for the tools and tests that walk them. */
struct SolidCatalogueRow {
    int32_t mode;
    int32_t solidId;
    int32_t layoutKind;
    float angle;
    int32_t layoutSource;
};
int32_t SolidCatalogueRowCount();
const SolidCatalogueRow *SolidCatalogueRowAt(int32_t i);
