/* filter_record.h: the host interface between a filter host and the Panorel 2 plug-in.
 *
 * This is the parameter block (FilterRecord) a host hands to PluginMain for every
 * selector but About, the About record, the callback tables (handles, buffers,
 * scripting descriptors), the pixel map passed to displayPixels and the colour
 * services record. Field names follow the host's published names; the layout is our
 * own and both sides (host/ and the plug-in) are compiled against this one header, so
 * pointers and sizes are native (this is a 64-bit Linux interface, not a byte format).
 *
 * The host's side of the contract (what each callback promises) is in docs/host.md.
 */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- basic types ---------------------------------------------------------------- */

/* A host-owned movable memory block; only the host's handle procs touch it. */
typedef struct HostHandleBlock *HostHandle;
/* A host buffer allocated through the buffer procs. */
typedef struct HostBufferBlock *HostBufferID;
/* Readers and writers of scripting descriptors. */
typedef struct HostDescriptorReader *HostReadToken;
typedef struct HostDescriptorWriter *HostWriteToken;

/* Four-character codes: first character in the high byte ('8BIM' as an integer). */
typedef uint32_t FourCC;
#define PR_FOURCC(a, b, c, d)                                                                      \
    ((FourCC)(((uint32_t)(uint8_t)(a) << 24) | ((uint32_t)(uint8_t)(b) << 16) |                    \
              ((uint32_t)(uint8_t)(c) << 8) | (uint32_t)(uint8_t)(d)))

/* 16.16 fixed point (inputRate, maskRate). */
typedef int32_t HostFixed;

/* Rectangles in the host's order top, left, bottom, right. */
typedef struct HostRect16 {
    int16_t top, left, bottom, right;
} HostRect16;
typedef struct HostRect32 {
    int32_t top, left, bottom, right;
} HostRect32;
/* Points in the host's order v (row), h (column). */
typedef struct HostPoint16 {
    int16_t v, h;
} HostPoint16;
typedef struct HostPoint32 {
    int32_t v, h;
} HostPoint32;

/* ---- selectors, image modes, filter cases, results --------------------------------- */

enum {
    kFilterSelectorAbout = 0,
    kFilterSelectorParameters = 1,
    kFilterSelectorPrepare = 2,
    kFilterSelectorStart = 3,
    kFilterSelectorContinue = 4,
    kFilterSelectorFinish = 5
};

enum {
    kImageModeBitmap = 0,
    kImageModeGrayScale = 1,
    kImageModeIndexed = 2,
    kImageModeRGB = 3,
    kImageModeCMYK = 4,
    kImageModeHSL = 5,
    kImageModeHSB = 6,
    kImageModeMultichannel = 7,
    kImageModeDuotone = 8,
    kImageModeLab = 9,
    kImageModeGray16 = 10,
    kImageModeRGB48 = 11,
    kImageModeLab48 = 12,
    kImageModeCMYK64 = 13,
    kImageModeDeepMultichannel = 14,
    kImageModeDuotone16 = 15,
    kImageModeRGB96 = 16,
    kImageModeGray32 = 17
};

enum {
    kFilterCaseFlatImageNoSelection = 1,
    kFilterCaseFlatImageWithSelection = 2,
    kFilterCaseFloatingSelection = 3,
    kFilterCaseEditableTransparencyNoSelection = 4,
    kFilterCaseEditableTransparencyWithSelection = 5,
    kFilterCaseProtectedTransparencyNoSelection = 6,
    kFilterCaseProtectedTransparencyWithSelection = 7
};

/* Result codes a host understands in the result word or returns from callbacks. */
enum {
    kHostNoErr = 0,
    kHostErrUserCanceled = -128,
    kHostErrMemFull = -108,
    kHostErrParam = -50,
    kHostErrMissingParameter = -1715, /* a reader's close: a listed key was absent */
    kHostErrBadParameters = -30100
};

/* Descriptor value types returned by getKey. */
#define kDescTypeInteger    PR_FOURCC('l', 'o', 'n', 'g')
#define kDescTypeFloat      PR_FOURCC('d', 'o', 'u', 'b')
#define kDescTypeUnitFloat  PR_FOURCC('U', 'n', 't', 'F')
#define kDescTypeBoolean    PR_FOURCC('b', 'o', 'o', 'l')
#define kDescTypeEnumerated PR_FOURCC('e', 'n', 'u', 'm')
#define kDescTypeText       PR_FOURCC('T', 'E', 'X', 'T')

/* Play option (playInfo) and record option (recordInfo). */
enum { kPlayDialogDontDisplay = 0, kPlayDialogDisplay = 1, kPlayDialogSilent = 2 };
enum { kRecordDialogOptional = 0, kRecordDialogRequired = 1, kRecordDialogNone = 2 };

/* ---- callbacks --------------------------------------------------------------------- */

typedef uint8_t (*TestAbortProc)(void); /* nonzero: the user aborted */
typedef void (*ProgressProc)(int32_t done, int32_t total);
typedef int16_t (*AdvanceStateProc)(void);

/* Handle procs: new handles are zero-filled; lock returns the same pointer for the
 * life of the handle; unlock may be called any number of times. */
typedef HostHandle (*NewHandleProc)(int32_t size);
typedef void (*DisposeHandleProc)(HostHandle h);
typedef int32_t (*GetHandleSizeProc)(HostHandle h);
typedef int16_t (*SetHandleSizeProc)(HostHandle h, int32_t newSize);
typedef void *(*LockHandleProc)(HostHandle h, uint8_t moveHigh);
typedef void (*UnlockHandleProc)(HostHandle h);

typedef struct HandleProcs {
    int16_t handleProcsVersion; /* 1 */
    int16_t numHandleProcs;     /* 6 */
    NewHandleProc newProc;
    DisposeHandleProc disposeProc;
    GetHandleSizeProc getSizeProc;
    SetHandleSizeProc setSizeProc;
    LockHandleProc lockProc;
    UnlockHandleProc unlockProc;
} HandleProcs;

/* Buffer procs: scratch memory from the host's budget. */
typedef int16_t (*AllocateBufferProc)(int32_t size, HostBufferID *bufferID);
typedef void *(*LockBufferProc)(HostBufferID bufferID, uint8_t moveHigh);
typedef void (*UnlockBufferProc)(HostBufferID bufferID);
typedef void (*FreeBufferProc)(HostBufferID bufferID);
typedef int32_t (*BufferSpaceProc)(void);

typedef struct BufferProcs {
    int16_t bufferProcsVersion; /* 2 */
    int16_t numBufferProcs;     /* 5 */
    AllocateBufferProc allocateProc;
    LockBufferProc lockProc;
    UnlockBufferProc unlockProc;
    FreeBufferProc freeProc;
    BufferSpaceProc spaceProc;
} BufferProcs;

/* Pixel map for displayPixels: planar or interleaved 8-bit data. */
typedef struct PSPixelMap {
    int32_t version; /* 1 */
    HostRect32 bounds;
    int32_t imageMode;
    int32_t rowBytes;
    int32_t colBytes;
    int32_t planeBytes;
    void *baseAddr;
    void *mat; /* matte and mask fields: 0 in this program */
    void *masks;
    int32_t maskPhaseRow;
    int32_t maskPhaseCol;
} PSPixelMap;

typedef int16_t (*DisplayPixelsProc)(const PSPixelMap *source, const HostRect32 *srcRect,
                                     int32_t dstRow, int32_t dstCol, void *platformContext);

/* Colour services: selector 0 asks the host to let the user choose a colour. */
enum { kColorServicesChooseColor = 0 };
enum { kColorSpaceRGB = 0 };

typedef struct ColorServicesInfo {
    int32_t infoSize; /* sizeof(ColorServicesInfo) */
    int16_t selector;
    int16_t sourceSpace;
    int16_t resultSpace;
    uint8_t resultGamutInfoValid;
    uint8_t resultInGamut;
    void *reservedSourceSpaceInfo;
    void *reservedResultSpaceInfo;
    int16_t colorComponents[4]; /* 0..255 for RGB */
    void *reserved;
    const unsigned char *pickerPrompt; /* length-prefixed text, or null */
} ColorServicesInfo;

typedef int16_t (*ColorServicesProc)(ColorServicesInfo *info);

/* ---- scripting descriptors --------------------------------------------------------- */

typedef HostReadToken (*OpenReadDescriptorProc)(HostHandle descriptor, const FourCC *keyArray);
typedef int16_t (*CloseReadDescriptorProc)(HostReadToken token);
typedef uint8_t (*GetKeyProc)(HostReadToken token, FourCC *key, FourCC *type, int32_t *flags);
typedef int16_t (*GetIntegerProc)(HostReadToken token, int32_t *value);
typedef int16_t (*GetFloatProc)(HostReadToken token, double *value);
typedef int16_t (*GetUnitFloatProc)(HostReadToken token, FourCC *unit, double *value);
typedef int16_t (*GetBooleanProc)(HostReadToken token, uint8_t *value);
typedef int16_t (*GetTextProc)(HostReadToken token, HostHandle *text);
typedef int16_t (*GetAliasProc)(HostReadToken token, HostHandle *alias);
typedef int16_t (*GetEnumeratedProc)(HostReadToken token, FourCC *value);
typedef int16_t (*GetClassProc)(HostReadToken token, FourCC *value);
typedef int16_t (*GetSimpleReferenceProc)(HostReadToken token, void *reference);
typedef int16_t (*GetObjectProc)(HostReadToken token, FourCC *classType, HostHandle *object);
typedef int16_t (*GetCountProc)(HostReadToken token, uint32_t *count);
typedef int16_t (*GetStringProc)(HostReadToken token, unsigned char *text256);
typedef int16_t (*GetPinnedIntegerProc)(HostReadToken token, int32_t min, int32_t max,
                                        int32_t *value);
typedef int16_t (*GetPinnedFloatProc)(HostReadToken token, const double *min, const double *max,
                                      double *value);
typedef int16_t (*GetPinnedUnitFloatProc)(HostReadToken token, const double *min, const double *max,
                                          FourCC *unit, double *value);

typedef struct ReadDescriptorProcs {
    int16_t readDescriptorProcsVersion; /* 0 */
    int16_t numReadDescriptorProcs;     /* 18 */
    OpenReadDescriptorProc openReadDescriptorProc;
    CloseReadDescriptorProc closeReadDescriptorProc;
    GetKeyProc getKeyProc;
    GetIntegerProc getIntegerProc;
    GetFloatProc getFloatProc;
    GetUnitFloatProc getUnitFloatProc;
    GetBooleanProc getBooleanProc;
    GetTextProc getTextProc;
    GetAliasProc getAliasProc;
    GetEnumeratedProc getEnumeratedProc;
    GetClassProc getClassProc;
    GetSimpleReferenceProc getSimpleReferenceProc;
    GetObjectProc getObjectProc;
    GetCountProc getCountProc;
    GetStringProc getStringProc;
    GetPinnedIntegerProc getPinnedIntegerProc;
    GetPinnedFloatProc getPinnedFloatProc;
    GetPinnedUnitFloatProc getPinnedUnitFloatProc;
} ReadDescriptorProcs;

typedef HostWriteToken (*OpenWriteDescriptorProc)(void);
/* Ends the writer; the new descriptor comes back through newDescriptor. */
typedef int16_t (*CloseWriteDescriptorProc)(HostWriteToken token, HostHandle *newDescriptor);
typedef int16_t (*PutIntegerProc)(HostWriteToken token, FourCC key, int32_t value);
typedef int16_t (*PutFloatProc)(HostWriteToken token, FourCC key, const double *value);
typedef int16_t (*PutUnitFloatProc)(HostWriteToken token, FourCC key, FourCC unit,
                                    const double *value);
typedef int16_t (*PutBooleanProc)(HostWriteToken token, FourCC key, uint8_t value);
typedef int16_t (*PutTextProc)(HostWriteToken token, FourCC key, HostHandle text);
typedef int16_t (*PutAliasProc)(HostWriteToken token, FourCC key, HostHandle alias);
typedef int16_t (*PutEnumeratedProc)(HostWriteToken token, FourCC key, FourCC type, FourCC value);
typedef int16_t (*PutClassProc)(HostWriteToken token, FourCC key, FourCC value);
typedef int16_t (*PutSimpleReferenceProc)(HostWriteToken token, FourCC key, const void *reference);
typedef int16_t (*PutObjectProc)(HostWriteToken token, FourCC key, FourCC classType,
                                 HostHandle object);
typedef int16_t (*PutCountProc)(HostWriteToken token, FourCC key, uint32_t count);
typedef int16_t (*PutStringProc)(HostWriteToken token, FourCC key, const unsigned char *text);
typedef int16_t (*PutScopedClassProc)(HostWriteToken token, FourCC key, FourCC value);
typedef int16_t (*PutScopedObjectProc)(HostWriteToken token, FourCC key, FourCC classType,
                                       HostHandle object);

typedef struct WriteDescriptorProcs {
    int16_t writeDescriptorProcsVersion; /* 0 */
    int16_t numWriteDescriptorProcs;     /* 16 */
    OpenWriteDescriptorProc openWriteDescriptorProc;
    CloseWriteDescriptorProc closeWriteDescriptorProc;
    PutIntegerProc putIntegerProc;
    PutFloatProc putFloatProc;
    PutUnitFloatProc putUnitFloatProc;
    PutBooleanProc putBooleanProc;
    PutTextProc putTextProc;
    PutAliasProc putAliasProc;
    PutEnumeratedProc putEnumeratedProc;
    PutClassProc putClassProc;
    PutSimpleReferenceProc putSimpleReferenceProc;
    PutObjectProc putObjectProc;
    PutCountProc putCountProc;
    PutStringProc putStringProc;
    PutScopedClassProc putScopedClassProc;
    PutScopedObjectProc putScopedObjectProc;
} WriteDescriptorProcs;

typedef struct PIDescriptorParameters {
    int16_t descriptorParametersVersion; /* 0 */
    int16_t playInfo;                    /* kPlayDialog... */
    int16_t recordInfo;                  /* kRecordDialog... */
    HostHandle descriptor;               /* the descriptor being played, or null */
    WriteDescriptorProcs *writeDescriptorProcs;
    ReadDescriptorProcs *readDescriptorProcs;
} PIDescriptorParameters;

/* ---- big documents: 32-bit coordinates --------------------------------------------- */

/* When hostUses32BitCoordinates is nonzero the host reads the request rectangles
 * from the 32-bit fields here and the plug-in must read and write those; the 16-bit
 * rectangles of the FilterRecord are then informative only (clamped to int16). */
typedef struct BigDocumentData {
    int32_t hostUses32BitCoordinates;
    HostPoint32 imageSize32;
    HostRect32 filterRect32;
    HostRect32 inRect32;
    HostRect32 outRect32;
    HostRect32 maskRect32;
    HostPoint32 floatCoord32;
    HostPoint32 wholeSize32;
} BigDocumentData;

/* ---- the parameter block ----------------------------------------------------------- */

typedef struct FilterRecord {
    int32_t serialNumber;
    TestAbortProc abortProc;
    ProgressProc progressProc;
    HostHandle parameters; /* kept by the host between calls; the plug-in creates it */

    HostPoint16 imageSize;
    int16_t planes; /* colour planes plus the transparency plane if any */
    HostRect16 filterRect;

    int32_t maxSpace;    /* the plug-in may lower it at Prepare */
    int32_t bufferSpace; /* bytes the plug-in will allocate itself */

    HostRect16 inRect; /* requested input area (plug-in writes) */
    int16_t inLoPlane, inHiPlane;
    HostRect16 outRect; /* requested output area (plug-in writes) */
    int16_t outLoPlane, outHiPlane;

    void *inData; /* delivered by advanceState (host writes) */
    int32_t inRowBytes;
    void *outData;
    int32_t outRowBytes;

    uint8_t isFloating;
    uint8_t haveMask; /* a selection mask exists */
    uint8_t autoMask;

    HostRect16 maskRect; /* requested mask area (plug-in writes) */
    void *maskData;      /* one byte per pixel, 0..255 */
    int32_t maskRowBytes;

    FourCC hostSig;
    int16_t imageMode; /* kImageMode... */

    HostFixed inputRate; /* sampling rate 16.16: 1 << 16 is every pixel */
    HostFixed maskRate;
    int16_t inputPadding; /* -1: replicate edge pixels */
    int16_t outputPadding;
    int16_t maskPadding;

    uint8_t samplingSupport; /* nonzero: inputRate above 1 is honoured */
    HostPoint16 floatCoord;  /* top-left of the filter area in the document */
    HostPoint16 wholeSize;

    BufferProcs *bufferProcs;
    HandleProcs *handleProcs;
    AdvanceStateProc advanceState;
    ColorServicesProc colorServices;
    DisplayPixelsProc displayPixels;
    void *platformData; /* the "parent window": a HostWindowRecord, host_window.h */

    int16_t inLayerPlanes; /* index of the transparency plane when editable */
    int16_t inTransparencyMask;
    int16_t inLayerMasks;
    int16_t inInvertedLayerMasks;
    int16_t inNonLayerPlanes;
    int16_t outLayerPlanes;
    int16_t outTransparencyMask;
    int16_t outLayerMasks;
    int16_t outInvertedLayerMasks;
    int16_t outNonLayerPlanes;
    int16_t inPreDummyPlanes, inPostDummyPlanes;
    int16_t outPreDummyPlanes, outPostDummyPlanes;

    int16_t filterCase; /* kFilterCase... */
    int32_t depth;      /* bits per channel: 8, 16 or 32 */

    PIDescriptorParameters *descriptorParameters;

    void *iCCprofileData; /* the document's ICC profile (host-owned), or null */
    int32_t iCCprofileSize;
    int32_t canUseICCProfiles;

    BigDocumentData *bigDocumentData;
} FilterRecord;

/* The record passed with selector 0 (About), kept apart from the FilterRecord. */
typedef struct AboutRecord {
    void *platformData; /* the same HostWindowRecord as the FilterRecord's */
    int32_t reserved[8];
} AboutRecord;

/* The plug-in's only export. record is an AboutRecord for selector 0 and a
 * FilterRecord otherwise; data is the host's data word for this plug-in, kept between
 * calls; result receives the 16-bit result of the selector (0 success). */
typedef void (*PluginMainProc)(int16_t selector, void *record, intptr_t *data, int16_t *result);
__attribute__((visibility("default"))) void PluginMain(int16_t selector, void *record,
                                                       intptr_t *data, int16_t *result);

#ifdef __cplusplus
}
#endif
