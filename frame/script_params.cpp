// The settings in the host's scripting descriptor.  One table describes
// every key: its descriptor type, the settings field it carries and the
// range a value must have to be taken (values outside keep the default, as
// they are later used as indices and sizes).
#include "frame/script_params.h"

#include <cstddef>
#include <iterator>

#include "frame/frame_globals.h"
#include "frame/host_access.h"
#include "frame/script_enums.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"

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

enum KeyKind : int32_t {
    KeyInteger, // int32 field
    KeyColor,   // uint16 channel, descriptor holds its high byte
    KeyBoolean, // int32 field, 0 or 1
    KeyEnum,    // int32 field through an enumeration map
    KeyFloat,   // float field as a double
};

struct ScriptKey {
    FourCC key;
    KeyKind kind;
    size_t offset; // of the field in SettingsRecord
    FourCC enumType;
    int32_t min, max; // accepted range of integers and enumeration values
};

#define F(field) offsetof(SettingsRecord, field)
constexpr int32_t kAny = INT32_MIN, kAll = INT32_MAX;

// The writer's order.
static const ScriptKey kScriptKeys[] = {
    {FourCharCode("Vers"), KeyInteger, F(settingsVersion), 0, kAny, kAll},
    {FourCharCode("0001"), KeyColor, F(tabColor[0]), 0, 0, 255},
    {FourCharCode("0002"), KeyColor, F(tabColor[1]), 0, 0, 255},
    {FourCharCode("0003"), KeyColor, F(tabColor[2]), 0, 0, 255},
    {FourCharCode("0004"), KeyColor, F(backdropColor[0]), 0, 0, 255},
    {FourCharCode("0005"), KeyColor, F(backdropColor[1]), 0, 0, 255},
    {FourCharCode("0006"), KeyColor, F(backdropColor[2]), 0, 0, 255},
    {FourCharCode("Ziky"), KeyEnum, F(inputProjection), kEnumInput, 1, 32},
    {FourCharCode("0008"), KeyInteger, F(latitudeDegrees), 0, kAny, kAll},
    {FourCharCode("0009"), KeyInteger, F(spinDegrees), 0, kAny, kAll},
    {FourCharCode("Zoky"), KeyEnum, F(outputMode), kEnumOutput, 1, kAll},
    {FourCharCode("0011"), KeyBoolean, F(flip), 0, 0, 1},
    {FourCharCode("hqpr"), KeyInteger, F(hqpr), 0, kAny, kAll},
    {FourCharCode("0012"), KeyInteger, F(longitudeDegrees), 0, kAny, kAll},
    {FourCharCode("0013"), KeyInteger, F(tabsPercent), 0, kAny, kAll},
    {FourCharCode("0014"), KeyInteger, F(fovDegrees), 0, kAny, kAll},
    {FourCharCode("GLUE"), KeyEnum, F(glueMode), kEnumGlue, 1, 63},
    {FourCharCode("0017"), KeyBoolean, F(faces), 0, 0, 1},
    {FourCharCode("0018"), KeyInteger, F(brickLayers), 0, 3, 150},
    {FourCharCode("0019"), KeyBoolean, F(spherePlan), 0, 0, 1},
    {FourCharCode("0020"), KeyBoolean, F(sphereStats), 0, 0, 1},
    {FourCharCode("0021"), KeyInteger, F(cubeSide), 0, 2, 30000},
    {FourCharCode("0022"), KeyBoolean, F(ldraw), 0, 0, 1},
    {FourCharCode("0023"), KeyBoolean, F(brickDiffusion), 0, 0, 1},
    {FourCharCode("0024"), KeyInteger, F(brickColorSet), 0, 0, 4095},
    {FourCharCode("0025"), KeyBoolean, F(brickPlates), 0, 0, 1},
    {FourCharCode("0026"), KeyInteger, F(faceSize), 0, 2, 30000},
    {FourCharCode("0027"), KeyInteger, F(sharpeningPercent), 0, kAny, kAll},
    {FourCharCode("0028"), KeyBoolean, F(transparentGaps), 0, 0, 1},
    {FourCharCode("0029"), KeyBoolean, F(edges), 0, 0, 1},
    {FourCharCode("0030"), KeyBoolean, F(anamorphosis), 0, 0, 1},
    {FourCharCode("0031"), KeyBoolean, F(dehalo), 0, 0, 1},
    {FourCharCode("Zgky"), KeyEnum, F(graticule), kEnumGraticule, 1, 7},
    {FourCharCode("0032"), KeyInteger, F(previewQuality), 0, 1, 3},
    {FourCharCode("0033"), KeyBoolean, F(indicatrix), 0, 0, 1},
    {FourCharCode("0034"), KeyFloat, F(latitude), 0, 0, 0},
    {FourCharCode("0035"), KeyFloat, F(longitude), 0, 0, 0},
    {FourCharCode("0036"), KeyFloat, F(spin), 0, 0, 0},
    {FourCharCode("0037"), KeyFloat, F(fov), 0, 0, 0},
    {FourCharCode("0038"), KeyFloat, F(tabs), 0, 0, 0},
    {FourCharCode("0039"), KeyFloat, F(sharpening), 0, 0, 0},
    {FourCharCode("0040"), KeyColor, F(overlayColor[0]), 0, 0, 255},
    {FourCharCode("0041"), KeyColor, F(overlayColor[1]), 0, 0, 255},
    {FourCharCode("0042"), KeyColor, F(overlayColor[2]), 0, 0, 255},
};
#undef F

static unsigned char *Field(const ScriptKey &k)
{
    return (unsigned char *)gSettings + k.offset;
}
static int32_t *IntField(const ScriptKey &k)
{
    return (int32_t *)Field(k);
}
static uint16_t *ColorField(const ScriptKey &k)
{
    return (uint16_t *)Field(k);
}
static float *FloatField(const ScriptKey &k)
{
    return (float *)Field(k);
}

static bool IsScriptlessHost(SessionGlobals *globals)
{
    uint32_t sig = HostSignature();
    return sig == FourCharCode("PSP8") || sig == FourCharCode("PSP9");
}

static bool DescriptorProcsUsable()
{
    PIDescriptorParameters *d = HostDescriptorParameters();
    if (!d || d->descriptorParametersVersion != 0) return false;
    ReadDescriptorProcs *r = d->readDescriptorProcs;
    WriteDescriptorProcs *w = d->writeDescriptorProcs;
    if (!r || !w || r->readDescriptorProcsVersion != 0 || w->writeDescriptorProcsVersion != 0)
        return false;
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

static HostReadToken ScriptOpenReader(SessionGlobals *globals, const FourCC *keys)
{
    PIDescriptorParameters *d = HostDescriptorParameters();
    return d->readDescriptorProcs->openReadDescriptorProc(d->descriptor, keys);
}

static HostWriteToken ScriptOpenWriter()
{
    return HostWriteDescriptorProcs()->openWriteDescriptorProc();
}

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

bool HasScriptParameters(SessionGlobals *globals)
{
    if (!DescriptorWorkAllowed(globals)) return false;
    HostReadToken token = ScriptOpenReader(globals, kScriptKeyList);
    if (!token) return false;
    HostReadDescriptorProcs()->closeReadDescriptorProc(token);
    return true;
}

static const ScriptKey *FindKey(FourCC key)
{
    for (const ScriptKey &k : kScriptKeys)
        if (k.key == key) return &k;
    return nullptr;
}

static bool InRange(const ScriptKey &k, int32_t v)
{
    return v >= k.min && v <= k.max;
}

static void ReadKey(HostReadToken token, const ScriptKey &k)
{
    switch (k.kind) {
    case KeyInteger: {
        int32_t v = 0;
        if (ScriptGetInteger(token, &v) == 0 && InRange(k, v)) *IntField(k) = v;
        break;
    }
    case KeyColor: {
        int32_t v = 0;
        /* The descriptor holds the high byte; spreading it back over the
           16-bit range (v * 257) keeps white white and gives every colour
           that is one byte wide at heart, like the defaults, back exactly. */
        if (ScriptGetInteger(token, &v) == 0 && InRange(k, v)) *ColorField(k) = (uint16_t)(v * 257);
        break;
    }
    case KeyBoolean: {
        uint8_t v = 0;
        if (ScriptGetBoolean(token, &v) == 0) *IntField(k) = v ? 1 : 0;
        break;
    }
    case KeyEnum: {
        FourCC code = 0;
        int32_t v = 0;
        if (ScriptGetEnum(token, &code) == 0 && ScriptEnumToValue(k.enumType, code, &v) &&
            InRange(k, v))
            *IntField(k) = v;
        break;
    }
    case KeyFloat: {
        double v = 0;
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
        SetDefaultSettings();
        FourCC key = 0, type = 0;
        int32_t flags = 0;
        while (ScriptGetKey(token, &key, &type, &flags)) {
            const ScriptKey *k = FindKey(key);
            if (k) ReadKey(token, *k);
        }
        int16_t err = HostReadDescriptorProcs()->closeReadDescriptorProc(token);
        if (err != 0 && err != kHostErrMissingParameter) SetResult(err);
    }
    UpgradeAngleFields(globals);
    if (globals)
        globals->showDialog = HostDescriptorParameters()->playInfo == kPlayDialogDisplay ? 1 : 0;
}

int16_t WriteSettingsDescriptor(SessionGlobals *globals, HostWriteToken token)
{
    if (!gSettings) return 0;
    gSettings->settingsVersion = kPresetFormatVersion;
    int16_t status = 0;
    for (const ScriptKey &k : kScriptKeys) {
        int16_t r = 0;
        switch (k.kind) {
        case KeyInteger: r = ScriptPutInteger(token, k.key, *IntField(k)); break;
        case KeyColor: r = ScriptPutInteger(token, k.key, *ColorField(k) >> 8); break;
        case KeyBoolean: r = ScriptPutBoolean(token, k.key, (uint8_t)*IntField(k)); break;
        case KeyEnum: {
            FourCC code = 0;
            ScriptValueToEnum(*IntField(k), k.enumType, &code);
            r = ScriptPutEnum(token, k.key, k.enumType, code);
            break;
        }
        case KeyFloat: {
            double v = *FloatField(k);
            r = ScriptPutFloat(token, k.key, &v);
            break;
        }
        }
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
    int16_t closed = HostWriteDescriptorProcs()->closeWriteDescriptorProc(token, &fresh);
    PIDescriptorParameters *d = HostDescriptorParameters();
    if (fresh) {
        HandleProcs *hp = HostHandleProcs();
        if (d->descriptor && hp && hp->disposeProc) hp->disposeProc(d->descriptor);
        d->descriptor = fresh;
    }
    d->recordInfo = kRecordDialogOptional;
    return status != 0 ? status : closed;
}
