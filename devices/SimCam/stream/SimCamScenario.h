// The scenario of the simulated camcorder: the unit (persona, video system, mode, cassette, call
// log), the tape's stretches (recordings and blanks) and the scripted events. Read from the text file
// that VELMORA_SIMCAM names, at each enumeration of devices.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace Velmora {

enum class SimCamPersona { Dv, Hdv, MicroMv };
enum class SimCamCassette { Loaded, None, Cleaning };

struct SimCamStretch {
    bool blank = false;
    int seconds = 0;
    int64_t lengthFrames = 0; // `frames = N`: the stretch's length in frames instead of `seconds`
    // Recordings only: the REC date and the timecode of its first frame.
    std::tm date{};
    bool hasDate = false;
    int hours = 0, minutes = 0, seconds0 = 0, frames = 0;
    std::string title; // the cassette memory's title of the recording (MICROMV); empty: none
};

struct SimCamEvent {
    int atMs = 0;        // after the device is bound
    bool plugin = false; // a plug-in event (arrival, removal) rather than a device event
    bool driver = false; // an event of the AV/C driver (1 arrival, 2 removal, 5 power)
    uint32_t code = 0;
    uint32_t value = 0;
};

struct SimCamScenario {
    SimCamPersona persona = SimCamPersona::Dv;
    bool pal = false;
    int mode = 1; // the device mode, 1 to 6 (`device = vcr` is 3, `device = camera` 4)
    SimCamCassette cassette = SimCamCassette::Loaded;
    std::string logPath; // empty: no call log
    // The tape scan tells nothing, neither its end nor an abort: a camcorder that never answers.
    bool silentScan = false;
    // A receive call (Create, SetFolder, SetFileName, SetSplitCondition) that fails with E_FAIL; empty
    // for none.
    std::string failingCall;
    // For this long after the bind the unit knows no transport state (`GetState` 1 answers 0); then
    // it reports its state (event 29), as a unit that takes a moment after it was opened.
    int stateDelayMs = 0;
    // Served by the capture library's AV/C tape-subunit driver rather than as a SimCam persona: the
    // unit's EUI-64 and model text ("UnitModelText"; the persona's when not given).
    bool viaAvc = false;
    std::array<uint8_t, 8> eui64{0x2B, 0x91, 0x5D, 0x00, 0x00, 0x00, 0x00, 0x01};
    std::optional<std::string> model;
    // What the unit is sent (a transmit through the AV/C driver) is appended to this file; empty: dropped.
    std::string receivedPath;
    // The cassette memory of a MICROMV tape: its label (empty: none) and id.
    std::string label;
    uint64_t tapeId = 0x0123456789ABCDEFull;
    std::vector<SimCamStretch> tape;
    std::vector<SimCamEvent> events;
};

// Parses a scenario's text. On a fault answers nothing and sets `error` to "line N: what".
std::optional<SimCamScenario> ParseSimCamScenario(const std::string& text, std::string& error);

// The scenario the environment names now (VELMORA_SIMCAM): nothing when it is unset, or when the file
// cannot be read or parsed (then `error` says why, naming the line).
std::optional<SimCamScenario> LoadSimCamScenario(std::string& error);

// The frames of `seconds` of tape in the scenario's video system.
int64_t SimCamFrames(const SimCamScenario& scenario, int seconds);
// The frames of a stretch of the tape: its `frames = N`, or its seconds in the scenario's video system.
int64_t SimCamFrames(const SimCamScenario& scenario, const SimCamStretch& stretch);

// The persona's name as the device's kind: "DV", "HDV", "MICROMV".
const char* SimCamKindName(SimCamPersona persona);

} // namespace Velmora
