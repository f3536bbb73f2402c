/* The display names of every input projection and glue mode, each list one
   array indexed by id; the names of the output modes are columns of the
   output mode table. */
#include "projections/mode_names.h"

#include "projections/output_modes.h"

// Answers an id with a constant text, from the two arrays here for inputs and glue modes and from
// the row that FindOutputMode returns for output modes. The position in an array is the id, so
// entries can't be reordered or removed without renaming every later id; slot 0 is a filler that
// keeps the numbering starting at 1. The texts are string literals or belong to the mode table, so
// a caller must not free them.
static const char *const kInputNames[33] = {
    "",
    "equirectangular",     /* 1 */
    "mirror ball",         /* 2 */
    "polar",               /* 3 */
    "orthographic",        /* 4 */
    "cylindrical",         /* 5 */
    "ellipsoid",           /* 6 */
    "Mollweide",           /* 7 */
    "circular 180",        /* 8 */
    "full-frame 180",      /* 9 */
    "one cube face",       /* 10 */
    "tiling cube face",    /* 11 */
    "gores: 12",           /* 12 */
    "half-equi",           /* 13 */
    "Nicolosi",            /* 14 */
    "stereographic",       /* 15 */
    "quarter-equi",        /* 16 */
    "Robinson",            /* 17 */
    "mylar",               /* 18 */
    "gores: 12 radial",    /* 19 */
    "Mercator",            /* 20 */
    "Lagrange",            /* 21 */
    "Winkel Tripel",       /* 22 */
    "Hammer",              /* 23 */
    "equal-area cylinder", /* 24 */
    "gores: 6",            /* 25 */
    "zenith & nadir",      /* 26 */
    "horizontal cross",    /* 27 */
    "vertical cross",      /* 28 */
    "soccer",              /* 29 */
    "Ortelius oval",       /* 30 */
    "spinner 360",         /* 31 */
    "spinner guess width", /* 32 */
};

// The size is written out: a name too many fails to compile, but one too few leaves a null pointer
// in the last slot, which GlueModeName would hand out. A new name therefore goes at the end, with
// the size and the upper bound in GlueModeName raised together.
static const char *const kGlueNames[64] = {
    "",
    "normal",       /* 1 */
    "procedural +", /* 2 */
    "procedural -", /* 3 */
    "difference",   /* 4 */
    "lighten",      /* 5 */
    "darken",       /* 6 */
    "add",          /* 7 */
    "subtract",     /* 8 */
    "multiply",     /* 9 */
    "screen",       /* 10 */
    "hard light",   /* 11 */
    "overlay",      /* 12 */
    "superlay",     /* 13 */
    "exclusion",    /* 14 */
    "color",        /* 15 */
    "luminance",    /* 16 */
    "linear light", /* 17 */
    "pin light",    /* 18 */
    "spin light",   /* 19 */
    "vivid a",      /* 20 */
    "vivid b",      /* 21 */
    "saturation",   /* 22 */
    "hue",          /* 23 */
    "similarity",   /* 24 */
    "cross",        /* 25 */
    "hard diff",    /* 26 */
    "soft light",   /* 27 */
    "bright",       /* 28 */
    "dim",          /* 29 */
    "dodge",        /* 30 */
    "burn",         /* 31 */
    "ace",          /* 32 */
    "king",         /* 33 */
    "queen",        /* 34 */
    "jack",         /* 35 */
    "and",          /* 36 */
    "or",           /* 37 */
    "xor",          /* 38 */
    "multibright",  /* 39 */
    "hot",          /* 40 */
    "cold",         /* 41 */
    "wet",          /* 42 */
    "dry",          /* 43 */
    "up",           /* 44 */
    "down",         /* 45 */
    "wax",          /* 46 */
    "wane",         /* 47 */
    "north",        /* 48 */
    "south",        /* 49 */
    "east",         /* 50 */
    "west",         /* 51 */
    "hard mix",     /* 52 */
    "frontal",      /* 53 */
    "parietal",     /* 54 */
    "temporal",     /* 55 */
    "occipital",    /* 56 */
    "limbic",       /* 57 */
    "dextrous",     /* 58 */
    "sinister",     /* 59 */
    "anterior",     /* 60 */
    "posterior",    /* 61 */
    "screendim",    /* 62 */
    "starbright",   /* 63 */
};

const char *InputProjectionName(int32_t id)
{
    // The id is signed, so both bounds are needed before indexing; 0, -1 and 33 all give the empty
    // text.
    return (id >= 1 && id <= 32) ? kInputNames[id] : "";
}

const char *OutputModeName(int32_t id)
{
    // An id without a row comes back as null and must be tested before the name is read.
    const OutputModeRow *row = FindOutputMode(id);
    return row ? row->name : "";
}

const char *OutputModeSubtitle(int32_t id)
{
    const OutputModeRow *row = FindOutputMode(id);
    return row ? row->subtitle : "";
}

const char *GlueModeName(int32_t id)
{
    // 63 is the last index of the 64 slots; 64 would read past the end.
    return (id >= 1 && id <= 63) ? kGlueNames[id] : "";
}
