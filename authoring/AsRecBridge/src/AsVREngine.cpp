// The engine table: the authoring engine's functions, or a test's.
#include "AsVREngine.h"

namespace {

// Sends the bridge's engine calls through one process-wide pointer to a function table, which
// starts at the engine's own functions. The initialiser goes by position, so its order must follow
// the members of AsVREngine. Neighbours of the same type, such as AS_Init and AS_SetLogFile, would
// compile even if swapped.
const AsVREngine kReal{
    AS_Init, AS_SetLogFile, AS_Quit, AS_GetErrorMessage, AS_GetDeviceCount, AS_SelectDevice,
    AS_Device_Deselect, AS_Device_GetCaps, AS_Device_GetName, AS_Device_GetIDStrings, AS_Device_GetSpeedCount,
    AS_Device_GetSpeedValue, AS_Device_SetSpeed, AS_Device_GetState, AS_Device_GetMediaState,
    AS_Device_SetMediaEject, AS_Device_CreateDashVR, AS_Device_OpenDashVR, AS_DashVR_PrepareRecording,
    AS_DashVR_SetStreamOverride, AS_DashVR_StartRecording, AS_DashVR_Write, AS_DashVR_StopRecording,
    AS_DashVR_FinishRecording, AS_DashVR_Close, AS_DashVR_GetTVSystem, AS_DashVR_GetProgramCount,
    AS_DashVR_DeleteProgram, AS_DashVR_GetFreeSpace, AS_DashVR_SetCharset, AS_DashVR_GetCharset,
    AS_DashVR_SetDiscName, AS_DashVR_GetDiscName, AS_DashVR_SetProgramText, AS_DashVR_GetProgramText,
    AS_DashVR_SetProgramTextData, AS_DashVR_GetProgramTextDataSize, AS_DashVR_GetProgramTextData,
    AS_DashVR_SetProgramCellTime, AS_DashVR_GetProgramCellTime, AS_DashVR_GetProgramCellCount,
    AS_DashVR_GetProgramCellDuration, AS_DashVR_SetProgramPicture, AS_DashVR_AddProgramEntrypoint,
    AS_DashVR_SetDiscPicture, AS_DashVR_SetVolumeName,
};

// An ordinary pointer without locking: swap tables only while no other thread is using the engine.
const AsVREngine* g_engine = &kReal;

} // namespace

// A reference kept across SetVREngine still means the old table.
const AsVREngine& VREngine() { return *g_engine; }
const AsVREngine& RealVREngine() { return kReal; }
// Never stores null, so VREngine can dereference without a check.
void SetVREngine(const AsVREngine* table) { g_engine = table != nullptr ? table : &kReal; }
