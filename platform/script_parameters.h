/* script_parameters.h: every key of the plug-in's scripting descriptor, with what it
 * holds and which values it takes.
 *
 * One table, compiled into both sides: the plug-in's descriptor reader keeps its
 * ranges from here (a value outside keeps the default), and the host checks every
 * --set value against the same rows before a run, so that a value the plug-in would
 * not take as given is refused up front instead of being dropped in silence. The
 * float keys and the whole-degree keys are read by the plug-in as given; their
 * ranges (those of the dialog's sliders) are checked by the host alone.
 *
 * Rows are in the order of the key list the plug-in hands the host's reader. Names
 * are the scripting terminology's; the four keys it has no entry for ("hqpr" and the
 * overlay colour) have names of their own here. Tables only: any thread.
 */
#pragma once

#include <stdint.h>

#include "platform/filter_record.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    kScriptInteger = 1, /* a whole number */
    kScriptColor = 2,   /* 0..255: the high byte of a 16-bit colour channel */
    kScriptBoolean = 3, /* 0 or 1, stored as a descriptor boolean */
    kScriptEnum = 4,    /* an entry of a terminology enumeration (enumType) */
    kScriptFloat = 5    /* a number, stored as a double */
};

enum {
    kScriptCurrent = 0, /* read and written */
    kScriptOlder = 1,   /* a whole-degree form, read only from descriptors before version 47 */
    kScriptUnread = 2   /* named by the terminology, but neither read nor written */
};

/* The settings version below which the whole-degree keys carry the angles. */
enum { kScriptFloatAnglesVersion = 47 };

typedef struct ScriptParameter {
    FourCC key;
    const char *name; /* as --set takes it */
    int32_t kind;     /* kScript... kind */
    int32_t form;     /* kScriptCurrent, kScriptOlder, kScriptUnread */
    FourCC enumType;  /* kScriptEnum: the terminology's enumeration type */
    /* The accepted values: the number itself, a colour byte, or for an enumeration
     * the plug-in's own number of the entry. minimum > maximum: any value. */
    double minimum, maximum;
    /* 1: the plug-in's reader keeps the default for a value outside the range;
     * 0: it takes any value as given, and the range is the host's check alone. */
    int32_t readerChecks;
    double defaultValue;  /* after the plug-in's defaults (an enumeration: its number) */
    FourCC defaultCode;   /* kScriptEnum: the code of the default entry */
    const char *unit;     /* "degrees", "percent", "pixels", or "" */
    const char *meaning;  /* one line */
    const char *newerKey; /* kScriptOlder: the name of the float key that overrides it */
} ScriptParameter;

extern const ScriptParameter kScriptParameters[];
extern const int32_t kScriptParameterCount;

/* The row of a key, or null. */
const ScriptParameter *FindScriptParameter(FourCC key);
/* Whether v is in the row's range (always, for a row without one). */
int32_t ScriptValueInRange(const ScriptParameter *p, double v);

#ifdef __cplusplus
}
#endif
