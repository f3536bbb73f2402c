// Keywords that describe the current settings of an export: the output
// mode and its family, the brick kind, the graticule, anamorphosis and the
// glue mode.
#include "frame/settings_record.h"
#include "images/export_descriptor_standin.h"
#include "images/metadata.h"
#include "projections/mode_names.h"

void AddSettingsKeywords(KeywordList *list)
{
    const SettingsRecord *s = gSettings;
    if (!s) return;
    if (s->exportKind != kExportCubeMap && s->exportKind != kExportSpherePlan) {
        AddKeyword(list, OutputModeName(s->outputMode));
        AddKeyword(list, OutputModeSubtitle(s->outputMode));
    }
    if (s->exportKind == kExportSpherePlan) AddKeyword(list, s->brickPlates ? "plates" : "bricks");
    if (s->grid > 1) {
        AddKeyword(list, "grid");
        AddKeyword(list, "graticule");
    }
    if (s->anamorphosis) AddKeyword(list, "anamorphic");
    if (s->glueMode != 1) AddKeyword(list, GlueModeName(s->glueMode));
}
