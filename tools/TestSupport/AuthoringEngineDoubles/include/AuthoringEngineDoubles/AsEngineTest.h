// AsEngineTest: how tests steer the authoring engine through its seams: the back end, a call gate that
// records calls and injects codes, faults and output string kinds, alerts, and simulated devices.
#pragma once

#include "AuthoringEngine/AsDeviceSource.h"
#include "AuthoringEngine/AsEngine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::AsEngineTest {

// Replaces what AS_Init reads from VELMORA_AUTHORING_BACKEND ("model" or "real"); null gives the
// environment back. Takes effect at the next AS_Init.
void SetBackendName(const char* name);

// Every AS_ call is recorded by name, in call order, while recording is on.
void SetCallRecording(bool on);
std::vector<std::string> GetRecordedCalls();
void ClearRecordedCalls();

// The next `times` calls of `function` (-1: every call) answer `code` without doing anything.
void InjectError(const char* function, AS_Error code, int times = -1);
void ClearInjectedErrors();

// The kind the engine gives output strings (1 ANSI, 2 UTF-8, 3 UTF-16; any other value is written
// as the kind with an empty text). 0 restores the normal UTF-16 outputs.
void SetOutputStringKind(int32_t kind);

// Raises an alert with `message` (none when empty) through the registered alert procedure and
// returns its answer; -1 when no procedure is registered.
int32_t RaiseAlert(const std::u16string& message);

// A simulated drive: a folder device of the engine. A build onto it writes into `volumeFolder`, which
// must exist.
struct SimulatedDevice : AsEngine::DeviceInfo {
    SimulatedDevice();
};
// Ignored while a build onto one of the current drives runs.
void SetDevices(const std::vector<SimulatedDevice>& devices);
// Gives the devices back to the burning SDK's drive table (what the engine uses until SetDevices).
void UseDriveTable();

// The numeric arguments of the last call of `function`, for the functions that keep them:
// AS_Preview_Button (the button), AS_Preview_SetWindow (the area's top, left, bottom, right),
// AS_Track_AppendSegment (start, length), AS_DDP_SetAPS and AS_DDP_SetCGMS (the value). Empty when
// there was none since ClearLastArguments.
std::vector<double> GetLastArguments(const char* function);
void ClearLastArguments();

// The private folder (holding VIDEO_TS) the last AS_Preview_Load of the real back end builds its disc
// in; empty before one. The folder goes with its player.
std::u16string GetLastPreviewFolder();

// The next `times` calls of `function` (-1: every call) throw out of the AS_ function, as an engine
// that faults inside a call would, instead of answering.
struct EngineFault {
    const char* function;
};
void InjectException(const char* function, int times = 1);
void ClearInjectedExceptions();

} // namespace Velmora::AsEngineTest
