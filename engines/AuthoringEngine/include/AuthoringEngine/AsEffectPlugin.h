/* AsEffectPlugin: the records and exports of the engine's slide-show effect plug-ins (lib/velmora/
 * AuthoringPlugins), shared by the engine and the plug-ins. Fields in order and width, natural
 * alignment, no packing; the sizes are pinned below. Fields named notSet* are neither read nor written
 * by a plug-in. Texts are zero-terminated UTF-8. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* An identifier of a plug-in, filter, parameter or parameter set: two 32-bit words, low first. */
typedef struct SFX_ID {
    uint32_t low;
    uint32_t high;
} SFX_ID;

typedef struct SFX_APIVersion {
    uint16_t major;
    uint8_t minor;
    uint32_t build;
} SFX_APIVersion;

/* From the engine: its languages, 32-bit codes ended by 0 (0x656E "en"); may be null. */
typedef struct SFX_InitInfo {
    uint32_t notSet0[7];
    const uint32_t* languages;
} SFX_InitInfo;

typedef struct SFX_PluginInfo {
    const char* maker;
    uint32_t notSet1;
    uint32_t zero0;
    uint32_t kind; /* 0x00020000 */
    const char* name;
    uint32_t notSet2;
    uint32_t zero1;
    uint32_t one; /* 1 */
    SFX_ID id;
    const char* versionText;
    uint32_t versionHigh; /* 0x00010000 */
    uint32_t versionLow;  /* 3 */
    const char* legal;
    const char* description;
    uint32_t language; /* 0x656E */
    uint16_t paramSetCount;
    uint16_t filterCount;
} SFX_PluginInfo;

/* The frame format an instance keeps: bits per pixel (24 or 32), width and height in pixels, and two
 * values of the engine's, compared but not interpreted. */
typedef struct SFX_FrameFormat {
    uint32_t bitsPerPixel;
    uint16_t width;
    uint16_t height;
    double value0;
    double value1;
} SFX_FrameFormat;

/* From the engine: the media kind (2 for pictures) and the frame format. */
typedef struct SFX_MediaType {
    uint32_t kind;
    uint32_t notSet0[5];
    SFX_FrameFormat format;
} SFX_MediaType;

/* A frame: bytes per row and the first row; row r at bits + r x bytesPerRow. Blue, green, red (and a
 * fourth byte for 32 bits) per pixel. */
typedef struct SFX_Frame {
    int32_t bytesPerRow;
    uint32_t notSet0[2];
    uint8_t* bits;
} SFX_Frame;

struct SFX_FilterInfo;
struct SFX_ParamInfo;
struct SFX_ParamValue;

typedef struct SFX_ParamValues {
    SFX_ID id;
    struct SFX_FilterInfo* filter;
    struct SFX_ParamValue* value;
} SFX_ParamValues;

/* The engine's instance of a parameter set; the plug-in owns only `format`. */
typedef struct SFX_Instance {
    SFX_ID id;
    SFX_ParamValues values;
    SFX_FrameFormat* format;
} SFX_Instance;

/* The render entry: the outgoing frame, the incoming frame, the destination and the progress (0 to
 * 1). 3 when the destination was written, 0 when the call was refused. */
typedef int32_t (*SFX_RenderFunction)(SFX_Instance* instance, const SFX_Frame* from, const SFX_Frame* to,
                                      SFX_Frame* destination, double progress);

typedef struct SFX_ParamInfo {
    SFX_ID id;
    const char* name;
    uint32_t kind0; /* 5 */
    uint32_t kind1; /* 5 */
    uint32_t notSet0;
    uint8_t zero;
    uint8_t choiceCount;
    uint16_t notSet1;
    const char* const* choices;
    uint8_t notSet2[16];
} SFX_ParamInfo;

typedef struct SFX_FilterInfo {
    SFX_ID id;
    const char* name;
    const char* versionText;
    uint32_t versionHigh; /* 0x00010000 */
    uint32_t versionLow;  /* 3 */
    const char* legal;
    const char* description;
    uint32_t kind0; /* 2 */
    uint32_t kind1; /* 2 */
    uint32_t zero0;
    uint32_t zero1;
    SFX_RenderFunction render;
    uint16_t one; /* 1 */
    uint16_t notSet0;
    SFX_ParamInfo* param;
    uint32_t notSet1;
} SFX_FilterInfo;

typedef struct SFX_ParamValue {
    SFX_ParamInfo* param;
    uint32_t notSet0;
    uint8_t choice;
    uint8_t notSet1[7];
} SFX_ParamValue;

typedef struct SFX_ParamSet {
    SFX_ID id;
    const char* name;
    const char* collection;
    const char* text;
    uint32_t zero;
    SFX_ParamValues* values;
    uint32_t notSet0;
} SFX_ParamSet;

/* The twelve exports, by the names the engine looks up. Results: 0 success, else an error code whose
 * text SFX_GetErrorMessage gives. */
typedef SFX_APIVersion* (*SFX_GetAPIVersionFunction)(SFX_APIVersion* version);
typedef const char* (*SFX_GetErrorMessageFunction)(int32_t code);
typedef uint32_t (*SFX_InitializeFunction)(const SFX_InitInfo* info);
typedef void (*SFX_CleanupFunction)(void);
typedef uint32_t (*SFX_GetPluginInformationFunction)(SFX_PluginInfo* info);
typedef uint32_t (*SFX_GetFilterInfoByIDFunction)(uint32_t low, uint32_t high, SFX_FilterInfo* out);
typedef uint32_t (*SFX_GetFilterInfoByIndexFunction)(uint16_t index, SFX_FilterInfo* out);
typedef uint32_t (*SFX_GetParamSetByIDFunction)(uint32_t low, uint32_t high, SFX_ParamSet* out);
typedef uint32_t (*SFX_GetParamSetByIndexFunction)(uint16_t index, SFX_ParamSet* out);
typedef uint32_t (*SFX_CreateInstanceByIDFunction)(uint32_t low, uint32_t high, SFX_Instance* instance,
                                                   const SFX_MediaType* media);
typedef uint32_t (*SFX_DisposeInstanceFunction)(SFX_Instance* instance);
typedef uint32_t (*SFX_UpdateInstanceFunction)(SFX_Instance* instance, const SFX_MediaType* media);

#ifdef __cplusplus
}

static_assert(sizeof(SFX_ID) == 8 && sizeof(SFX_APIVersion) == 8 && sizeof(SFX_InitInfo) == 40);
static_assert(sizeof(SFX_PluginInfo) == 96 && sizeof(SFX_FrameFormat) == 24 && sizeof(SFX_MediaType) == 48);
static_assert(sizeof(SFX_Frame) == 24 && sizeof(SFX_ParamValues) == 24 && sizeof(SFX_Instance) == 40);
static_assert(sizeof(SFX_ParamInfo) == 56 && sizeof(SFX_FilterInfo) == 96 && sizeof(SFX_ParamValue) == 24);
static_assert(sizeof(SFX_ParamSet) == 56);
#endif
