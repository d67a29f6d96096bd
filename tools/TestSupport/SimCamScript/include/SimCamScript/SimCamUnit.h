// A unit of the simulated camcorder scripted in C++: the persona, video system, mode and cassette,
// the tape's recordings and blanks and the scripted events, written as the scenario file the plug-in
// reads at each enumeration, and named in VELMORA_SIMCAM while an `Installed` lives.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace Velmora::SimCamScript {

enum class Persona { Dv, Hdv, MicroMv };
enum class Cassette { Loaded, None, Cleaning };

class SimCamUnit {
public:
    explicit SimCamUnit(Persona persona = Persona::Dv) : m_persona(persona) {}

    SimCamUnit& Pal(bool pal = true) {
        m_pal = pal;
        return *this;
    }
    // The device mode, 1 to 6 (3: VCR).
    SimCamUnit& Mode(int mode) {
        m_mode = mode;
        return *this;
    }
    SimCamUnit& WithCassette(Cassette cassette) {
        m_cassette = cassette;
        return *this;
    }
    // The tape scan tells neither its end nor an abort, as a camcorder that never answers.
    SimCamUnit& SilentScan() {
        m_silentScan = true;
        return *this;
    }
    // The unit knows no transport state for `ms` after it was opened, then reports it.
    SimCamUnit& StateDelay(int ms) {
        m_stateDelayMs = ms;
        return *this;
    }
    // The receive call `call` (Create, SetFolder, SetFileName or SetSplitCondition) fails with E_FAIL.
    SimCamUnit& Fails(const std::string& call) {
        m_failingCall = call;
        return *this;
    }
    // A line per call of the device's interfaces goes to `path`.
    SimCamUnit& Log(const std::filesystem::path& path) {
        m_log = path.string();
        return *this;
    }
    // Served by the capture library's AV/C tape-subunit driver (to the transport-stream plug-in)
    // instead of a SimCam persona, with this EUI-64 (16 hex digits) and model text when given.
    SimCamUnit& ViaAvc(const std::string& eui64 = {}, const std::optional<std::string>& model = {}) {
        m_avc = "via = avc\n";
        if (!eui64.empty()) {
            m_avc += "eui64 = " + eui64 + "\n";
        }
        if (model) {
            m_avc += "model = " + *model + "\n";
        }
        return *this;
    }
    // What the unit is sent through the AV/C driver (a transmit) is appended to `path`.
    SimCamUnit& Received(const std::filesystem::path& path) {
        m_extra += "received = " + path.string() + "\n";
        return *this;
    }
    // The cassette memory's label and tape id (16 hex digits at most) of a MICROMV tape.
    SimCamUnit& CassetteMemory(const std::string& label, const std::string& tapeId = {}) {
        m_extra += "label = " + label + "\n";
        if (!tapeId.empty()) {
            m_extra += "tapeid = " + tapeId + "\n";
        }
        return *this;
    }
    // A recording of `frames` frames, with a REC date and a cassette-memory title when given.
    SimCamUnit& RecordingOfFrames(int frames, const std::string& date = {}, const std::string& title = {}) {
        m_tape << "[recording]\nframes = " << frames << '\n';
        if (!date.empty()) {
            m_tape << "date = " << date << '\n';
        }
        if (!title.empty()) {
            m_tape << "title = " << title << '\n';
        }
        return *this;
    }
    // A recording of `seconds`; `date` "YYYY-MM-DD HH:MM:SS" and `timecode` "HH:MM:SS:FF" when given.
    SimCamUnit& Recording(int seconds, const std::string& date = {}, const std::string& timecode = {}) {
        m_tape << "[recording]\nseconds = " << seconds << '\n';
        if (!date.empty()) {
            m_tape << "date = " << date << '\n';
        }
        if (!timecode.empty()) {
            m_tape << "timecode = " << timecode << '\n';
        }
        return *this;
    }
    SimCamUnit& Blank(int seconds) {
        m_tape << "[blank]\nseconds = " << seconds << '\n';
        return *this;
    }
    // A device event (or a plug-in event) `atMs` after the device is bound.
    SimCamUnit& Event(int atMs, uint32_t code, uint32_t value = 0, bool plugin = false) {
        m_tape << "[event]\nat = " << atMs << "\nsource = " << (plugin ? "plugin" : "device")
               << "\ncode = " << code << "\nvalue = " << value << '\n';
        return *this;
    }

    // An event of the AV/C driver (1 arrival, 2 removal, 5 power) `atMs` after the unit's filter was
    // first bound.
    SimCamUnit& DriverEvent(int atMs, uint32_t code) {
        m_tape << "[event]\nat = " << atMs << "\nsource = driver\ncode = " << code << '\n';
        return *this;
    }

    // The scenario file's text.
    std::string Text() const {
        static constexpr const char* kPersonas[] = {"DV", "HDV", "MICROMV"};
        static constexpr const char* kCassettes[] = {"yes", "no", "cleaning"};
        std::ostringstream text;
        text << "[unit]\npersona = " << kPersonas[static_cast<int>(m_persona)]
             << "\nsystem = " << (m_pal ? "PAL" : "NTSC") << "\nmode = " << m_mode
             << "\ncassette = " << kCassettes[static_cast<int>(m_cassette)] << '\n';
        if (!m_log.empty()) {
            text << "log = " << m_log << '\n';
        }
        if (m_silentScan) {
            text << "scan = silent\n";
        }
        if (!m_failingCall.empty()) {
            text << "fail = " << m_failingCall << '\n';
        }
        if (m_stateDelayMs > 0) {
            text << "statedelay = " << m_stateDelayMs << '\n';
        }
        text << m_avc << m_extra << m_tape.str();
        return text.str();
    }

    // The unit the plug-in finds while it lives: its scenario file and VELMORA_SIMCAM naming it; the
    // variable is unset again when it goes.
    class Installed {
    public:
        Installed() = default;
        Installed(Installed&& other) noexcept : m_active(std::exchange(other.m_active, false)) {}
        Installed& operator=(Installed&& other) noexcept {
            Remove();
            m_active = std::exchange(other.m_active, false);
            return *this;
        }
        ~Installed() { Remove(); }

    private:
        friend class SimCamUnit;
        explicit Installed(bool active) : m_active(active) {}
        void Remove() {
            if (std::exchange(m_active, false)) {
                unsetenv("VELMORA_SIMCAM");
            }
        }
        bool m_active = false;
    };

    // Writes the scenario to `path` and names it in VELMORA_SIMCAM; throws when the file cannot be
    // written.
    Installed Install(const std::filesystem::path& path) const {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << Text();
        file.close();
        if (!file) {
            throw std::runtime_error("cannot write the SimCam scenario " + path.string());
        }
        setenv("VELMORA_SIMCAM", path.c_str(), 1);
        return Installed(true);
    }

private:
    Persona m_persona;
    bool m_pal = false;
    int m_mode = 1;
    Cassette m_cassette = Cassette::Loaded;
    std::string m_log;
    bool m_silentScan = false;
    std::string m_failingCall;
    int m_stateDelayMs = 0;
    std::string m_avc;
    std::string m_extra;
    std::ostringstream m_tape;
};

} // namespace Velmora::SimCamScript
