// PathRecord: the one shape in which every file operation takes a path.
// A path holds at most kPathMaxChars characters plus its terminating zero;
// every builder that fills one checks the bound and leaves an empty path
// (and reports failure) instead of a cut or overlong one.
#pragma once
#include <cstdint>

constexpr int32_t kPathMaxChars = 260;

struct PathRecord {
    char path[kPathMaxChars + 1];
};
