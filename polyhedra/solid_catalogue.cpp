/* The solid catalogue: the 225 rows that give a polyhedral OutputMode its
   solid, layout kind, default angle and layout source, and the predicates
   over modes and SolidIds. Pure; any thread. */
#include "polyhedra/solid_catalogue.h"

#include "polyhedra/net_model.h"
#include "projections/panel_layout.h"

namespace {
// Layout kinds and sources, short for the rows.
constexpr int32_t K0 = kLayoutStored, K1 = kLayoutFull, K2 = kLayoutLinked, K5 = kLayoutStoredPlain,
                  K6 = kLayoutTiles;
// A row reads mode, solid id, layout kind, angle, layout source. For example, {174, 76, K0,
// 0.3926991f, S2} gives mode 174 the solid 76, a stored layout, that angle and the mixed source.
constexpr int32_t S0 = kSourceCaller, S1 = kSourceCatalogue, S2 = kSourceMixed;

// clang-format off
const SolidCatalogueRow kRows[] = {
    // Stored polyhedra.
    {6, 16, K0, 0.0f, S0}, {7, 18, K0, 0.0f, S0}, {8, 19, K0, 0.0f, S0}, {9, 9, K0, 0.0f, S0},
    {10, 23, K0, 0.0f, S0}, {25, 7, K0, 0.0f, S0}, {26, 0, K0, 0.0f, S0}, {27, 12, K0, 0.0f, S0},
    {28, 1, K0, 0.0f, S0}, {29, 8, K0, 0.0f, S0}, {30, 2, K0, 0.0f, S0}, {31, 3, K0, 0.0f, S0},
    {32, 4, K0, 0.0f, S0}, {33, 5, K0, 0.0f, S0}, {34, 6, K0, 0.0f, S0}, {44, 13, K0, 0.0f, S0},
    {47, 17, K0, 0.0f, S0}, {54, 20, K0, 0.0f, S0}, {55, 21, K0, 0.0f, S0}, {168, 72, K0, 0.0f, S0},
    {1046, 22, K0, 0.0f, S0},
    // Flat and conformal nets.
    {21, 28, K0, 0.0f, S1}, {800, 62, K0, 0.0f, S1}, {41, 10, K0, 0.0f, S1}, {42, 11, K0, 0.0f, S1},
    {86, 29, K0, 0.0f, S1}, {97, 30, K0, 0.0f, S1}, {98, 31, K0, 0.0f, S1}, {100, 32, K0, 0.0f, S1},
    {101, 33, K0, 0.0f, S1}, {102, 34, K0, 0.0f, S1}, {103, 35, K0, 0.0f, S1},
    {104, 36, K0, 0.0f, S1}, {105, 37, K0, 0.0f, S1}, {106, 38, K0, 0.0f, S1},
    {107, 39, K0, 0.0f, S1}, {113, 40, K0, 0.0f, S1}, {114, 41, K0, 0.0f, S1},
    {115, 42, K0, 0.0f, S1}, {116, 43, K0, 0.0f, S1}, {117, 57, K0, 0.0f, S1},
    {122, 52, K0, 0.0f, S1}, {123, 53, K0, 0.0f, S1}, {124, 54, K0, 0.0f, S1},
    {125, 55, K0, 0.0f, S1}, {126, 56, K0, 0.0f, S1}, {127, 46, K0, 0.0f, S1},
    {129, 47, K0, 0.0f, S1}, {137, 58, K0, 0.0f, S1}, {144, 59, K0, 0.0f, S1},
    {150, 60, K0, 0.0f, S1}, {167, 71, K0, 0.0f, S1},
    // The tetra tile.
    {64, 24, K5, 0.0f, S1},
    // The sixty-quad solids.
    {292, 77, K1, 0.0f, S1}, {293, 78, K1, 0.0f, S1},
    // Globe and geodesic spheres.
    {174, 76, K0, 0.3926991f, S2}, {177, 84, K0, 0.9581858f, S2}, {178, 85, K0, 1.3508849f, S2},
    {179, 86, K0, 1.1938052f, S2}, {180, 87, K0, 1.7907078f, S2}, {181, 88, K0, 2.670354f, S2},
    {182, 89, K0, 0.2984513f, S2}, {183, 90, K0, 1.3508849f, S2}, {184, 91, K0, 2.4033184f, S2},
    {185, 92, K0, 2.3876104f, S2}, {186, 93, K0, 1.8221238f, S2}, {187, 94, K0, 1.7435839f, S2},
    {188, 95, K0, 1.7121681f, S2}, {189, 96, K0, 1.6807522f, S2}, {190, 97, K0, 2.1205752f, S2},
    {191, 98, K0, 2.3876104f, S2}, {192, 99, K0, 2.3719025f, S2}, {193, 100, K0, 2.2933626f, S2},
    {194, 101, K0, 0.0f, S2}, {195, 102, K0, 1.5550884f, S2}, {196, 103, K0, 1.8692477f, S2},
    {197, 104, K0, 1.7435839f, S2}, {198, 105, K0, 2.0106194f, S2},
    // Band spheres, zig-zags, tetrahedra.
    {70, 25, K2, 3.0927236f, S1}, {71, 26, K2, 4.1940265f, S1}, {72, 27, K2, 5.0789084f, S1},
    {1043, 49, K2, 3.0927236f, S1}, {169, 73, K2, 0.34906587f, S1},
    {170, 74, K2, 0.13962634f, S1}, {175, 80, K2, -0.03926991f, S1},
    {176, 81, K2, 5.4035397f, S1},
    // Sphericons.
    {199, 106, K2, 2.5132742f, S1}, {200, 107, K2, 4.712389f, S1}, {201, 108, K2, 5.340708f, S1},
    {202, 110, K2, 0.0f, S1}, {203, 140, K2, 1.5184386f, S1}, {204, 109, K2, 1.5707964f, S1},
    {205, 111, K2, 1.0471997f, S1}, {206, 112, K2, 0.4712389f, S1},
    {207, 113, K2, 0.9948356f, S1}, {208, 114, K2, 1.738348f, S1}, {209, 115, K2, 0.0f, S1},
    {210, 117, K2, 4.017582f, S1}, {211, 141, K2, 1.3613527f, S1}, {212, 116, K2, 4.712389f, S1},
    {213, 118, K2, 1.1519152f, S1}, {214, 142, K2, 1.5707964f, S1},
    {215, 119, K2, 0.45238936f, S1}, {216, 120, K2, 1.1519173f, S1},
    {217, 121, K2, 1.4660766f, S1}, {218, 122, K2, 1.7802359f, S1}, {219, 123, K2, 3.874631f, S1},
    {220, 126, K2, 0.0f, S1}, {221, 143, K2, 4.502949f, S1}, {222, 124, K2, 1.5707964f, S1},
    {223, 127, K2, 1.0995574f, S1}, {224, 144, K2, 4.5029497f, S1},
    {225, 125, K2, 1.5707964f, S1}, {226, 128, K2, 0.0058622123f, S1},
    {227, 129, K2, 0.55292034f, S1}, {228, 130, K2, 1.1519173f, S1},
    {229, 131, K2, 1.5306538f, S1}, {230, 132, K2, 1.5707964f, S1},
    {231, 133, K2, 4.9218283f, S1}, {232, 134, K2, 0.0f, S1}, {233, 137, K2, 0.62831855f, S1},
    {234, 145, K2, 4.5029078f, S1}, {235, 135, K2, 1.5707964f, S1},
    {236, 138, K2, 1.1519152f, S1}, {237, 146, K2, 1.7278761f, S1},
    {238, 136, K2, 1.5707964f, S1}, {239, 139, K2, 1.3613527f, S1},
    {240, 147, K2, 0.7853982f, S1}, {241, 148, K2, 0.5759545f, S1}, {242, 149, K2, 1.106846f, S1},
    {243, 150, K2, 1.5184361f, S1}, {244, 151, K2, 1.8849556f, S1},
    {245, 152, K2, 1.7278761f, S1}, {246, 153, K2, 1.7802357f, S1},
    // Curved polyhedra.
    {256, 165, K2, 0.0f, S1}, {4035, 166, K2, 0.0f, S1}, {296, 167, K2, 0.0f, S1},
    {4043, 168, K2, 0.0f, S1}, {258, 169, K2, 0.0f, S1}, {4036, 170, K2, 0.0f, S1},
    {294, 171, K2, 0.0f, S1}, {4042, 172, K2, 0.0f, S1}, {257, 173, K2, 0.0f, S1},
    {4037, 174, K2, 0.0f, S1}, {289, 175, K2, 0.0f, S1}, {1047, 176, K2, 0.0f, S1},
    {295, 177, K2, 0.0f, S1}, {1050, 178, K2, 0.0f, S1}, {290, 179, K2, 0.0f, S1},
    {1048, 180, K2, 0.0f, S1}, {291, 181, K2, 0.0f, S1}, {1049, 182, K2, 0.0f, S1},
    {259, 183, K2, 0.0f, S1}, {260, 184, K2, 0.0f, S1}, {4038, 185, K2, 0.0f, S1},
    {4039, 186, K2, 0.0f, S1}, {261, 187, K2, 0.0f, S1}, {262, 188, K2, 0.0f, S1},
    {4040, 189, K2, 0.0f, S1}, {4041, 190, K2, 0.0f, S1},
    // The two crosses.
    {172, 18, K6, 0.0f, S1}, {173, 75, K6, 0.0f, S1},
    // Cell shapes.
    {248, 155, K6, 0.0f, S1}, {253, 156, K6, -2.3998277f, S1}, {249, 157, K6, 0.0f, S1},
    {250, 158, K6, 0.0f, S1}, {254, 159, K6, -2.687807f, S1}, {263, 160, K6, -0.148353f, S1},
    {264, 161, K6, -0.5235988f, S1}, {265, 162, K6, -0.35255653f, S1},
    {266, 163, K6, 0.62831855f, S1}, {267, 164, K6, -1.9442968f, S1},
    // Face-strip curves 268..287 -> 211..230 and 304..336 -> 264..296 follow.
};
// clang-format on

constexpr int32_t kListedRows = (int32_t)(sizeof kRows / sizeof kRows[0]);
// These two counts size the full table and place the second strip block after the first, so they
// have to agree with the mode ranges tested in FindRow and the solid ranges in
// IsCurveVariantSolid.
constexpr int32_t kStripRowsA = 20; /* modes 268..287 */
constexpr int32_t kStripRowsB = 33; /* modes 304..336 */

/* Row i of the whole catalogue: the listed rows, then the face-strip
   curves, which follow one rule each. */
bool RowAt(int32_t i, SolidCatalogueRow *row)
{
    if (i < 0) return false;
    if (i < kListedRows) {
        *row = kRows[i];
        return true;
    }
    // From here i counts within the first strip block. With i = 5 the row is mode 273 and solid
    // 216.
    i -= kListedRows;
    if (i < kStripRowsA) {
        *row = SolidCatalogueRow{268 + i, 211 + i, K6, 0.0f, S1};
        return true;
    }
    // Now i counts within the second strip block: 0 gives mode 304 with solid 264, and 32 gives
    // mode 336 with solid 296.
    i -= kStripRowsA;
    if (i < kStripRowsB) {
        *row = SolidCatalogueRow{304 + i, 264 + i, K6, 0.0f, S1};
        return true;
    }
    return false;
}

bool FindRow(int32_t mode, SolidCatalogueRow *row)
{
    // Strip modes are turned straight into a row index, since kRows has no entries for them. Mode
    // 287 becomes offset 19, the last row of the first block.
    if (mode >= 268 && mode <= 287) return RowAt(kListedRows + mode - 268, row);
    if (mode >= 304 && mode <= 336) return RowAt(kListedRows + kStripRowsA + mode - 304, row);
    // The listed modes are not in numeric order, so this is a linear search in which the first
    // match wins.
    for (const SolidCatalogueRow &r : kRows)
        if (r.mode == mode) {
            *row = r;
            return true;
        }
    return false;
}

bool InRange(int32_t v, int32_t lo, int32_t hi)
{
    return v >= lo && v <= hi;
}
} // namespace

int32_t SolidCatalogueRowCount()
{
    return kListedRows + kStripRowsA + kStripRowsB;
}

const SolidCatalogueRow *SolidCatalogueRowAt(int32_t i)
{
    // Strip rows exist only as a rule, so RowAt writes them into this static table to give them an
    // address. The pointers handed out refer to static storage and are not to be freed.
    static SolidCatalogueRow all[kListedRows + kStripRowsA + kStripRowsB];
    static bool filled = false;
    if (!filled) {
        for (int32_t k = 0; k < SolidCatalogueRowCount(); k++) RowAt(k, &all[k]);
        filled = true;
    }
    return i >= 0 && i < SolidCatalogueRowCount() ? &all[i] : nullptr;
}

void LookupSolidForMode(int32_t mode, SolidCatalogueEntry *entry)
{
    if (!entry) return;
    // These defaults are the answer for a mode with no solid; callers recognise it by the solid id
    // of -1.
    entry->solidId = -1;
    entry->layoutKind = kLayoutStored;
    entry->fitMode = kFitScale;
    entry->angle = 0.0f;
    entry->layoutSource = kSourceCaller;
    PanelLayout layout;
    // The panel layout is consulted first and supplies the solid, kind and source but no angle,
    // which stays 0.
    if (GetPanelLayout(mode, &layout) >= 0 && layout.secondarySolid >= 0) {
        entry->solidId = layout.secondarySolid;
        entry->layoutKind = layout.layoutKind;
        entry->layoutSource = kSourceCatalogue;
    }
    SolidCatalogueRow row;
    // A catalogue row comes second and overwrites whatever the panel layout gave, so the catalogue
    // wins when both know the mode. Swapping the two steps would reverse that.
    if (FindRow(mode, &row)) {
        entry->solidId = row.solidId;
        entry->layoutKind = row.layoutKind;
        entry->fitMode = kFitScale;
        entry->angle = row.angle;
        entry->layoutSource = row.layoutSource;
    }
}

int32_t SolidIdForMode(int32_t mode)
{
    SolidCatalogueEntry e;
    LookupSolidForMode(mode, &e);
    return e.solidId;
}

bool IsNetMode(int32_t mode)
{
    // Modes whose solid comes only from a panel layout count as well, because the lookup falls
    // back on it.
    return SolidIdForMode(mode) != -1;
}

bool IsExportableSolidMode(int32_t mode)
{
    // Modes refused for export even though they may have a solid: mode 41 has solid 10, yet the
    // answer is false. They must be tested before IsNetMode, which would accept them.
    static const int32_t kFlat[] = {21,  41,  42,  64,  86,  97,  98,  100, 101, 102, 103,
                                    104, 105, 106, 107, 113, 114, 115, 116, 117, 122, 123,
                                    124, 125, 126, 127, 128, 129, 137, 144, 150, 167};
    for (int32_t m : kFlat)
        if (m == mode) return false;
    if (HasPanelSolid(mode)) return false;
    return IsNetMode(mode);
}

int32_t ExportVariantMode(int32_t mode)
{
    // Each pair leads from a display mode to the mode of its export solid: 256 has solid 165 and
    // 4035 has solid 166. The left-hand modes' solids are exactly those listed in
    // IsCurvedDisplaySolid, so a new pair needs an entry there too.
    static const int32_t kPairs[][2] = {
        {256, 4035}, {257, 4037}, {258, 4036}, {259, 4038}, {260, 4039}, {261, 4040}, {262, 4041},
        {289, 1047}, {290, 1048}, {291, 1049}, {294, 4042}, {295, 1050}, {296, 4043}};
    for (const auto &p : kPairs)
        if (p[0] == mode) return p[1];
    // A mode without a pair, including one that is already an export variant, comes back
    // unchanged, so applying this twice does no harm.
    return mode;
}

bool IsSphericonSolid(int32_t solidId)
{
    // The catalogue gives these ids to modes 199 to 246, but not in the same order: mode 203 has
    // solid 140 and mode 204 has 109. The id therefore cannot be worked out from the mode by a
    // fixed offset.
    return InRange(solidId, 106, 153);
}

bool ModeIsSphericon(int32_t mode)
{
    return IsSphericonSolid(SolidIdForMode(mode));
}

bool IsCurveVariantSolid(int32_t solidId)
{
    // The same ids that RowAt produces for the two strip blocks, 20 and 33 of them.
    return InRange(solidId, 211, 230) || InRange(solidId, 264, 296);
}

bool IsCellVariantSolid(int32_t solidId)
{
    // No catalogue row uses these ids; CurveToCellSolid maps the curve variants onto them, block
    // by block.
    return InRange(solidId, 191, 210) || InRange(solidId, 231, 263);
}

bool IsCellSolid(int32_t solidId)
{
    return InRange(solidId, 155, 164) || IsCellVariantSolid(solidId);
}

bool ModeIsCurveVariant(int32_t mode)
{
    return IsCurveVariantSolid(SolidIdForMode(mode));
}

bool ModeIsCellShape(int32_t mode)
{
    // A curve mode is not a cell shape here: mode 268 has solid 211, which fails this test but
    // passes ModeIsCurveVariant. Mode 248 has solid 155 and passes.
    return IsCellSolid(SolidIdForMode(mode));
}

int32_t CurveToCellSolid(int32_t solidId)
{
    // Each block has its own fixed shift, so 211 to 230 become 191 to 210 and 264 to 296 become
    // 231 to 263. The shifts hold only while both ranges of a pair have the same length and order.
    if (InRange(solidId, 211, 230)) return solidId - 20;
    if (InRange(solidId, 264, 296)) return solidId - 33;
    return solidId;
}

bool IsCurvedDisplaySolid(int32_t solidId)
{
    static const int32_t kDisplay[] = {165, 167, 169, 171, 173, 175, 177,
                                       179, 181, 183, 184, 187, 188};
    for (int32_t s : kDisplay)
        if (s == solidId) return true;
    return false;
}

bool IsCurvedExportSolid(int32_t solidId)
{
    // Whatever remains of 165 to 190 once the display ids are removed is an export solid, 166 or
    // 190 for instance. Adding a curved solid to this range without listing it as display makes it
    // an export solid by default.
    return InRange(solidId, 165, 190) && !IsCurvedDisplaySolid(solidId);
}

bool IsGeneratedSolid(int32_t solidId)
{
    // No id here also appears in IsStoredSolid, and the two ought to stay disjoint when ids are
    // added.
    return InRange(solidId, 25, 27) || InRange(solidId, 48, 50) || InRange(solidId, 73, 74) ||
           InRange(solidId, 76, 82) || InRange(solidId, 84, 154) || InRange(solidId, 155, 296);
}

bool IsStoredSolid(int32_t solidId)
{
    // This is not the complement of IsGeneratedSolid: ids such as 14 and 44 are in neither, so a
    // false answer here does not mean that the solid is generated.
    static const int32_t kStored[] = {
        0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 23,
        24, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 46, 47, 51, 52, 53,
        54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 75, 83};
    for (int32_t s : kStored)
        if (s == solidId) return true;
    return false;
}

bool IsPanelSolid(int32_t solidId)
{
    // Cuts across the stored and generated groups: 48 and 154 are generated, while 51 and 61 are
    // stored.
    return InRange(solidId, 48, 51) || solidId == 61 || InRange(solidId, 63, 70) || solidId == 154;
}

bool HasLinkedPieces(const NetModel *model)
{
    // Both conditions are needed: a single piece has nothing to link to, and several pieces count
    // only when the model asks for linking. A null model gives false.
    return model && model->pieceCount > 1 && model->linkPieces;
}

int32_t CellSeedMask(int32_t solidId)
{
    // Keyed by cell solid, 191 to 210 only; the second block of cell variants, 231 to 263, has no
    // entries.
    static const int32_t kMasks[][2] = {
        {191, 560},  {192, 1514}, {193, 2756}, {194, 3841}, {195, 3},    {196, 3938}, {197, 454},
        {198, 3552}, {199, 2756}, {200, 3938}, {201, 1312}, {202, 548},  {203, 817},  {204, 976},
        {205, 1315}, {206, 3664}, {207, 3795}, {208, 3978}, {209, 4074}, {210, 48}};
    // A curve variant shares the mask of its cell solid: 211 becomes 191 and yields 560.
    int32_t cell = IsCurveVariantSolid(solidId) ? CurveToCellSolid(solidId) : solidId;
    for (const auto &m : kMasks)
        if (m[0] == cell) return m[1];
    // Zero stands for no entry, which is also the result for the second curve block: 264 becomes
    // 231, which is not in the table.
    return 0;
}
