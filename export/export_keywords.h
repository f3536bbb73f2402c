// The keyword rules of an export: which keywords its descriptor, its kind and
// the current settings give.  Host's thread only.
#pragma once
#include <cstdint>

#include "images/metadata.h"

struct ExportDescriptor;

void AddExportKeywords(KeywordList *list, const ExportDescriptor *descriptor, int32_t kind);
void AddSettingsKeywords(KeywordList *list);
