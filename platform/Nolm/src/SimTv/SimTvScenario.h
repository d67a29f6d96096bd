// The scenario of the simulated TV tuner hardware: the tuners it lists, their recording bit rates, the
// stream their tuner source sends, the device events of their video interface, the calls that fail and
// the log of calls. Read from the file that VELMORA_SIMTV names, at every listing of the tuners.
//
// The file is UTF-8 text, "key = value" lines in sections; blank lines and lines starting with '#'
// are skipped:
//   [tuner]            a new tuner: name = NAME; key = KEY (the hardware enumerator's key of it,
//                      the name when not given); usb = yes|no (a USB tuner; no when not given);
//                      bitrates = B1, B2, ... (the video rates of its recording-parameter sets);
//                      stream = MPEG program stream file (its tuner source's, looped); native = WxH;
//                      bands = REGION STANDARD BAND, ... (its tuner control's band table);
//                      supported = N, ... (its tuner control's supported list);
//                      capabilities = MASK, qwire = yes|no, extra = FLAGS (its device properties
//                      4, 6 and 10); standards = S, ... (its colour standards, list 81);
//                      channels = MIN MAX; frequencies = MIN MAX STEP (its ranges, none when not
//                      given); audioin = A B C; ... and audioout = A B; ... (its audio-mode
//                      records); procamp = BIT MIN MAX STEP DEFAULT, ... (its picture values,
//                      each at its default at first); scanner = 1|2 (its channel scanner, 2 the
//                      extended one too); signal = FREQ LEVEL FORMAT, ... (what it finds);
//                      sampling = HZ, ... and streamtypes = N, ... (the sampling rate and stream
//                      type of each bitrates entry's parameter set, the last one repeated for the
//                      rest; 48000 and 0 when not given); framerate = CODE (every set's frame-rate
//                      code; 4 when not given); rating = CODE (the raw rating code its second
//                      device interface reports; 0 when not given)
//   [event]            a device event of the tuners' video interface: code = N (0 to 10) set at = seconds
//                      after the interface's Run; flag = N is read and not used; source = device
//                      may be given
//   fail = Initialize|SetChannel|Play|Renderer   (anywhere) the tuner calls that fail (Initialize and
//                                       SetChannel: the tuner device's; Play: its tuner source's run; Renderer: the
//                                       initialise of the tuner device's renderers)
//   log = FILE                          (anywhere) a line for every call of the plug-in
//   clock = SECONDS after S             (anywhere) the clock-adjust renderer ("Chronix Filter") has
//                                       the value SECONDS once it has run S seconds (none without it)
//   error = HRESULT at S                (anywhere) the tuner source ("Hal Source Filter") reports the
//                                       status HRESULT once it has run S seconds
//   stopdelay = SECONDS                 (anywhere) the tuner source's stop of a run returns that late
//                                       (process clock)
//   pace = on|off                       (anywhere) off: the tuner source sends its stream as fast as
//                                       the graph takes it, not at the bit rate (on when not given)
// Numbers are decimal or 0x hexadecimal.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Velmora::SimTv {

// One row of a tuner's band table.
struct Band {
    int32_t region = 0;
    int32_t standard = 0;
    int32_t band = 0;
};

struct Tuner {
    std::u16string name;
    std::u16string key; // empty: the name
    bool usb = false;
    std::vector<uint32_t> bitRates;
    std::string stream;
    int32_t width = 720;
    int32_t height = 480;
    std::vector<Band> bands;
    std::vector<int32_t> supported;
    int32_t capabilities = 0;
    bool qwire = false;
    int32_t extra = 0;
    std::vector<int32_t> standards;
    std::vector<int32_t> channels;    // MIN MAX, or empty
    std::vector<int32_t> frequencies; // MIN MAX STEP, or empty
    std::vector<std::vector<int32_t>> audioIn;
    std::vector<std::vector<int32_t>> audioOut;
    std::vector<std::vector<int32_t>> procAmp; // BIT MIN MAX STEP DEFAULT
    int32_t scanner = 0;
    std::vector<std::vector<int32_t>> signals; // FREQ LEVEL FORMAT
    std::vector<int32_t> sampling;
    std::vector<int32_t> streamTypes;
    int32_t frameRate = 4;
    int32_t rating = 0; // the raw rating code of its second device interface

    std::u16string HardwareKey() const { return key.empty() ? name : key; }
};

struct Event {
    uint64_t atMs = 0;
    int32_t code = 0;
    int32_t flag = 0;
};

// What the clock-adjust renderer reports, and after how long a run.
struct ClockReport {
    double seconds = 0.0;
    uint64_t afterMs = 0;
};
// The status the tuner source reports, and after how long a run.
struct SourceError {
    int32_t status = 0;
    uint64_t afterMs = 0;
};
struct Scenario {
    std::vector<Tuner> tuners;
    std::vector<Event> events;
    std::set<std::string> failing;
    std::string log;
    uint64_t stopDelayMs = 0;
    bool paced = true;
    std::optional<ClockReport> clock;
    std::optional<SourceError> error;
};

// The scenario of `text`; none for a line that is not a known key of its section or a bad value.
std::optional<Scenario> ParseScenario(const std::string& text);

// The scenario of the file VELMORA_SIMTV names; an empty one (no tuner) when the variable is not set
// or the file cannot be read or parsed.
Scenario CurrentScenario();

// Appends `line` to the log file `path` (nothing when it is empty); one writer at a time.
void AppendLogLine(const std::string& path, const std::string& line);

} // namespace Velmora::SimTv
