// AsVREngine: the authoring-engine functions the DVD-VR bridge calls, as a table of function
// pointers; the real engine's unless a test puts a scripted one in its place.
#pragma once

#include "AuthoringEngine/AsDashVR.h"

// Gives the bridge one replaceable point of contact with the engine. Each entry returns an
// AS_Error and passes its results back through pointer arguments. The device entries work on the
// AS_Device that SelectDevice fills, the recording and disc entries on the AS_DashVR from
// DeviceCreateDashVR or DeviceOpenDashVR. Member order is part of the contract, because tables are
// initialised by position; an entry left out at the end becomes null and must not be called.
struct AsVREngine {
    AS_Error (*Init)(const AS_String* applicationName);
    AS_Error (*SetLogFile)(const AS_String* path);
    AS_Error (*Quit)();
    // Takes no error code, so it can only speak of the engine's latest failure.
    AS_Error (*GetErrorMessage)(AS_String* message);
    // The manager uses the indices from 0 up to count - 1: with a count of 2 it selects drives 0
    // and 1.
    AS_Error (*GetDeviceCount)(uint32_t* count);
    AS_Error (*SelectDevice)(uint32_t index, AS_Device* device);
    AS_Error (*DeviceDeselect)(const AS_Device* d);
    AS_Error (*DeviceGetCaps)(const AS_Device* d, AS_DeviceCaps* caps);
    AS_Error (*DeviceGetName)(const AS_Device* d, AS_String* name);
    AS_Error (*DeviceGetIDStrings)(const AS_Device* d, AS_String* vendor, AS_String* product, AS_String* version);
    AS_Error (*DeviceGetSpeedCount)(const AS_Device* d, uint32_t* count);
    AS_Error (*DeviceGetSpeedValue)(const AS_Device* d, uint32_t index, uint32_t* speed);
    AS_Error (*DeviceSetSpeed)(const AS_Device* d, uint32_t speed);
    // `which` chooses the state asked for; AsVRDevice::IsMediaReady passes kDriveStateQuery and
    // compares the answer with kDriveReady.
    AS_Error (*DeviceGetState)(const AS_Device* d, uint32_t which, int32_t* state);
    AS_Error (*DeviceGetMediaState)(const AS_Device* d, int32_t* state);
    AS_Error (*DeviceSetMediaEject)(const AS_Device* d, int32_t eject);
    // The TV system is given only when a project is created. DeviceOpenDashVR has no such
    // argument, and GetTVSystem reads the value back.
    AS_Error (*DeviceCreateDashVR)(const AS_Device* d, int32_t tv, AS_DashVR* project);
    AS_Error (*DeviceOpenDashVR)(const AS_Device* d, AS_DashVR* project);
    AS_Error (*PrepareRecording)(const AS_DashVR* p, const AS_DashVRVideo* video, uint32_t audioCount,
                                 const AS_DashVRAudio* audio);
    AS_Error (*SetStreamOverride)(const AS_DashVR* p, int32_t mode);
    AS_Error (*StartRecording)(const AS_DashVR* p);
    AS_Error (*Write)(const AS_DashVR* p, const void* bytes, uint32_t length);
    AS_Error (*StopRecording)(const AS_DashVR* p, uint32_t* bytes, uint32_t* cells);
    AS_Error (*FinishRecording)(const AS_DashVR* p);
    AS_Error (*Close)(const AS_DashVR* p, int32_t flag);
    AS_Error (*GetTVSystem)(const AS_DashVR* p, int32_t* tv);
    AS_Error (*GetProgramCount)(const AS_DashVR* p, uint32_t* count);
    AS_Error (*DeleteProgram)(const AS_DashVR* p, uint32_t program);
    AS_Error (*GetFreeSpace)(const AS_DashVR* p, uint64_t* bytes);
    AS_Error (*SetCharset)(const AS_DashVR* p, int32_t charset);
    AS_Error (*GetCharset)(const AS_DashVR* p, int32_t* charset);
    // The record has a fixed size and two halves of 64 bytes, as EncodeNameText builds it; a full
    // half has no terminator.
    AS_Error (*SetDiscName)(const AS_DashVR* p, const AS_DashVRText* name);
    AS_Error (*GetDiscName)(const AS_DashVR* p, AS_DashVRText* name);
    AS_Error (*SetProgramText)(const AS_DashVR* p, uint32_t program, const AS_DashVRText* text);
    AS_Error (*GetProgramText)(const AS_DashVR* p, uint32_t program, AS_DashVRText* text);
    // The size needs its 16 bits: the longest item EncodeStationText makes has 2 + 254 + 1 = 257
    // bytes, too many for one byte to count.
    AS_Error (*SetProgramTextData)(const AS_DashVR* p, uint32_t program, uint16_t size, const uint8_t* data);
    // Ask for the size first, then give GetProgramTextData a buffer of at least that many bytes.
    AS_Error (*GetProgramTextDataSize)(const AS_DashVR* p, uint32_t program, uint16_t* size);
    AS_Error (*GetProgramTextData)(const AS_DashVR* p, uint32_t program, uint16_t size, uint8_t* data);
    // Times and durations belong to a cell, not to a program, so a figure for a whole program has
    // to be put together from its cells, with GetProgramCellCount as the bound.
    AS_Error (*SetProgramCellTime)(const AS_DashVR* p, uint32_t program, uint32_t cell, const AS_DashVRDate* date);
    AS_Error (*GetProgramCellTime)(const AS_DashVR* p, uint32_t program, uint32_t cell, AS_DashVRDate* date);
    AS_Error (*GetProgramCellCount)(const AS_DashVR* p, uint32_t program, uint32_t* count);
    AS_Error (*GetProgramCellDuration)(const AS_DashVR* p, uint32_t program, uint32_t cell, AS_DashVRTime* duration);
    AS_Error (*SetProgramPicture)(const AS_DashVR* p, uint32_t program, int32_t kind, const AS_DashVRTime* position);
    AS_Error (*AddProgramEntrypoint)(const AS_DashVR* p, uint32_t program, const AS_DashVRTime* position,
                                     uint32_t* index);
    AS_Error (*SetDiscPicture)(const AS_DashVR* p, int32_t kind, int32_t which, const AS_DashVRTime* position);
    AS_Error (*SetVolumeName)(const AS_DashVR* p, const AS_String* name);
};

// The table in use.
const AsVREngine& VREngine();
// The authoring engine's own functions.
const AsVREngine& RealVREngine();
// Puts `table` in place of the engine (null: the real engine again). The table must outlive its use.
void SetVREngine(const AsVREngine* table);
