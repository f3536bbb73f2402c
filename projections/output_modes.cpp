/* The rows of the output mode table and their lookup. The rows come from
   output_modes.def in ascending number; a dense index finds the rows of the
   numbers below kDenseModes at once, a binary search the few above. */
#include "projections/output_modes.h"

#include <algorithm>
#include <array>

namespace {

// The corners are the row's own and are used as they stand; the window macros below instead record
// a kind, with the unit square about the origin filled in as corners.
#define WINDOW(x0, y0, x1, y1)                                                                     \
    ModeWindow                                                                                     \
    {                                                                                              \
        kWindowFixed, x0, y0, x1, y1                                                               \
    }
#define WINDOW_DEFAULT                                                                             \
    ModeWindow                                                                                     \
    {                                                                                              \
        kWindowDefault, -0.5, -0.5, 0.5, 0.5                                                       \
    }
#define WINDOW_VIEWS_GRID                                                                          \
    ModeWindow                                                                                     \
    {                                                                                              \
        kWindowViewsGrid, -0.5, -0.5, 0.5, 0.5                                                     \
    }
#define WINDOW_PANEL                                                                               \
    ModeWindow                                                                                     \
    {                                                                                              \
        kWindowPanel, -0.5, -0.5, 0.5, 0.5                                                         \
    }
#define WINDOW_FOLDING                                                                             \
    ModeWindow                                                                                     \
    {                                                                                              \
        kWindowFolding, -0.5, -0.5, 0.5, 0.5                                                       \
    }
// The header gives MAP another body, which declares the function, and undefines it after use; here
// the same table entry becomes the initializer of a ModeMap. The commas inside the braces are
// harmless because OUTPUT_MODE does not pass its map argument on to another macro.
#define MAP(fn)                                                                                    \
    {                                                                                              \
        fn, kMapBuilt                                                                              \
    }
#define NOT_BUILT                                                                                  \
    {                                                                                              \
        nullptr, kMapNotBuilt                                                                      \
    }
#define NO_MAP                                                                                     \
    {                                                                                              \
        nullptr, kMapNone                                                                          \
    }
// Has a null function just like NOT_BUILT and NO_MAP, so only the state tells the three apart.
#define BY_DRIVER                                                                                  \
    {                                                                                              \
        nullptr, kMapByDriver                                                                      \
    }
// The family is pasted onto kFamily, so Lens becomes kFamilyLens, and the id is turned into a
// string. Optional columns arrive through __VA_ARGS__ as designated initializers; they must follow
// the field order of OutputModeRow, from flags on, and those left out keep the defaults declared
// there.
#define OUTPUT_MODE(number_, id_, name_, subtitle_, family_, map_, window_, ...)                   \
    OutputModeRow{.number = number_,                                                               \
                  .id = #id_,                                                                      \
                  .name = name_,                                                                   \
                  .subtitle = subtitle_,                                                           \
                  .family = kFamily##family_,                                                      \
                  .map = map_,                                                                     \
                  .window = window_,                                                               \
                  __VA_ARGS__},

// The rows must stay in ascending number, since FindOutputMode searches them by bisection.
constexpr OutputModeRow kRows[] = {
#include "projections/output_modes.def"
};
#undef OUTPUT_MODE
#undef MAP
#undef NOT_BUILT
#undef NO_MAP
#undef BY_DRIVER
#undef WINDOW
#undef WINDOW_DEFAULT
#undef WINDOW_VIEWS_GRID
#undef WINDOW_PANEL
#undef WINDOW_FOLDING

// Signed, so that it compares directly with the int32_t indices of callers.
constexpr int32_t kRowCount = (int32_t)(sizeof kRows / sizeof kRows[0]);
constexpr int32_t kDenseModes = 400;

// Maps a mode number to its position in kRows, or to -1 where no row has it. Positions are stored
// as int16_t, so the table must not outgrow that type. If two rows shared a number, the later one
// would win here.
constexpr std::array<int16_t, kDenseModes> MakeDenseIndex()
{
    std::array<int16_t, kDenseModes> index{};
    // Zero is the position of the first row, so empty entries need a different mark.
    for (int16_t &i : index) i = -1;
    for (int32_t i = 0; i < kRowCount; i++)
        if (kRows[i].number >= 0 && kRows[i].number < kDenseModes)
            index[kRows[i].number] = (int16_t)i;
    return index;
}
// Evaluated at compile time, so lookups need no set-up call and no locking.
constexpr std::array<int16_t, kDenseModes> kDenseIndex = MakeDenseIndex();

} // namespace

// The returned pointer refers to the constant table and stays valid for the whole run.
const OutputModeRow *FindOutputMode(int32_t mode)
{
    // Numbers 0 to 399 are answered here, with or without a row; negative ones and those from 400
    // up go on to the search.
    if (mode >= 0 && mode < kDenseModes) {
        int16_t i = kDenseIndex[mode];
        return i < 0 ? nullptr : &kRows[i];
    }
    const OutputModeRow *end = kRows + kRowCount;
    // Finds the first row whose number is not below mode. With rows 410 and 420, for example, mode
    // 415 lands on 420.
    const OutputModeRow *row = std::lower_bound(
        kRows, end, mode, [](const OutputModeRow &r, int32_t m) { return r.number < m; });
    // The end test comes first because a mode above the last number yields end, which must not be
    // read; the equality test then rejects a neighbouring row.
    return row != end && row->number == mode ? row : nullptr;
}

int32_t OutputModeRowCount()
{
    return kRowCount;
}

// Takes a position from 0 to OutputModeRowCount() - 1, not a mode number; other values give null.
const OutputModeRow *OutputModeRowAt(int32_t index)
{
    return index >= 0 && index < kRowCount ? &kRows[index] : nullptr;
}

// Null covers several cases; a caller that must tell them apart has to read map.state from the
// row.
OutputMapFn OutputModeMap(int32_t mode)
{
    const OutputModeRow *row = FindOutputMode(mode);
    return row && row->map.state == kMapBuilt ? row->map.fn : nullptr;
}

uint32_t OutputModeFlags(int32_t mode)
{
    const OutputModeRow *row = FindOutputMode(mode);
    return row ? row->flags : 0;
}

// Decided by the row's flag alone, so a number without a row gives false.
bool IsMultiViewCode(int32_t mode)
{
    return (OutputModeFlags(mode) & kRowViewsGrid) != 0;
}
