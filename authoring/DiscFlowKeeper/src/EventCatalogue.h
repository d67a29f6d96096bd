// The workflow event ids, grouped by hundreds: 100 workflow control, 200 and 1200 authoring and
// burning, 300 preview, 400 capture, 500 automatic mode, projects, conversion, download and capsule
// import, 750 camera link, 800 media choice, 900 DVD-VR, 1000 and 1100 the HD data disc.
#pragma once

#include <cstdint>
#include <span>

namespace Velmora {

class ILAnalogDeviceManager;

namespace WorkflowEvent {
enum : int32_t {
    Start = 100,
    EditMovie = 102,
    EditMenu = 103,
    EditStill = 104,
    StartEasyrun = 105,
    FatalError = 107,
    Abort = 108,
    Cancelled = 109,
    Stop = 110,
    PrepareAuthoring = 113,
    StartAuthoring = 200,
    StartChoosingMedia = 800,
    EndChoosingMedia = 802,
    BurnImageAgain = 1204,
    AskOneMoreDisc = 1206,
    EndBurning = 1208,
};
} // namespace WorkflowEvent

// The command an event stems from.
namespace WorkflowCommand {
enum : int32_t {
    Workflow = 0,
    DiscWriting = 1,
    Preview = 2,
    CamcorderCapture = 3,
    AnalogCapture = 4,
    Download = 5,
    Conversion = 6,
    CapsuleImport = 7,
};
} // namespace WorkflowCommand

// Every event id the workflow knows, ascending.
std::span<const int32_t> AllWorkflowEvents();
// The progress reports that reach the user interface but never the state tree, ascending.
std::span<const int32_t> ProgressOnlyEvents();
bool IsKnownEvent(int32_t id);
// False for the progress reports only.
bool IsTransitEvent(int32_t id);
// True unless it is one of the camcorder statuses 406, 411, 412 and 417 while the analog device
// records (`analog` may be null: no analog device manager).
bool IsReportedEvent(int32_t id, ILAnalogDeviceManager* analog);

} // namespace Velmora
