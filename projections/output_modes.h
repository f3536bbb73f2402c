/* The output mode table: one row per OutputMode (the rows are in
   output_modes.def), saying everything that the mapping, the window, the
   job set-up, the shading and the names need to know about a mode. Every
   list of modes is a column of this table; code asks the row, never a
   number. The table is constant: any thread. */
#pragma once

#include <cstdint>

struct OutputPoint;
struct OutputParams;
struct MapResult;
struct OutputRowTerms;

/* A mode's map: from the plane point of an output position to the direction
   it shows (or the outside flag), reading only the layer's output
   parameters. Runs on the workers; writes only the result. */
typedef void (*OutputMapFn)(const OutputPoint *p, const OutputParams *o, MapResult *r);
/* A per-row set-up of a map: the terms that depend only on the output row
   (unit position v), worked out once per row instead of once per pixel. */
typedef void (*OutputRowSetupFn)(const OutputParams *o, double v, OutputRowTerms *terms);

/* Whether the row's map is built: MAP(f) in the table names it, BY_DRIVER
   a mode that the render driver's own step maps (nets, panel solids, the
   brick preview, the map of faces), NOT_BUILT marks a mode whose map is
   still missing (it renders outside), NO_MAP a mode that has none by
   design. */
enum ModeMapState : int32_t { kMapNone, kMapBuilt, kMapNotBuilt, kMapByDriver };

struct ModeMap {
    OutputMapFn fn;
    ModeMapState state;
};

/* Who maps an output point of the mode. */
enum ModeFamily : int32_t {
    kFamilyNone,         /* no map: every pixel lies outside */
    kFamilyCylindrical,  /* equirectangular and cylindrical maps */
    kFamilyOutline,      /* world maps with an outline */
    kFamilyAzimuthal,    /* azimuthal maps about the view centre */
    kFamilyStereo,       /* the stereographic plane and complex powers */
    kFamilyLens,         /* flat and lens views */
    kFamilyTableMap,     /* compositions around the table-driven world maps */
    kFamilySpecialShape, /* globes, gores, stars, views grids, cylinders, folding spheres */
    kFamilyPanel,        /* composite panels mapped by the panel mapper */
    kFamilyPanelSolid,   /* composite panels on the net of a secondary solid */
    kFamilyNet,          /* a polyhedron's net, through the face lookup */
    kFamilyBrick,        /* the brick preview */
    kFamilyFacesMap,     /* the equirectangular map of a net's faces */
};

/* How the output-plane window is chosen. */
enum ModeWindowKind : int32_t {
    kWindowDefault,   /* (-0.5, -0.5, 0.5, 0.5) */
    kWindowFixed,     /* the row's corners */
    kWindowViewsGrid, /* the grid's columns and rows, one unit a cell */
    kWindowPanel,     /* the panel layout's frame box */
    kWindowFolding,   /* the folding sphere's strips */
};

struct ModeWindow {
    ModeWindowKind kind;
    double x0, y0, x1, y1;
};

/* Flags of a row. */
enum : uint32_t {
    kRowViewsGrid = 1u << 0,            /* cells show the views towards a net's faces */
    kRowLensShift = 1u << 1,            /* the latitude becomes a lens shift */
    kRowTiledNet = 1u << 2,             /* a net repeated as a tiling */
    kRowSquareBeforeRotation = 1u << 3, /* the stereographic coordinate is squared first */
};

/* The lazily built projection table that the mode's map reads. */
enum ModeLazyTable : int32_t {
    kLazyNone,
    kLazyRobinson,             /* the RobinsonInverseTable (lazy table A) */
    kLazyMeridianArcEllipsoid, /* the MeridianArcTable (lazy table A), ellipsoid variant */
    kLazyMeridianArcEgg,       /* the same, egg variant */
};

/* The shading of a special shape after the image sample. */
enum ModeShading : int32_t {
    kShadeNone,
    kShadeLitGlobe,      /* two lights and an atmosphere on the globe's normal */
    kShadeFoldingSphere, /* the second region lightened */
    kShadeDiscSphereA,   /* the core's second region darkened or lightened by its value */
    kShadeDiscSphere2,   /* the core regions of strip 1 in the tab colour */
    kShadeCosineFalloff, /* the equirectangular map darkened towards the poles */
};

/* goreCount of the gore modes whose count follows the field of view. */
constexpr int32_t kGoresByFieldOfView = -1;

struct OutputModeRow {
    int32_t number;       /* the OutputMode */
    const char *id;       /* the enum name without its prefix kMode */
    const char *name;     /* display name, "" where the mode has none */
    const char *subtitle; /* secondary name (family or solid), "" where none */
    ModeFamily family;
    ModeMap map; /* the map of the closed-form and panel families */
    ModeWindow window;
    uint32_t flags = 0;
    int32_t conformalTable = 0; /* the ConformalTableId read through the slot, 0 none */
    ModeLazyTable lazyTable = kLazyNone;
    ModeShading shading = kShadeNone;
    int32_t goreCount = 0;   /* gore modes: the count or kGoresByFieldOfView; 0 otherwise */
    int32_t gridColumns = 0; /* a fixed grid of cells (0: none, or from the net's faces) */
    int32_t gridRows = 0;
    int32_t gridNetMode = 0; /* views grids: the mode whose net's faces the cells show */
    OutputRowSetupFn rowSetup = nullptr; /* optional per-row terms of the map */
};

/* The maps named in the table, one function each in its family's file. */
#define MAP(fn) void fn(const OutputPoint *p, const OutputParams *o, MapResult *r);
#define NOT_BUILT
#define NO_MAP
#define BY_DRIVER
#define OUTPUT_MODE(number, id, name, subtitle, family, map, ...) map
#include "projections/output_modes.def"
#undef OUTPUT_MODE
#undef MAP
#undef NOT_BUILT
#undef NO_MAP
#undef BY_DRIVER

/* The per-row set-ups named in the table, each beside its map. */
void SetupEquirectangularRow(const OutputParams *o, double v, OutputRowTerms *terms);
void SetupMercatorRow(const OutputParams *o, double v, OutputRowTerms *terms);
void SetupEqualAreaCylinderRow(const OutputParams *o, double v, OutputRowTerms *terms);
void SetupEquiTallRow(const OutputParams *o, double v, OutputRowTerms *terms);
void SetupMollweideRow(const OutputParams *o, double v, OutputRowTerms *terms);
void SetupSinusoidalRow(const OutputParams *o, double v, OutputRowTerms *terms);

enum OutputModeId : int32_t {
#define OUTPUT_MODE(number, id, ...) kMode##id = number,
#include "projections/output_modes.def"
#undef OUTPUT_MODE
};

/* The row of an OutputMode, or null for a number without one. */
const OutputModeRow *FindOutputMode(int32_t mode);
/* The rows in ascending number, for the code and tests that walk them. */
int32_t OutputModeRowCount();
const OutputModeRow *OutputModeRowAt(int32_t index);

/* The mode's map (null for a mode whose map is not built, has none, or is
   not a row): what the job set-up stores in the layer's OutputParams. */
OutputMapFn OutputModeMap(int32_t mode);
/* The row's flags (0 for a number without a row). */
uint32_t OutputModeFlags(int32_t mode);
/* The views grids (4 to 72 views). */
bool IsMultiViewCode(int32_t mode);
