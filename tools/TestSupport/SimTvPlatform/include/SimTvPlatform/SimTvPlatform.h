// A TV platform's installation in a test's folders: the machine hive (the TV application's key with
// its ApplicationPath, the platform's key with its InstalledPath, the four channel information values
// and the TV device plug-in's key), the channel folder (the master list, the template that each tuner's
// own list starts from, the empty device index) and the scenario of the simulated tuner, whose stream
// is a media fixture (in a test) or a file of the caller's. The scenario is named in VELMORA_SIMTV
// while an `Installed` lives.
#pragma once

#if defined(VELMORA_MEDIA_FIXTURES_DIR)
#include "MediaFixtures/FixturePath.h"
#endif
#include "os/Registry.h"
#include "os/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::SimTvPlatform {

inline constexpr char16_t kTvApplicationKey[] = u"Software\\Kovo Corporation\\Wyra Entertainment\\1.0";
inline constexpr char16_t kPlatformKey[] = u"Software\\Kovo Corporation\\Wyra Entertainment Platform\\1.0";
inline constexpr char16_t kChannelValuesKey[] =
    u"Software\\Kovo Corporation\\Wyra Entertainment Platform\\1.0\\Nolm";
inline constexpr char16_t kTvDeviceKey[] =
    u"Software\\Kovo Corporation\\Wyra Entertainment Platform\\1.0\\Nolm\\NolmTvDevice";

// One channel of the channel files: its caption and band (the band is also the input's flags).
struct Channel {
    std::string caption;
    uint32_t band = 0;
    int32_t channel = 0;
};

class SimTvPlatform {
public:
    // The tuner "Tuner A" with the channels "TV 1" (band 0x21, channel 1) and "VIDEO 1" (band 0x22),
    // recording the DVD stream fixture at 8000000 or 6000000 bit/s in all, stream type 2.
    SimTvPlatform() = default;

    SimTvPlatform& Channels(std::vector<Channel> channels) {
        m_channels = std::move(channels);
        return *this;
    }
#if defined(VELMORA_MEDIA_FIXTURES_DIR)
    // The media fixture the tuner's recordings copy.
    SimTvPlatform& Stream(const std::string& fixture) {
        m_stream = MediaFixtures::FixturePath(fixture);
        return *this;
    }
#endif
    // The MPEG program stream file the tuner's recordings copy.
    SimTvPlatform& StreamFile(std::string path) {
        m_stream = std::move(path);
        return *this;
    }
    // The recording rates in all ("8000000, 7000000"): the tuner's parameter sets carry each as its
    // video rate and 224 kbit/s of sound, and the platform lists the sum.
    SimTvPlatform& BitRates(std::string rates) {
        m_bitRates = std::move(rates);
        return *this;
    }
    // Further lines of the tuner's section (device events, fail, ...).
    SimTvPlatform& TunerLines(std::string lines) {
        m_tunerLines += lines;
        return *this;
    }
    // A line per call of the tuner goes to `path`.
    SimTvPlatform& Log(const std::filesystem::path& path) {
        m_log = path.string();
        return *this;
    }
    // The channel folder holds no template, as a platform whose channel setup never ran.
    SimTvPlatform& WithoutChannelFile() {
        m_channelFile = false;
        return *this;
    }

    // The scenario file's text.
    std::string ScenarioText() const {
        std::string text = m_log.empty() ? std::string() : "log = " + m_log + "\n";
        text += "[tuner]\nname = Tuner A\n";
        std::string bands;
        for (const Channel& channel : m_channels) {
            bands += (bands.empty() ? "bands = 0 0 " : ", 0 0 ") + Hex(channel.band);
        }
        return text + bands + "\n" + kHardware + "bitrates = " + VideoRates() + "\nstreamtypes = 2\nstream = " +
               StreamPath() + "\nnative = 720x480\n" +
               m_tunerLines;
    }
    // The channel files' text: an entry per channel.
    std::string ChannelText() const {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><chdb><version>1.0</version>";
        for (size_t i = 0; i < m_channels.size(); ++i) {
            char guid[64];
            std::snprintf(guid, sizeof guid, "%08zx-0000-4000-8000-000000000000", i + 1);
            text += "<ch><guid>" + std::string(guid) + "</guid><ch_type>1</ch_type><band>" +
                    std::to_string(m_channels[i].band) + "</band><channel>" +
                    std::to_string(m_channels[i].channel) + "</channel><caption>" + m_channels[i].caption +
                    "</caption><selectable>1</selectable></ch>";
        }
        return text + "</chdb>";
    }

    // The platform while it lives: VELMORA_SIMTV names its scenario; the variable is unset when it goes
    // (the folders and keys stay with the test's scratch folder).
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
        friend class SimTvPlatform;
        explicit Installed(bool active) : m_active(active) {}
        void Remove() {
            if (std::exchange(m_active, false)) {
                unsetenv("VELMORA_SIMTV");
            }
        }
        bool m_active = false;
    };

    // Writes the installation below `folder` (the program folder, "channels" and "tuners.txt") and the
    // keys into the machine hive of VELMORA_REGISTRY_DIR; throws when something cannot be written.
    Installed Install(const std::filesystem::path& folder) const {
        const std::filesystem::path channels = folder / "channels";
        std::filesystem::create_directories(channels);
        Write(folder / "tuners.txt", ScenarioText());
        Write(channels / "master.xml", ChannelText());
        if (m_channelFile) {
            Write(channels / "channels.xml", ChannelText());
        }
        Write(channels / "devices.xml", "<chdb></chdb>");
        Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine),
                                  Os::RegistryStore::Access::ReadWrite);
        const std::u16string installed = Os::Utf8ToUtf16(folder.string());
        Put(machine, kTvApplicationKey, {{u"ApplicationPath", installed}});
        Put(machine, kPlatformKey, {{u"InstalledPath", installed}});
        Put(machine, kChannelValuesKey,
            {{u"ChannelInformationPath", Os::Utf8ToUtf16(channels.string() + "/")},
             {u"DeviceID", u"devices.xml"},
             {u"MasterChannelInfo", u"master.xml"},
             {u"ChannelInfo", u"channels.xml"}});
        Put(machine, kTvDeviceKey, {});
        setenv("VELMORA_SIMTV", (folder / "tuners.txt").c_str(), 1);
        return Installed(true);
    }

private:
    // The tuner's hardware besides its bands (those of the channels): ranges, capabilities, audio modes.
    static constexpr char kHardware[] =
        "supported = 1\nstandards = 0x10\nchannels = 0 200\n"
        "frequencies = 44000000 870000000 62500\ncapabilities = 0x48\naudioin = 8 4 0x10; 1 1 0\n"
        "audioout = 8 4; 2 0x10\n";

    // The stream file: the DVD stream fixture unless one was named.
    std::string StreamPath() const {
#if defined(VELMORA_MEDIA_FIXTURES_DIR)
        if (m_stream.empty()) {
            return MediaFixtures::FixturePath("dvd.vob");
        }
#endif
        if (m_stream.empty()) {
            throw std::runtime_error("no stream file for the simulated tuner");
        }
        return m_stream;
    }
    // The video rates of the sets: each rate in all less the sound's 224 kbit/s.
    std::string VideoRates() const {
        constexpr uint32_t kSoundRate = 224000;
        std::string video;
        size_t at = 0;
        while (at < m_bitRates.size()) {
            const size_t comma = std::min(m_bitRates.find(',', at), m_bitRates.size());
            const uint32_t total = static_cast<uint32_t>(std::stoul(m_bitRates.substr(at, comma - at)));
            if (total <= kSoundRate) {
                throw std::runtime_error("a recording rate below the sound's");
            }
            video += (video.empty() ? "" : ", ") + std::to_string(total - kSoundRate);
            at = comma + 1;
        }
        return video;
    }
    static std::string Hex(uint32_t value) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%x", value);
        return text;
    }
    static void Write(const std::filesystem::path& path, const std::string& text) {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << text;
        file.close();
        if (!file) {
            throw std::runtime_error("cannot write " + path.string());
        }
    }
    static void Put(Os::RegistryStore& machine, const char16_t* key,
                    const std::vector<std::pair<std::u16string, std::u16string>>& values) {
        Os::RegistryKey opened;
        if (Os::RegistryKey::Create(machine, key, opened) != Os::RegistryStatus::Success) {
            throw std::runtime_error("cannot create a key of the TV platform");
        }
        for (const auto& [name, value] : values) {
            if (opened.SetString(name, value) != Os::RegistryStatus::Success) {
                throw std::runtime_error("cannot write a value of the TV platform");
            }
        }
    }

    std::vector<Channel> m_channels{{"TV 1", 0x21, 1}, {"VIDEO 1", 0x22, 0}};
    std::string m_stream; // empty: the DVD stream fixture
    std::string m_bitRates = "8000000, 6000000";
    std::string m_tunerLines;
    std::string m_log;
    bool m_channelFile = true;
};

} // namespace Velmora::SimTvPlatform
