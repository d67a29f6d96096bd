// The tape back end of the capture library's AV/C tape-subunit driver: a scenario that says
// `via = avc` is one unit of that driver, its tape the simulated camcorder's tape unit: the transport,
// the transport stream of what the tape plays (HDV and MICROMV units), and the cassette memory of a
// MICROMV tape.
#include "TapeUnit.h"
#include "TsStreamMaker.h"

#include "CaptureLibrary/AvcTapeDriver.h"
#include "CaptureLibrary/CaptureInterfaces.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>

namespace Velmora::SimCam {

namespace {

class TapeBackEnd final : public AvcTapeBackEnd {
public:
    explicit TapeBackEnd(const SimCamScenario& scenario) : m_tape(scenario) { FillCassetteMemory(); }

    // Rewinding and winding forward take a moment on a unit of the driver (the tape is at its end at
    // once), so that the state of winding can be seen before the unit stops. The slowest reverse play
    // backs the tape up half a second (a GOP) at once, as the little a unit runs back before a
    // capture that begins at a searched track: the stream then begins before it.
    bool Command(int code) override {
        const int64_t position = m_tape.Position();
        if (!m_tape.Command(code)) {
            return false;
        }
        if (code == kSlowestReverse) {
            m_tape.Seek(position - kBackUpFrames);
        } else if (code == TapeUnit::kFastestForward) {
            m_tape.Seek(position); // the stream goes on from where the fastest forward play began
        }
        std::lock_guard<std::mutex> guard(m_windLock);
        m_winding = code == CAPTURE_TRANSPORT_REWIND || code == CAPTURE_TRANSPORT_FAST_FORWARD ? code : 0;
        m_windingSince = std::chrono::steady_clock::now();
        return true;
    }
    int Transport() override {
        {
            std::lock_guard<std::mutex> guard(m_windLock);
            if (m_winding != 0) {
                if (std::chrono::steady_clock::now() - m_windingSince < kWinding) {
                    return m_winding;
                }
                m_winding = 0;
            }
        }
        return m_tape.Transport();
    }
    bool HasCassette() override { return m_tape.Scenario().cassette != SimCamCassette::None; }
    int64_t Position() override { return m_tape.Position(); }
    // A track search: the tape stands there in pause, as an HDV unit's after the search.
    void Seek(int64_t position) override {
        m_tape.Seek(position);
        m_tape.Command(2);
    }
    bool Timecode(CAPTURE_TIMECODE& timecode) override {
        uint16_t rate = 0;
        uint32_t bcd = 0;
        if (!m_tape.TimecodeAt(m_tape.Position(), rate, bcd)) {
            return false;
        }
        timecode = {rate, 0, bcd};
        return true;
    }

    // The packets of the frames the tape passed since the last call while it played forward (in
    // real time or the fastest forward play), a discontinuity table between two recordings; a blank
    // sends nothing. A call after a pause of more than
    // a second (no graph asked meanwhile) goes on from where the tape is.
    bool Stream(std::vector<uint8_t>& packets) override {
        const SimCamScenario& scenario = m_tape.Scenario();
        if (scenario.persona == SimCamPersona::Dv) {
            return false;
        }
        std::lock_guard<std::mutex> guard(m_streamLock);
        if (!m_maker) {
            m_maker.emplace(scenario.persona == SimCamPersona::Hdv, scenario.pal);
            m_maker->MarkRecordingBoundaries(true);
        }
        if (!m_maker->ok()) {
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        const int transport = m_tape.Transport();
        const int64_t position = m_tape.Position();
        const TapeUnit::StartMark start = m_tape.LastStart();
        if (now - m_lastCall > std::chrono::seconds(1)) {
            m_starts = start.count;
            m_next = -1;
        } else if (start.count != m_starts) {
            m_starts = start.count; // moved or started since: the frames from there on were played
            m_next = start.position;
            m_begun = false;
        } else if (m_next > position + 1) {
            m_next = -1; // the tape went back
        }
        m_lastCall = now;
        const bool forward = transport == CAPTURE_TRANSPORT_PLAY || transport == TapeUnit::kFastestForward;
        if (!forward && !(m_next >= 0 && position > m_next)) {
            m_next = -1;
            return true;
        }
        for (int64_t at = m_next < 0 ? position : m_next; at <= position && at < m_tape.LengthFrames();
             ++at) {
            const TapeSpot spot = m_tape.SpotAt(at);
            if (spot.stretch == nullptr || spot.stretch->blank) {
                m_begun = false;
                continue;
            }
            if (!m_begun) {
                m_maker->Begin(packets);
                m_begun = true;
            }
            m_maker->Frame(packets, PacksOf(*spot.stretch, spot.frameInStretch, scenario.pal, at));
        }
        m_next = position + 1;
        return true;
    }

    // A MICROMV tape's cassette memory: the label and id of the scenario, the recordings numbered
    // from 1 with their track numbers, REC dates and titles, the last recording's number.
    bool ReadCassetteMemory(CassetteMemoryData& memory) override {
        if (m_tape.Scenario().persona != SimCamPersona::MicroMv || !HasCassette()) {
            return false;
        }
        memory = m_memory;
        return true;
    }

private:
    static constexpr auto kWinding = std::chrono::milliseconds(500);
    static constexpr int kSlowestReverse = 11;
    static constexpr int64_t kBackUpFrames = 15;

    void FillCassetteMemory() {
        const SimCamScenario& scenario = m_tape.Scenario();
        const int64_t tracks = scenario.pal ? 12 : 10;
        for (const TapeUnit::Span& span : m_tape.Recordings()) {
            CassetteRecord record{};
            record.number = static_cast<uint16_t>(m_records.size() + 1);
            record.start = static_cast<uint32_t>(span.start * tracks);
            record.end = static_cast<uint32_t>(span.end * tracks);
            const SimCamStretch& stretch = *span.stretch;
            record.year = record.month = record.day = record.dayOfWeek = record.hour = record.minute = 0xFF;
            if (stretch.hasDate) {
                record.year = static_cast<uint8_t>(stretch.date.tm_year - 100);
                record.month = static_cast<uint8_t>(stretch.date.tm_mon + 1);
                record.day = static_cast<uint8_t>(stretch.date.tm_mday);
                record.dayOfWeek = static_cast<uint8_t>(stretch.date.tm_wday);
                record.hour = static_cast<uint8_t>(stretch.date.tm_hour);
                record.minute = static_cast<uint8_t>(stretch.date.tm_min);
            }
            // The title stays the tape unit's own scenario's, as long as the back end lives.
            record.title = stretch.title.empty() ? nullptr : const_cast<char*>(stretch.title.c_str());
            m_records.push_back(record);
        }
        m_label = std::u16string(scenario.label.begin(), scenario.label.end());
        m_memory.present = true;
        m_memory.cleaning = scenario.cassette == SimCamCassette::Cleaning;
        m_memory.tapeId = scenario.tapeId;
        m_memory.lastRecording = m_records.empty() ? uint16_t{0} : m_records.back().number;
        m_memory.label = scenario.label.empty() ? nullptr : m_label.c_str();
        m_memory.count = m_records.size();
        m_memory.records = m_records.empty() ? nullptr : m_records.data();
    }

    TapeUnit m_tape;
    std::mutex m_windLock;
    int m_winding = 0;
    std::chrono::steady_clock::time_point m_windingSince;
    std::mutex m_streamLock;
    std::optional<TsStreamMaker> m_maker;
    std::chrono::steady_clock::time_point m_lastCall{};
    uint64_t m_starts = 0;
    int64_t m_next = -1;
    bool m_begun = false;
    std::vector<CassetteRecord> m_records;
    std::u16string m_label;
    CassetteMemoryData m_memory;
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
    info.receivedPath = scenario.receivedPath;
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
