// Mp3WaveConversion: the MP3 pipeline of the conversion graphs with its WAVE format set, watched.
#include "Mp3WaveConversion.h"
#include "DvConvertFilterGraph.h"

#include <chrono>
#include <utility>

namespace Velmora {

namespace {
constexpr int32_t kMp3Kind = 7;
constexpr int32_t kWaveCode = 3;
constexpr auto kPoll = std::chrono::milliseconds(10);
} // namespace

Mp3WaveConversion::Mp3WaveConversion(std::string source, std::string output, int32_t samplingRate,
                                     int32_t channels, int32_t bitsPerSample, Callback callback)
    : m_graph(std::make_unique<DvConvertFilterGraph>(std::move(source), kMp3Kind, std::string(), 0,
                                                     std::move(output), kWaveCode)),
      m_callback(std::move(callback)) {
    m_graph->SetWaveFormat(samplingRate, channels, bitsPerSample);
}

Mp3WaveConversion::~Mp3WaveConversion() {
    Stop();
    if (m_watcher.joinable()) m_watcher.join();
}

bool Mp3WaveConversion::Start() {
    if (m_started) return false;
    m_started = true;
    if (!m_graph->Build() || !m_graph->Run()) return false;
    m_watcher = std::thread([this] { Watch(); });
    return true;
}

void Mp3WaveConversion::Watch() {
    int32_t event = 0;
    for (;;) {
        if (m_stop.load()) {
            m_graph->Stop();
            event = 9;
            break;
        }
        const int32_t state = m_graph->WaitForState(1);
        if (m_graph->IsComplete()) {
            m_graph->Stop();
            event = 8;
            break;
        }
        if (state == DvConvertFilterGraph::STATE_FAILED) {
            event = 5;
            break;
        }
        std::this_thread::sleep_for(kPoll);
    }
    if (m_callback) m_callback(event);
}

int64_t Mp3WaveConversion::GetPosition() const { return m_graph->GetPosition(); }

int64_t Mp3WaveConversion::GetTotal() const { return m_graph->GetDuration(); }

void Mp3WaveConversion::Stop() { m_stop.store(true); }

} // namespace Velmora
