/* AsDashVR: the authoring engine's DVD-VR functions: a recordable volume on the disc of a selected
 * device, its recordings (programs) and the disc's texts, times, pictures and entry points. */
#pragma once

#include "AuthoringEngine/AsEngine.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Codes of the DVD-VR functions besides the engine's common ones. */
enum {
    AS_ERR_MEDIA_FULL = 31,                   /* a write would pass the free space of the disc */
    AS_ERR_DASHVR_NOT_INITIALIZED = -67001,   /* the volume is closed or was never opened */
    AS_ERR_DASHVR_PROGRAM_LIMIT = -67002,     /* 99 programs on the disc */
    AS_ERR_DASHVR_ENTRY_POINT_LIMIT = -67004, /* 1000 entry points in a program */
    AS_ERR_DASHVR_NO_PROGRAM = -67005,        /* a program index not below the program count */
    AS_ERR_DASHVR_NO_CELL = -67008,           /* a cell index not below the program's cell count */
    AS_ERR_DASHVR_RECORDING_STATE = -67014,   /* a recording call out of its order */
    AS_ERR_DASHVR_ENTRY_POINT = -67015,       /* an entry point or picture past the program's end */
    AS_ERR_DASHVR_TEXT_LIMIT = -67016,        /* a text item longer than 257 bytes */
    AS_ERR_DASHVR_CHARSET = -67018,           /* a character-set code other than 0, 17, 18, 19 */
    AS_ERR_DASHVR_NO_VOLUME = -67019,         /* the disc holds no DVD-VR volume to open */
    AS_ERR_DASHVR_DEVICE = -61001,            /* a device that records no DVD-VR (AS_Device_CreateDashVR) */
    AS_ERR_DASHVR_NO_MEDIA = -61016           /* no disc, or one that cannot take a DVD-VR volume */
};

typedef struct AS_DashVR {
    uint8_t opaque[4];
} AS_DashVR;

/* A position or a duration: unit 0 is frames for positions and 90 kHz ticks for cell durations. */
typedef struct AS_DashVRTime {
    int32_t unit;
    int32_t reserved;
    int64_t value;
} AS_DashVRTime;

/* aspect 1 4:3, 2 16:9; mpeg 1 or 2; resolution 1..6 NTSC (720x480, 704x480, 352x480, 352x240,
 * 544x480, 480x480), 7..12 the same widths at 576 and 288 lines for PAL. */
typedef struct AS_DashVRVideo {
    int32_t aspect;
    int32_t bitrate;
    int32_t mpeg;
    int32_t resolution;
} AS_DashVRVideo;

/* type 1 AC-3, 2 MPEG-1, 3 MPEG-2, 4 LPCM. */
typedef struct AS_DashVRAudio {
    int32_t type;
    int32_t bitrate;
    int32_t channels;
} AS_DashVRAudio;

/* A name: bytes 0..63 the primary text, 64..127 the text in the disc's character set. */
typedef struct AS_DashVRText {
    uint8_t bytes[128];
} AS_DashVRText;

typedef struct AS_DashVRDate {
    int16_t year;
    uint8_t month, day, hour, minute, second, zero;
} AS_DashVRDate;

/* Volume: creating one (tv 1 NTSC, 2 PAL) replaces what the disc held; opening one reads the disc's
 * volume. The project record stays valid until AS_DashVR_Close, the device's deselection or the
 * replacement of the engine's devices. DVD-VR recording is simulated: only a folder device of a device
 * source (AuthoringEngine/AsDeviceSource.h) whose volume folder exists and may be written by its owner
 * takes a volume; every other device, the burning SDK's drives included, answers AS_ERR_DASHVR_DEVICE
 * and nothing is written anywhere. */
AUTHORINGENGINE_API AS_Error AS_Device_CreateDashVR(const AS_Device* d, int32_t tv, AS_DashVR* project);
AUTHORINGENGINE_API AS_Error AS_Device_OpenDashVR(const AS_Device* d, AS_DashVR* project);
/* flag 1, 2 or 3: the volume is written to the disc in every case and the record ends. */
AUTHORINGENGINE_API AS_Error AS_DashVR_Close(const AS_DashVR* p, int32_t flag);
AUTHORINGENGINE_API AS_Error AS_DashVR_GetTVSystem(const AS_DashVR* p, int32_t* tv);
AUTHORINGENGINE_API AS_Error AS_DashVR_GetFreeSpace(const AS_DashVR* p, uint64_t* bytes);
AUTHORINGENGINE_API AS_Error AS_DashVR_GetProgramCount(const AS_DashVR* p, uint32_t* count);
AUTHORINGENGINE_API AS_Error AS_DashVR_DeleteProgram(const AS_DashVR* p, uint32_t program);

/* Recording: prepare, start, write the stream's bytes, stop, finish (the program is then on the
 * disc). A write that does not fit the free space writes nothing and answers AS_ERR_MEDIA_FULL. */
AUTHORINGENGINE_API AS_Error AS_DashVR_PrepareRecording(const AS_DashVR* p, const AS_DashVRVideo* video,
                                                        uint32_t audioCount, const AS_DashVRAudio* audio);
AUTHORINGENGINE_API AS_Error AS_DashVR_SetStreamOverride(const AS_DashVR* p, int32_t mode);
AUTHORINGENGINE_API AS_Error AS_DashVR_StartRecording(const AS_DashVR* p);
AUTHORINGENGINE_API AS_Error AS_DashVR_Write(const AS_DashVR* p, const void* bytes, uint32_t length);
/* The outputs: the recording's bytes and its cell count so far (either may be null). */
AUTHORINGENGINE_API AS_Error AS_DashVR_StopRecording(const AS_DashVR* p, uint32_t* bytes, uint32_t* cells);
AUTHORINGENGINE_API AS_Error AS_DashVR_FinishRecording(const AS_DashVR* p);

/* Texts. Character sets: 0 none, 17 ISO 8859-1, 18 Shift-JIS, 19 KS C 5601. Text items are stored
 * and answered byte for byte. */
AUTHORINGENGINE_API AS_Error AS_DashVR_SetCharset(const AS_DashVR* p, int32_t charset);
AUTHORINGENGINE_API AS_Error AS_DashVR_GetCharset(const AS_DashVR* p, int32_t* charset);
AUTHORINGENGINE_API AS_Error AS_DashVR_SetDiscName(const AS_DashVR* p, const AS_DashVRText* name);
AUTHORINGENGINE_API AS_Error AS_DashVR_GetDiscName(const AS_DashVR* p, AS_DashVRText* name);
AUTHORINGENGINE_API AS_Error AS_DashVR_SetProgramText(const AS_DashVR* p, uint32_t program,
                                                      const AS_DashVRText* text);
AUTHORINGENGINE_API AS_Error AS_DashVR_GetProgramText(const AS_DashVR* p, uint32_t program,
                                                      AS_DashVRText* text);
AUTHORINGENGINE_API AS_Error AS_DashVR_SetProgramTextData(const AS_DashVR* p, uint32_t program, uint16_t size,
                                                          const uint8_t* data);
AUTHORINGENGINE_API AS_Error AS_DashVR_GetProgramTextDataSize(const AS_DashVR* p, uint32_t program,
                                                              uint16_t* size);
/* Copies the item into `data`, which holds `size` bytes (at least the item's size). */
AUTHORINGENGINE_API AS_Error AS_DashVR_GetProgramTextData(const AS_DashVR* p, uint32_t program, uint16_t size,
                                                          uint8_t* data);
AUTHORINGENGINE_API AS_Error AS_DashVR_SetVolumeName(const AS_DashVR* p, const AS_String* name);
AUTHORINGENGINE_API AS_Error AS_DashVR_GetVolumeName(const AS_DashVR* p, AS_String* name);

/* Cells, times, pictures and entry points of a program (frame positions). */
AUTHORINGENGINE_API AS_Error AS_DashVR_GetProgramCellCount(const AS_DashVR* p, uint32_t program,
                                                           uint32_t* count);
AUTHORINGENGINE_API AS_Error AS_DashVR_GetProgramCellDuration(const AS_DashVR* p, uint32_t program,
                                                              uint32_t cell, AS_DashVRTime* duration);
AUTHORINGENGINE_API AS_Error AS_DashVR_SetProgramCellTime(const AS_DashVR* p, uint32_t program, uint32_t cell,
                                                          const AS_DashVRDate* date);
AUTHORINGENGINE_API AS_Error AS_DashVR_GetProgramCellTime(const AS_DashVR* p, uint32_t program, uint32_t cell,
                                                          AS_DashVRDate* date);
AUTHORINGENGINE_API AS_Error AS_DashVR_SetProgramPicture(const AS_DashVR* p, uint32_t program, int32_t kind,
                                                         const AS_DashVRTime* position);
AUTHORINGENGINE_API AS_Error AS_DashVR_GetProgramPicture(const AS_DashVR* p, uint32_t program,
                                                         AS_DashVRTime* position);
/* `index` receives the entry point's number in the program (may be null). */
AUTHORINGENGINE_API AS_Error AS_DashVR_AddProgramEntrypoint(const AS_DashVR* p, uint32_t program,
                                                            const AS_DashVRTime* position, uint32_t* index);
AUTHORINGENGINE_API AS_Error AS_DashVR_GetProgramEntrypointCount(const AS_DashVR* p, uint32_t program,
                                                                 uint32_t* count);
AUTHORINGENGINE_API AS_Error AS_DashVR_GetProgramEntrypoint(const AS_DashVR* p, uint32_t program,
                                                            uint32_t index, AS_DashVRTime* position);
AUTHORINGENGINE_API AS_Error AS_DashVR_SetDiscPicture(const AS_DashVR* p, int32_t kind, int32_t which,
                                                      const AS_DashVRTime* position);
AUTHORINGENGINE_API AS_Error AS_DashVR_GetDiscPicture(const AS_DashVR* p, AS_DashVRTime* position);

#ifdef __cplusplus
}
#endif
