// The settings in the host's scripting descriptor.  The key table says
// which settings field each key carries; the table shared with the host
// (platform/script_parameters.h) says what the key holds and the range a
// value must have to be taken (values outside keep the default, as they are
// later used as indices and sizes).
#include "frame/script_params.h"

#include <cstddef>
#include <iterator>

#include "frame/frame_globals.h"
#include "frame/host_access.h"
#include "frame/script_enums.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "platform/script_parameters.h"

// Carries the settings in gSettings to and from the host's scripting descriptor. Reading opens a
// reader with this zero-terminated list, resets the settings to defaults, lets each key found
// overwrite its field, then closes the reader and upgrades the angle fields. Writing walks
// kScriptKeys, puts each value by its kind, and swaps the handle returned by the close into the
// host's record. Both directions first pass DescriptorWorkAllowed, because the small call wrappers
// use the host's procedure tables unchecked. A listed key without a row in kScriptKeys, such as
// "0015", is skipped.
const FourCC kScriptKeyList[46] = {
    FourCharCode("Vers"), FourCharCode("0001"),
    FourCharCode("0002"), FourCharCode("0003"),
    FourCharCode("0004"), FourCharCode("0005"),
    FourCharCode("0006"), FourCharCode("Ziky"),
    FourCharCode("0008"), FourCharCode("0009"),
    FourCharCode("Zoky"), FourCharCode("0011"),
    FourCharCode("hqpr"), FourCharCode("0012"),
    FourCharCode("0013"), FourCharCode("0014"),
    FourCharCode("0015"), FourCharCode("GLUE"),
    FourCharCode("0017"), FourCharCode("0018"),
    FourCharCode("0019"), FourCharCode("0020"),
    FourCharCode("0021"), FourCharCode("0022"),
    FourCharCode("0023"), FourCharCode("0024"),
    FourCharCode("0025"), FourCharCode("0026"),
    FourCharCode("0027"), FourCharCode("0028"),
    FourCharCode("0029"), FourCharCode("0030"),
    FourCharCode("0031"), FourCharCode("Zgky"),
    FourCharCode("0032"), FourCharCode("0033"),
    FourCharCode("0034"), FourCharCode("0035"),
    FourCharCode("0036"), FourCharCode("0037"),
    FourCharCode("0038"), FourCharCode("0039"),
    FourCharCode("0040"), FourCharCode("0041"),
    FourCharCode("0042"), 0,
};

// Where each key's value lives in the SettingsRecord, in the writer's order.
// What a key holds and which values the reader takes come from the table
// both sides share (platform/script_parameters.h).
struct ScriptKey {
    // Also the link to the shared table: FindScriptParameter looks up kind, range and enumeration
    // type by this same key.
    FourCC key;
    size_t offset; // of the field in SettingsRecord
};

#define F(field) offsetof(SettingsRecord, field)

// A new setting needs a row here, its key in kScriptKeyList and an entry in the shared table; the
// writer skips a row that has no entry there.
static const ScriptKey kScriptKeys[] = {
    {FourCharCode("Vers"), F(settingsVersion)},
    {FourCharCode("0001"), F(tabColor[0])},
    {FourCharCode("0002"), F(tabColor[1])},
    {FourCharCode("0003"), F(tabColor[2])},
    {FourCharCode("0004"), F(backdropColor[0])},
    {FourCharCode("0005"), F(backdropColor[1])},
    {FourCharCode("0006"), F(backdropColor[2])},
    {FourCharCode("Ziky"), F(inputProjection)},
    {FourCharCode("0008"), F(latitudeDegrees)},
    {FourCharCode("0009"), F(spinDegrees)},
    {FourCharCode("Zoky"), F(outputMode)},
    {FourCharCode("0011"), F(flip)},
    {FourCharCode("hqpr"), F(hqpr)},
    {FourCharCode("0012"), F(longitudeDegrees)},
    {FourCharCode("0013"), F(tabsPercent)},
    {FourCharCode("0014"), F(fovDegrees)},
    {FourCharCode("GLUE"), F(glueMode)},
    {FourCharCode("0017"), F(faces)},
    {FourCharCode("0018"), F(brickLayers)},
    {FourCharCode("0019"), F(spherePlan)},
    {FourCharCode("0020"), F(sphereStats)},
    {FourCharCode("0021"), F(cubeSide)},
    {FourCharCode("0022"), F(ldraw)},
    {FourCharCode("0023"), F(brickDiffusion)},
    {FourCharCode("0024"), F(brickColorSet)},
    {FourCharCode("0025"), F(brickPlates)},
    {FourCharCode("0026"), F(faceSize)},
    {FourCharCode("0027"), F(sharpeningPercent)},
    {FourCharCode("0028"), F(transparentGaps)},
    {FourCharCode("0029"), F(edges)},
    {FourCharCode("0030"), F(anamorphosis)},
    {FourCharCode("0031"), F(dehalo)},
    {FourCharCode("Zgky"), F(graticule)},
    {FourCharCode("0032"), F(previewQuality)},
    {FourCharCode("0033"), F(indicatrix)},
    {FourCharCode("0034"), F(latitude)},
    {FourCharCode("0035"), F(longitude)},
    {FourCharCode("0036"), F(spin)},
    {FourCharCode("0037"), F(fov)},
    {FourCharCode("0038"), F(tabs)},
    {FourCharCode("0039"), F(sharpening)},
    {FourCharCode("0040"), F(overlayColor[0])},
    {FourCharCode("0041"), F(overlayColor[1])},
    {FourCharCode("0042"), F(overlayColor[2])},
};
#undef F

// Needs a non-null gSettings; the reader and the writer test it before they get here.
static unsigned char *Field(const ScriptKey &k)
{
    return (unsigned char *)gSettings + k.offset;
}
// Serves integers, booleans and enumerations alike, which are all stored as 32-bit fields. The
// kind in the shared table picks the accessor, and nothing checks it against the field's real
// type, so a wrong kind would read or write the wrong bytes.
static int32_t *IntField(const ScriptKey &k)
{
    return (int32_t *)Field(k);
}
// Colour channels are 16 bits wide; writing one through IntField would also overwrite the two
// bytes after it.
static uint16_t *ColorField(const ScriptKey &k)
{
    return (uint16_t *)Field(k);
}
static float *FloatField(const ScriptKey &k)
{
    return (float *)Field(k);
}

// Decides by the host's signature alone; globals plays no part.
static bool IsScriptlessHost(SessionGlobals *globals)
{
    uint32_t sig = HostSignature();
    return sig == FourCharCode("PSP8") || sig == FourCharCode("PSP9");
}

// Tests from the outside in: the record, both tables, their versions, their lengths and then the
// pointers. The wrappers below call through these pointers without a test, so a newly used
// procedure has to be added to this list.
static bool DescriptorProcsUsable()
{
    PIDescriptorParameters *d = HostDescriptorParameters();
    if (!d || d->descriptorParametersVersion != 0) return false;
    ReadDescriptorProcs *r = d->readDescriptorProcs;
    WriteDescriptorProcs *w = d->writeDescriptorProcs;
    if (!r || !w || r->readDescriptorProcsVersion != 0 || w->writeDescriptorProcsVersion != 0)
        return false;
    // The lengths are checked before the pointers, since a shorter table may not reach as far as
    // the members tested next.
    if (r->numReadDescriptorProcs < 18 || w->numWriteDescriptorProcs < 16) return false;
    return r->openReadDescriptorProc && r->closeReadDescriptorProc && r->getKeyProc &&
           r->getIntegerProc && r->getFloatProc && r->getBooleanProc && r->getEnumeratedProc &&
           w->openWriteDescriptorProc && w->closeWriteDescriptorProc && w->putIntegerProc &&
           w->putFloatProc && w->putBooleanProc && w->putEnumeratedProc;
}

static bool DescriptorWorkAllowed(SessionGlobals *globals)
{
    return !IsScriptlessHost(globals) && DescriptorProcsUsable();
}

// Returns a null token when the host opens no reader. A token that is not null must be closed by
// the caller.
static HostReadToken ScriptOpenReader(SessionGlobals *globals, const FourCC *keys)
{
    PIDescriptorParameters *d = HostDescriptorParameters();
    return d->readDescriptorProcs->openReadDescriptorProc(d->descriptor, keys);
}

static HostWriteToken ScriptOpenWriter()
{
    return HostWriteDescriptorProcs()->openWriteDescriptorProc();
}

// True while the host delivers another key; the value then has to be fetched with the getter for
// its kind.
static bool ScriptGetKey(HostReadToken token, FourCC *key, FourCC *type, int32_t *flags)
{
    return HostReadDescriptorProcs()->getKeyProc(token, key, type, flags) != 0;
}

static int16_t ScriptGetInteger(HostReadToken t, int32_t *v)
{
    return HostReadDescriptorProcs()->getIntegerProc(t, v);
}
static int16_t ScriptGetFloat(HostReadToken t, double *v)
{
    return HostReadDescriptorProcs()->getFloatProc(t, v);
}
static int16_t ScriptGetBoolean(HostReadToken t, uint8_t *v)
{
    return HostReadDescriptorProcs()->getBooleanProc(t, v);
}
static int16_t ScriptGetEnum(HostReadToken t, FourCC *v)
{
    return HostReadDescriptorProcs()->getEnumeratedProc(t, v);
}

static int16_t ScriptPutInteger(HostWriteToken t, FourCC key, int32_t v)
{
    return HostWriteDescriptorProcs()->putIntegerProc(t, key, v);
}

// Takes the value by address, as the host's procedure does, unlike the integer and boolean forms.
static int16_t ScriptPutFloat(HostWriteToken t, FourCC key, const double *v)
{
    return HostWriteDescriptorProcs()->putFloatProc(t, key, v);
}

static int16_t ScriptPutBoolean(HostWriteToken t, FourCC key, uint8_t v)
{
    return HostWriteDescriptorProcs()->putBooleanProc(t, key, v);
}

static int16_t ScriptPutEnum(HostWriteToken t, FourCC key, FourCC type, FourCC code)
{
    return HostWriteDescriptorProcs()->putEnumeratedProc(t, key, type, code);
}

// Opens a reader only to see whether the host grants one. No key is read, so true does not promise
// that any setting is present.
bool HasScriptParameters(SessionGlobals *globals)
{
    if (!DescriptorWorkAllowed(globals)) return false;
    HostReadToken token = ScriptOpenReader(globals, kScriptKeyList);
    if (!token) return false;
    // The token is of no further use, but an open reader has to be given back to the host.
    HostReadDescriptorProcs()->closeReadDescriptorProc(token);
    return true;
}

// Returns null for a key without a row, which makes the reader pass over it.
static const ScriptKey *FindKey(FourCC key)
{
    for (const ScriptKey &k : kScriptKeys)
        if (k.key == key) return &k;
    return nullptr;
}

// Whether the reader takes v for the key: rows that the reader checks keep
// the default for a value outside their range (it would later be an index or
// a size); the others take any value.
static bool Takes(const ScriptParameter &p, int32_t v)
{
    return !p.readerChecks || ScriptValueInRange(&p, v);
}

// Fetches into a local and stores only after the getter returned 0, so a failed or refused value
// leaves the default from SetDefaultSettings in the field.
static void ReadKey(HostReadToken token, const ScriptKey &k, const ScriptParameter &p)
{
    switch (p.kind) {
    case kScriptInteger: {
        int32_t v = 0;
        if (ScriptGetInteger(token, &v) == 0 && Takes(p, v)) *IntField(k) = v;
        break;
    }
    case kScriptColor: {
        int32_t v = 0;
        /* The descriptor holds the high byte; spreading it back over the
           16-bit range (v * 257) keeps white white and gives every colour
           that is one byte wide at heart, like the defaults, back exactly. */
        if (ScriptGetInteger(token, &v) == 0 && Takes(p, v)) *ColorField(k) = (uint16_t)(v * 257);
        break;
    }
    case kScriptBoolean: {
        uint8_t v = 0;
        // Any nonzero byte is stored as 1, and the whole 32-bit field is written.
        if (ScriptGetBoolean(token, &v) == 0) *IntField(k) = v ? 1 : 0;
        break;
    }
    case kScriptEnum: {
        FourCC code = 0;
        int32_t v = 0;
        // The order matters: the code is translated first and the range test then sees the program
        // number. An unknown code stops before the test and keeps the default.
        if (ScriptGetEnum(token, &code) == 0 && ScriptEnumToValue(p.enumType, code, &v) &&
            Takes(p, v))
            *IntField(k) = v;
        break;
    }
    case kScriptFloat: {
        double v = 0;
        // Floats are taken without a range test and narrowed from the descriptor's double.
        if (ScriptGetFloat(token, &v) == 0) *FloatField(k) = (float)v;
        break;
    }
    }
}

void ReadScriptParameters(SessionGlobals *globals)
{
    if (!DescriptorWorkAllowed(globals) || !gSettings) return;
    HostReadToken token = ScriptOpenReader(globals, kScriptKeyList);
    if (token) {
        // Reset only once a reader is open, so without a descriptor the current settings survive.
        // Keys missing from the descriptor end up with these defaults.
        SetDefaultSettings();
        FourCC key = 0, type = 0;
        int32_t flags = 0;
        while (ScriptGetKey(token, &key, &type, &flags)) {
            const ScriptKey *k = FindKey(key);
            // Both lookups must succeed: the row gives the field, the shared entry the kind and
            // range.
            const ScriptParameter *p = k ? FindScriptParameter(key) : nullptr;
            if (p) ReadKey(token, *k, *p);
        }
        int16_t err = HostReadDescriptorProcs()->closeReadDescriptorProc(token);
        // A missing parameter is tolerated because absent keys already have defaults. Other errors
        // are reported, but the values read so far stay.
        if (err != 0 && err != kHostErrMissingParameter) SetResult(err);
    }
    // Comes after the key loop so that it works on the values just read; it also runs when no
    // reader was opened.
    UpgradeAngleFields(globals);
    // The host record is known to exist here, because DescriptorWorkAllowed tested it. When that
    // gate fails, showDialog keeps its value.
    if (globals)
        globals->showDialog = HostDescriptorParameters()->playInfo == kPlayDialogDisplay ? 1 : 0;
}

// Works on a token that the caller opened and will close. Without settings it writes nothing and
// reports success.
int16_t WriteSettingsDescriptor(SessionGlobals *globals, HostWriteToken token)
{
    if (!gSettings) return 0;
    // Stamped before the loop, as the "Vers" row writes this field like any other.
    gSettings->settingsVersion = kPresetFormatVersion;
    int16_t status = 0;
    for (const ScriptKey &k : kScriptKeys) {
        const ScriptParameter *p = FindScriptParameter(k.key);
        if (!p) continue;
        int16_t r = 0;
        switch (p->kind) {
        case kScriptInteger: r = ScriptPutInteger(token, k.key, *IntField(k)); break;
        // Only the high byte is kept: 51400 is written as 200 and read back as 200 * 257 = 51400,
        // while 51399 also becomes 200 and so comes back as 51400.
        case kScriptColor: r = ScriptPutInteger(token, k.key, *ColorField(k) >> 8); break;
        case kScriptBoolean: r = ScriptPutBoolean(token, k.key, (uint8_t)*IntField(k)); break;
        case kScriptEnum: {
            FourCC code = 0;
            // A number without a code is written as "<NO>". For a graticule of 9, say, the reader
            // does not find that code and keeps the default.
            ScriptValueToEnum(*IntField(k), p->enumType, &code);
            r = ScriptPutEnum(token, k.key, p->enumType, code);
            break;
        }
        case kScriptFloat: {
            double v = *FloatField(k);
            r = ScriptPutFloat(token, k.key, &v);
            break;
        }
        }
        // A failed put does not stop the loop, so the remaining keys are still written; with
        // several failures the last one is returned.
        if (r != 0) status = r;
    }
    return status;
}

int16_t WriteScriptParameters(SessionGlobals *globals)
{
    if (!DescriptorWorkAllowed(globals)) return 0;
    HostWriteToken token = ScriptOpenWriter();
    if (!token) return 0; // no writer: nothing to close, the old descriptor stays
    int16_t status = WriteSettingsDescriptor(globals, token);
    HostHandle fresh = nullptr;
    // Closes even after a failed put, since the token must be given back and the new descriptor
    // arrives only through this call.
    int16_t closed = HostWriteDescriptorProcs()->closeWriteDescriptorProc(token, &fresh);
    PIDescriptorParameters *d = HostDescriptorParameters();
    // Without a new handle the old descriptor stays in the record. Otherwise the old one is
    // disposed of before its pointer is overwritten, as it could not be reached afterwards.
    if (fresh) {
        HandleProcs *hp = HostHandleProcs();
        if (d->descriptor && hp && hp->disposeProc) hp->disposeProc(d->descriptor);
        d->descriptor = fresh;
    }
    // Set whether or not the puts and the close succeeded.
    d->recordInfo = kRecordDialogOptional;
    // A put error takes precedence over the result of the close.
    return status != 0 ? status : closed;
}
