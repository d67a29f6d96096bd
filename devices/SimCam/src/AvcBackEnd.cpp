// The tape back end of the capture library's AV/C tape-subunit driver: a scenario that says
// `via = avc` is one unit of that driver, its tape the simulated camcorder's tape unit.
#include "TapeUnit.h"

#include "CaptureLibrary/AvcTapeDriver.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

namespace Velmora::SimCam {

namespace {

class TapeBackEnd final : public AvcTapeBackEnd {
public:
    explicit TapeBackEnd(const SimCamScenario& scenario) : m_tape(scenario) {}

    bool Command(int code) override { return m_tape.Command(code); }
    int Transport() override { return m_tape.Transport(); }
    bool HasCassette() override { return m_tape.Scenario().cassette != SimCamCassette::None; }
    int64_t Position() override { return m_tape.Position(); }
    void Seek(int64_t position) override { m_tape.Seek(position); }
    bool Timecode(CAPTURE_TIMECODE& timecode) override {
        uint16_t rate = 0;
        uint32_t bcd = 0;
        if (!m_tape.TimecodeAt(m_tape.Position(), rate, bcd)) {
            return false;
        }
        timecode = {rate, 0, bcd};
        return true;
    }

private:
    TapeUnit m_tape;
};

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

AvcTapeUnitInfo Describe(const SimCamScenario& scenario) {
    AvcTapeUnitInfo info;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x%02x%02x%02x%02x", scenario.eui64[0], scenario.eui64[1],
                  scenario.eui64[2], scenario.eui64[3], scenario.eui64[4], scenario.eui64[5],
                  scenario.eui64[6], scenario.eui64[7]);
    info.devicePath = u"\\\\?\\avc#tape_subunit#" + Wide(hex);
    info.eui64 = scenario.eui64;
    const char* model = scenario.persona == SimCamPersona::Hdv       ? "HDV-VCR"
                        : scenario.persona == SimCamPersona::MicroMv ? "NVQ-MVDVCR"
                                                                     : "";
    info.unitModelText = Wide(scenario.model.value_or(model));
    info.modelText = u"SimCam " + Wide(SimCamKindName(scenario.persona));
    info.opcr0Payload = 146;
    info.pal = scenario.pal;
    info.vcr = scenario.mode == 3;
    info.logPath = scenario.logPath;
    for (const SimCamEvent& event : scenario.events) {
        if (event.driver) {
            info.events.emplace_back(event.atMs, event.code);
        }
    }
    info.tape = std::make_shared<TapeBackEnd>(scenario);
    return info;
}

} // namespace

} // namespace Velmora::SimCam

// The units now: the scenario's, when it says `via = avc`. The same scenario file, not written again,
// gives the same unit (its tape where it was left); a scenario installed anew is a new unit.
extern "C" __attribute__((visibility("default"))) void
VelmoraAvcTapeUnits(std::vector<Velmora::AvcTapeUnitInfo>* units) {
    using namespace Velmora;
    static std::mutex lock;
    static std::string lastText;
    static std::filesystem::file_time_type lastWritten{};
    static std::optional<AvcTapeUnitInfo> last;
    const char* path = std::getenv("VELMORA_SIMCAM");
    std::string text;
    std::filesystem::file_time_type written{};
    if (path != nullptr) {
        std::ifstream file(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        std::error_code error;
        written = std::filesystem::last_write_time(path, error);
    }
    std::lock_guard<std::mutex> guard(lock);
    if (text != lastText || written != lastWritten || !last) {
        lastText = text;
        lastWritten = written;
        last.reset();
        std::string error;
        if (const auto scenario = ParseSimCamScenario(text, error); scenario && scenario->viaAvc) {
            last = SimCam::Describe(*scenario);
        }
    }
    if (last && units != nullptr) {
        units->push_back(*last);
    }
}
