/* The display names of every input projection, output mode and glue mode.
   Each list is one array indexed by id; the few output ids above 336 are
   listed with the id whose name they share, or with their own name. */
#include "projections/mode_names.h"

#include "polyhedra/solid_catalogue_standin.h"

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

static const char *const kOutputNames[337] = {
    "",
    "equirectangular",           /* 1 */
    "mirror ball",               /* 2 */
    "polar",                     /* 3 */
    "half-polar",                /* 4 */
    "orthographic",              /* 5 */
    "tetrahedron",               /* 6 */
    "cube",                      /* 7 */
    "octahedron",                /* 8 */
    "dodecahedron",              /* 9 */
    "icosahedron",               /* 10 */
    "Hammer",                    /* 11 */
    "Werner",                    /* 12 */
    "sinusoidal",                /* 13 */
    "rectilinear",               /* 14 */
    "hyperbolic",                /* 15 */
    "stereographic",             /* 16 */
    "cylindrical",               /* 17 */
    "Wetch",                     /* 18 */
    "pinwheel",                  /* 19 */
    "lozenge",                   /* 20 */
    "square",                    /* 21 */
    "curvy",                     /* 22 */
    "goggles",                   /* 23 */
    "quasar",                    /* 24 */
    "14 faces",                  /* 25 */
    "24 faces a",                /* 26 */
    "24 faces b",                /* 27 */
    "26 faces",                  /* 28 */
    "30 faces",                  /* 29 */
    "soccer ball",               /* 30 */
    "32 faces",                  /* 31 */
    "38 faces",                  /* 32 */
    "60 faces",                  /* 33 */
    "62 faces",                  /* 34 */
    "Winkel Tripel",             /* 35 */
    "gores 12",                  /* 36 */
    "gores 24",                  /* 37 */
    "gores multi",               /* 38 */
    "loop",                      /* 39 */
    "two circles",               /* 40 */
    "balloon",                   /* 41 */
    "paperlock",                 /* 42 */
    "Omnimax",                   /* 43 */
    "spikeball",                 /* 44 */
    "brick preview",             /* 45 */
    "Mollweide",                 /* 46 */
    "icomap",                    /* 47 */
    "star 3",                    /* 48 */
    "star 5",                    /* 49 */
    "magnipolar",                /* 50 */
    "sprocket-6",                /* 51 */
    "swoop",                     /* 52 */
    "gores 6 of 12",             /* 53 */
    "dodo",                      /* 54 */
    "GID",                       /* 55 */
    "oculus",                    /* 56 */
    "triptych",                  /* 57 */
    "tetraptych",                /* 58 */
    "annulus",                   /* 59 */
    "shift lens",                /* 60 */
    "gores 3 of 12",             /* 61 */
    "Mercator",                  /* 62 */
    "umbrella",                  /* 63 */
    "tetra tile",                /* 64 */
    "hyperdouble",               /* 65 */
    "hypertriple",               /* 66 */
    "Mercator cross",            /* 67 */
    "Mercator star",             /* 68 */
    "Lagrange",                  /* 69 */
    "rind 1",                    /* 70 */
    "rind 2",                    /* 71 */
    "rind 3",                    /* 72 */
    "tunable ellipsoid",         /* 73 */
    "tunable egg",               /* 74 */
    "4 views",                   /* 75 */
    "12 views",                  /* 76 */
    "24 views",                  /* 77 */
    "60 views",                  /* 78 */
    "72 views",                  /* 79 */
    "Robinson",                  /* 80 */
    "equi tall",                 /* 81 */
    "semistereo",                /* 82 */
    "thorn",                     /* 83 */
    "Lagrange 3-4",              /* 84 */
    "squoculus",                 /* 85 */
    "box",                       /* 86 */
    "thorn levo",                /* 87 */
    "unFish",                    /* 88 */
    "Lagrange plus",             /* 89 */
    "Adams 1",                   /* 90 */
    "Adams 2",                   /* 91 */
    "trecunx",                   /* 92 */
    "quadracunx",                /* 93 */
    "Peirce quincunx",           /* 94 */
    "sexacunx",                  /* 95 */
    "septecunx",                 /* 96 */
    "5-star",                    /* 97 */
    "pentagon",                  /* 98 */
    "Guyou",                     /* 99 */
    "3-star",                    /* 100 */
    "triangle",                  /* 101 */
    "rhombus 1",                 /* 102 */
    "rhombus 2",                 /* 103 */
    "6-star",                    /* 104 */
    "hexagon",                   /* 105 */
    "Lee tetrahedric",           /* 106 */
    "rectangular tet",           /* 107 */
    "2-clover",                  /* 108 */
    "3-clover",                  /* 109 */
    "4-clover",                  /* 110 */
    "5-clover",                  /* 111 */
    "6-clover",                  /* 112 */
    "pentalene",                 /* 113 */
    "naphthalene",               /* 114 */
    "phenathene",                /* 115 */
    "shuriken",                  /* 116 */
    "cross",                     /* 117 */
    "double Guyou",              /* 118 */
    "wide rect",                 /* 119 */
    "semicircle",                /* 120 */
    "ellipse",                   /* 121 */
    "Reuleaux 1",                /* 122 */
    "Reuleaux 2",                /* 123 */
    "Reuleaux 4",                /* 124 */
    "Reuleaux 8",                /* 125 */
    "Octreleaux",                /* 126 */
    "zigzag",                    /* 127 */
    "chevron",                   /* 128 */
    "monozag",                   /* 129 */
    "3-malta",                   /* 130 */
    "4-malta",                   /* 131 */
    "5-malta",                   /* 132 */
    "6-malta",                   /* 133 */
    "Gilbert",                   /* 134 */
    "stereo twice",              /* 135 */
    "stereo thrice",             /* 136 */
    "Adams diamonds",            /* 137 */
    "equal-area cylinder",       /* 138 */
    "Quick globe",               /* 139 */
    "equal squarea",             /* 140 */
    "square fish 1",             /* 141 */
    "square fish 2",             /* 142 */
    "Gilbert globe",             /* 143 */
    "pointy",                    /* 144 */
    "shuriken star",             /* 145 */
    "calyx 3",                   /* 146 */
    "calyx 4",                   /* 147 */
    "calyx 5",                   /* 148 */
    "calyx 6",                   /* 149 */
    "waffle",                    /* 150 */
    "trident",                   /* 151 */
    "astercurve 5",              /* 152 */
    "astercurve 7",              /* 153 */
    "astercurve 8",              /* 154 */
    "trizag",                    /* 155 */
    "shark 3",                   /* 156 */
    "shark 4",                   /* 157 */
    "sunburst",                  /* 158 */
    "two cylinders",             /* 159 */
    "three cylinders",           /* 160 */
    "Isle of Man",               /* 161 */
    "shard",                     /* 162 */
    "starburst",                 /* 163 */
    "3-incurvate",               /* 164 */
    "4-incurvate",               /* 165 */
    "phenyl cross",              /* 166 */
    "anthracene",                /* 167 */
    "conformal dodecahedron",    /* 168 */
    "tattoo 1",                  /* 169 */
    "tattoo 2",                  /* 170 */
    "zenith & nadir",            /* 171 */
    "horizontal cross",          /* 172 */
    "vertical cross",            /* 173 */
    "thirtysphere",              /* 174 */
    "devtet",                    /* 175 */
    "conictet",                  /* 176 */
    "geodesic 4 I 2",            /* 177 */
    "geodesic 4 I 3",            /* 178 */
    "geodesic 4 I 4",            /* 179 */
    "geodesic 4 I 5",            /* 180 */
    "geodesic 6 I 1",            /* 181 */
    "geodesic 6 I 2",            /* 182 */
    "geodesic 6 I 3",            /* 183 */
    "geodesic 6 I 4",            /* 184 */
    "geodesic 6 I 5",            /* 185 */
    "geodesic 8 I 2",            /* 186 */
    "geodesic 8 I 3",            /* 187 */
    "geodesic 8 I 4",            /* 188 */
    "geodesic 8 I 5",            /* 189 */
    "geodesic 12 I 1",           /* 190 */
    "geodesic 12 I 2",           /* 191 */
    "geodesic 12 I 3",           /* 192 */
    "geodesic 12 I 4",           /* 193 */
    "geodesic 12 I 5",           /* 194 */
    "geodesic 20 I 2",           /* 195 */
    "geodesic 20 I 3",           /* 196 */
    "geodesic 20 I 4",           /* 197 */
    "geodesic 20 I 5",           /* 198 */
    "sphericon 3/0",             /* 199 */
    "sphericon 3/1",             /* 200 */
    "sphericon 4/0",             /* 201 */
    "sphericon 4/0+",            /* 202 */
    "sphericon 4/0/H",           /* 203 */
    "sphericon 4/1",             /* 204 */
    "sphericon 4/1+",            /* 205 */
    "sphericon 5/0",             /* 206 */
    "sphericon 5/1",             /* 207 */
    "sphericon 5/2",             /* 208 */
    "sphericon 6/0",             /* 209 */
    "sphericon 6/0+",            /* 210 */
    "sphericon 6/0/H",           /* 211 */
    "sphericon 6/1",             /* 212 */
    "sphericon 6/1+",            /* 213 */
    "sphericon 6/1/H",           /* 214 */
    "sphericon 7/0",             /* 215 */
    "sphericon 7/1",             /* 216 */
    "sphericon 7/2",             /* 217 */
    "sphericon 7/3",             /* 218 */
    "sphericon 8/0",             /* 219 */
    "sphericon 8/0+",            /* 220 */
    "sphericon 8/0/H",           /* 221 */
    "sphericon 8/1",             /* 222 */
    "sphericon 8/1+",            /* 223 */
    "sphericon 8/1/H",           /* 224 */
    "sphericon 8/2",             /* 225 */
    "sphericon 8/2+",            /* 226 */
    "sphericon 9/0",             /* 227 */
    "sphericon 9/1",             /* 228 */
    "sphericon 9/2",             /* 229 */
    "sphericon 9/3",             /* 230 */
    "sphericon 9/4",             /* 231 */
    "sphericon 10/0",            /* 232 */
    "sphericon 10/0+",           /* 233 */
    "sphericon 10/0/H",          /* 234 */
    "sphericon 10/1",            /* 235 */
    "sphericon 10/1+",           /* 236 */
    "sphericon 10/1/H",          /* 237 */
    "sphericon 10/2",            /* 238 */
    "sphericon 10/2+",           /* 239 */
    "sphericon 10/2/H",          /* 240 */
    "sphericon 11/0",            /* 241 */
    "sphericon 11/1",            /* 242 */
    "sphericon 11/2",            /* 243 */
    "sphericon 11/3",            /* 244 */
    "sphericon 11/4",            /* 245 */
    "sphericon 11/5",            /* 246 */
    "quatretat",                 /* 247 */
    "twistless rind",            /* 248 */
    "curvy cube",                /* 249 */
    "baseball",                  /* 250 */
    "sprocket-4",                /* 251 */
    "sprocket-5",                /* 252 */
    "daycare",                   /* 253 */
    "short rind",                /* 254 */
    "Panini",                    /* 255 */
    "YangTet",                   /* 256 */
    "YangOct",                   /* 257 */
    "Tribox",                    /* 258 */
    "squarebox A",               /* 259 */
    "squarebox B",               /* 260 */
    "squirclebox A",             /* 261 */
    "squirclebox B",             /* 262 */
    "triskelion fat",            /* 263 */
    "triskelion meso",           /* 264 */
    "triskelion skinny",         /* 265 */
    "triskelion plain",          /* 266 */
    "triskelion straight",       /* 267 */
    "Calliope",                  /* 268 */
    "Clio",                      /* 269 */
    "Euterpe",                   /* 270 */
    "Thalia",                    /* 271 */
    "Melpomene",                 /* 272 */
    "Terpsichore",               /* 273 */
    "Erato",                     /* 274 */
    "Polyhymnia",                /* 275 */
    "Urania",                    /* 276 */
    "Aglaia",                    /* 277 */
    "Euphrosyne",                /* 278 */
    "Naiaid",                    /* 279 */
    "Thalassa",                  /* 280 */
    "Despina",                   /* 281 */
    "Galatea",                   /* 282 */
    "Larissa",                   /* 283 */
    "Proteus",                   /* 284 */
    "Triton",                    /* 285 */
    "Nereid",                    /* 286 */
    "Halimede",                  /* 287 */
    "folding sphere",            /* 288 */
    "YangCube",                  /* 289 */
    "YangDodecahedron",          /* 290 */
    "YangIcosahedron",           /* 291 */
    "rhombic hexecontahedron A", /* 292 */
    "rhombic hexecontahedron B", /* 293 */
    "pentbox",                   /* 294 */
    "squirclecube",              /* 295 */
    "YangTet wide",              /* 296 */
    "above and below",           /* 297 */
    "up and down",               /* 298 */
    "cosine falloff",            /* 299 */
    "disc sphere A",             /* 300 */
    "disc sphere 2",             /* 301 */
    "trisplat",                  /* 302 */
    "pentasplat",                /* 303 */
    "curlicue 1",                /* 304 */
    "curlicue 2",                /* 305 */
    "curlicue 3",                /* 306 */
    "curlicue 4",                /* 307 */
    "curlicue 5",                /* 308 */
    "curlicue 6",                /* 309 */
    "curlicue 7",                /* 310 */
    "curlicue 8",                /* 311 */
    "curlicue 9",                /* 312 */
    "curlicue 10",               /* 313 */
    "curlicue 11",               /* 314 */
    "curlicue 12",               /* 315 */
    "curlicue 13",               /* 316 */
    "curlicue 14",               /* 317 */
    "curlicue 15",               /* 318 */
    "curlicue 16",               /* 319 */
    "curlicue 17",               /* 320 */
    "curlicue 18",               /* 321 */
    "curlicue 19",               /* 322 */
    "curlicue 20",               /* 323 */
    "curlicue 21",               /* 324 */
    "curlicue 22",               /* 325 */
    "curlicue 23",               /* 326 */
    "curlicue 24",               /* 327 */
    "curlicue 25",               /* 328 */
    "curlicue 26",               /* 329 */
    "curlicue 27",               /* 330 */
    "curlicue 28",               /* 331 */
    "curlicue 29",               /* 332 */
    "curlicue 30",               /* 333 */
    "curlicue 31",               /* 334 */
    "curlicue 32",               /* 335 */
    "curlicue 33",               /* 336 */
};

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

/* Output ids above 336: the id whose name they carry, or 0 with a name of
   their own. */
struct OutputAlias {
    int32_t id;
    int32_t same_as;
    const char *name;
};

static const OutputAlias kOutputAliases[] = {
    {800, 0, "splattest"}, {1038, 0, "3-floret"}, {1039, 0, "4-floret"},      {1040, 0, "5-floret"},
    {1041, 0, "6-floret"}, {1047, 289, nullptr},  {1048, 290, nullptr},       {1049, 291, nullptr},
    {1050, 295, nullptr},  {4035, 256, nullptr},  {4036, 258, nullptr},       {4037, 257, nullptr},
    {4038, 259, nullptr},  {4039, 260, nullptr},  {4040, 261, nullptr},       {4041, 262, nullptr},
    {4042, 294, nullptr},  {4043, 296, nullptr},  {100335, 0, "logarithmic"},
};

const char *InputProjectionName(int32_t id)
{
    return (id >= 1 && id <= 32) ? kInputNames[id] : "";
}

const char *OutputModeName(int32_t id)
{
    if (id >= 1 && id <= 336) return kOutputNames[id];
    for (const OutputAlias &a : kOutputAliases)
        if (a.id == id) return a.name ? a.name : kOutputNames[a.same_as];
    return "";
}

const char *GlueModeName(int32_t id)
{
    return (id >= 1 && id <= 63) ? kGlueNames[id] : "";
}

/* Subtitles named one by one, tested first. */
struct Subtitle {
    int32_t first, last;
    const char *text;
};

static const Subtitle kNamedSubtitles[] = {
    {3, 3, "azimuthal"},
    {5, 5, "ball"},
    {14, 14, "gnomonic"},
    {16, 16, "conformal"},
    {22, 22, "labrys"},
    {25, 25, "cuboctahedron"},
    {26, 26, "deltoidal icosatetrahedron"},
    {27, 27, "pentagonal icosatetrahedron"},
    {28, 28, "small rhombicuboctahedron"},
    {29, 29, "rhombic tricontahedron"},
    {30, 30, "truncated icosahedron"},
    {31, 31, "icosidodecahedron"},
    {32, 32, "snub cube"},
    {33, 33, "deltoidal hexecontehedron"},
    {34, 34, "small rhombicosidodecahedron"},
    {35, 38, "globe"},
    {41, 42, "origami"},
    {43, 43, "film"},
    {44, 44, "tetrahedron 5-compound"},
    {45, 45, "bricks"},
    {47, 47, "icosahedron"},
    {53, 53, "globe"},
    {54, 54, "dodecadodecahedron"},
    {55, 55, "great icosadodecahedron"},
    {59, 59, "ring"},
    {61, 61, "globe"},
    {62, 62, "loximuthal"},
    {64, 64, "tessellation"},
    {86, 86, "isometric"},
    {88, 88, "orthoapsidal"},
};

/* The conformal maps, as ranges of ids. */
static const Subtitle kConformalSubtitles[] = {
    {51, 51, "conformal"},     {65, 69, "conformal"},      {83, 84, "conformal"},
    {87, 87, "conformal"},     {89, 133, "conformal"},     {135, 137, "conformal"},
    {144, 158, "conformal"},   {162, 163, "conformal"},    {166, 167, "conformal"},
    {251, 252, "conformal"},   {302, 303, "conformal"},    {800, 800, "conformal"},
    {1038, 1041, "conformal"}, {139, 139, "orthographic"}, {140, 140, "equal-area"},
};

static const char *FindSubtitle(const Subtitle *list, int32_t count, int32_t id)
{
    for (int32_t i = 0; i < count; i++)
        if (id >= list[i].first && id <= list[i].last) return list[i].text;
    return nullptr;
}

const char *OutputModeSubtitle(int32_t id)
{
    const int32_t named = sizeof kNamedSubtitles / sizeof kNamedSubtitles[0];
    const int32_t conformal = sizeof kConformalSubtitles / sizeof kConformalSubtitles[0];
    const char *s = FindSubtitle(kNamedSubtitles, named, id);
    if (!s) s = FindSubtitle(kConformalSubtitles, conformal, id);
    if (!s && ModeIsSphericon(id)) s = "sphericon";
    return s ? s : "";
}
