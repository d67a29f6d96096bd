// AsEngineTest: hooks with which tests steer the authoring engine (back end, calls, faults, devices).
#pragma once

#include "AuthoringEngine/AsEngine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::AsEngineTest {

// Replaces what AS_Init reads from VELMORA_AUTHORING_BACKEND ("model" or "real"); null gives the
// environment back. Takes effect at the next AS_Init.
AUTHORINGENGINE_API void SetBackendName(const char* name);

// Every AS_ call is recorded by name, in call order, while recording is on.
AUTHORINGENGINE_API void SetCallRecording(bool on);
AUTHORINGENGINE_API std::vector<std::string> GetRecordedCalls();
AUTHORINGENGINE_API void ClearRecordedCalls();

// The next `times` calls of `function` (-1: every call) answer `code` without doing anything.
AUTHORINGENGINE_API void InjectError(const char* function, AS_Error code, int times = -1);
AUTHORINGENGINE_API void ClearInjectedErrors();

// The kind the engine gives output strings (1 ANSI, 2 UTF-8, 3 UTF-16; any other value is written
// as the kind with an empty text). 0 restores the normal UTF-16 outputs.
AUTHORINGENGINE_API void SetOutputStringKind(int32_t kind);

// Raises an alert with `message` (none when empty) through the registered alert procedure and
// returns its answer; -1 when no procedure is registered.
AUTHORINGENGINE_API int32_t RaiseAlert(const std::u16string& message);

// A simulated drive. A build onto it writes into `volumeFolder`, which must exist.
struct SimulatedDevice {
    std::u16string name = u"Simulated DVD Writer";
    std::u16string vendor = u"VELMORA";
    std::u16string product = u"DVD-RW SIM";
    std::u16string version = u"1.00";
    std::u16string volumeFolder;
    int32_t type = 1;       // 1..3; 3 a DVD writer, 1 a reader
    int32_t mediaState = 2; // engine codes: 2 blank, 3 appendable, 5 complete, 6 no media
    int32_t state = 1;      // what AS_Device_GetState answers while no build runs (a build: 2)
    int32_t mediaType = 1;  // 1..13
    AS_DeviceCaps caps{1, 1, 1, 0, 1};
    AS_MediaAttrs attrs{1, 0, 1, 1};
    uint64_t capacityBytes = 4700372992ull;
    std::vector<uint32_t> speeds{4, 8};
};
// Ignored while a build onto one of the current drives runs.
AUTHORINGENGINE_API void SetDevices(const std::vector<SimulatedDevice>& devices);
// Gives the devices back to the burning SDK's drive table (what the engine uses until SetDevices).
AUTHORINGENGINE_API void UseDriveTable();

// The numeric arguments of the last call of `function`, for the functions that keep them:
// AS_Preview_Button (the button), AS_Preview_SetWindow (the area's top, left, bottom, right),
// AS_Track_AppendSegment (start, length), AS_DDP_SetAPS and AS_DDP_SetCGMS (the value). Empty when
// there was none since ClearLastArguments.
AUTHORINGENGINE_API std::vector<double> GetLastArguments(const char* function);
AUTHORINGENGINE_API void ClearLastArguments();

// The next `times` calls of `function` (-1: every call) throw out of the AS_ function, as an engine
// that faults inside a call would, instead of answering.
struct EngineFault {
    const char* function;
};
AUTHORINGENGINE_API void InjectException(const char* function, int times = 1);
AUTHORINGENGINE_API void ClearInjectedExceptions();

// Moves a preview player's clock on by `seconds`, as that many AS_Preview_Idle steps would, at once.
AUTHORINGENGINE_API AS_Error AdvancePreviewClock(const AS_Preview* preview, double seconds);

} // namespace Velmora::AsEngineTest
